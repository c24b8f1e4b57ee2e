#pragma once

#include <string_view>

// The two conversions of input that has passed its check (valid UTF-8, or an even count of
// bytes under --utf16), written to standard output. Standard output stays empty unless the
// whole input converted; a failure is a Failure, or the engine's EConvertError for a number
// that is not valid.

// Example: EncodeToOutput("\xCE\xA9", false) writes "&#937;".
void EncodeToOutput(std::string_view checkedBytes, bool utf16);

// Example: DecodeToOutput("&#937;", false) writes "\xCE\xA9"; DecodeToOutput("x; &#937;", false)
// throws Failure "no-result" and writes nothing.
void DecodeToOutput(std::string_view checkedBytes, bool utf16);
