#pragma once

#include <windows.h>

#include <string>
#include <string_view>

// The one crossing between the program's UTF-16 texts and the system's wide strings, which
// are the same 16-bit code units on Windows.
std::wstring ToWide(std::u16string_view text);
std::u16string ToU16(std::wstring_view text);

// A window's whole text into `text`, whose storage is reused. Example: an edit showing
// "a\r\nb" -> u"a\r\nb".
void ReadWindowText(HWND window, std::u16string &text);
