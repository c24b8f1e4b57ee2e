#pragma once

#include <exception>
#include <optional>
#include <string>
#include <string_view>

// What the error box of each window (Qt, Win32, the web page) says about an exception that
// ended a handler.

// The message with a "." appended when its last code unit comes after "." (U+002E).
// "Bad number" -> "Bad number.", "Done!" -> "Done!", "" -> "".
std::u16string ExceptionDisplayText(std::u16string_view message);

// The text of the box for an escaped exception, or nothing for EAbort, which is dropped
// without a word: the program's exceptions give their message, other standard exceptions
// their what() (UTF-8; empty when it is not), anything else an empty message.
// Example: EConvertError u"''x'' is not a valid integer value" -> u"''x'' is not a valid
// integer value."
std::optional<std::u16string> ExceptionBoxText(std::exception_ptr error);
