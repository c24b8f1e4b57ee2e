#pragma once

#include <cstddef>
#include <exception>
#include <optional>
#include <string>
#include <string_view>

// What the error box of each window (Qt, Win32, the web page) says about an exception that
// ended a handler.

// The most characters of a message that a box shows, as the converter's messages show at most
// that many of a text from outside: a message can quote a whole number text of the user's,
// and a box of a million characters is no message. A character is a code unit, or a pair of
// surrogates.
inline constexpr std::size_t MostShownCharacters = 256;

// The message as a box shows it: at most MostShownCharacters of it, a longer one as its first
// 127 and last 128 characters around "…" (U+2026), then a "." appended when its last code
// unit comes after "." (U+002E). Only the characters shown are read, however long the message.
// Examples: "Bad number" -> "Bad number.", "Done!" -> "Done!", "" -> "";
// u"''" + 1,000 times u"9" + u"'' is not a valid integer value" -> u"''" + 125 times u"9" +
// u"…" + 97 times u"9" + u"'' is not a valid integer value.".
std::u16string ExceptionDisplayText(std::u16string_view message);

// The text of the box for an escaped exception, or nothing for EAbort, which is dropped
// without a word: the program's exceptions give their message, other standard exceptions
// their what() (UTF-8; empty when it is not), anything else an empty message; each as
// ExceptionDisplayText shows it.
// Example: EConvertError u"''x'' is not a valid integer value" -> u"''x'' is not a valid
// integer value."
std::optional<std::u16string> ExceptionBoxText(std::exception_ptr error);
