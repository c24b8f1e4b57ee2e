#pragma once

#include <string>
#include <string_view>

// UTF-16 to UTF-8 for logs and diagnostics: pairs become one four-byte sequence, an unpaired
// surrogate becomes U+FFFD. Example: u"Ω\xD800" -> "\xCE\xA9\xEF\xBF\xBD".
std::string ToUtf8Lossy(std::u16string_view text);
