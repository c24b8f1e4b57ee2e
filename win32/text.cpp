/*
 * Converts between the two string types by copying code units one for one, so surrogate pairs pass
 * through unchanged, and reads window text into the caller's string.
 */
#include "win32/text.h"

static_assert(sizeof(wchar_t) == sizeof(char16_t), "Windows wide strings are UTF-16");

std::wstring ToWide(std::u16string_view text) {
    std::wstring wide(text.size(), L'\0');
    for (std::size_t index = 0; index < text.size(); ++index)
        wide[index] = static_cast<wchar_t>(text[index]);
    return wide;
}

std::u16string ToU16(std::wstring_view text) {
    std::u16string units(text.size(), u'\0');
    for (std::size_t index = 0; index < text.size(); ++index)
        units[index] = static_cast<char16_t>(text[index]);
    return units;
}

void ReadWindowText(HWND window, std::u16string &text) {
    const int length = GetWindowTextLengthW(window);
    if (length <= 0) {
        text.clear();
        return;
    }
    // One more for the terminating zero the system writes.
    text.resize(static_cast<std::size_t>(length) + 1);
    const int copied = GetWindowTextW(window, reinterpret_cast<wchar_t *>(text.data()), length + 1);
    // The returned count leaves out the terminator, so this trims it: length 4 gives 5 units, then
    // 4 again. A failed read leaves the text empty.
    text.resize(static_cast<std::size_t>(copied > 0 ? copied : 0));
}
