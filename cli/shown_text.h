#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// Texts from outside (a file name, a number text) as a message may show them: on one line,
// harmless on a terminal and short. Line breaks, tabs and other control characters, the
// characters that reorder a line's direction, bytes that are no UTF-8 and lone surrogates
// become escapes; a text longer than `most` characters keeps its start and its end around
// an ellipsis. Backslashes stay as they are, so paths read as written.
// Examples: "a\nb\x1B[2J" -> "a\\nb\\x1b[2J"; u"\xD800" -> "\\ud800";
// 1,000 times "x" -> 127 times "x", "…", 128 times "x".
inline constexpr std::size_t kMostShown = 256;

// From bytes that should be UTF-8.
std::string ShownText(std::string_view bytes, std::size_t most = kMostShown);
// From UTF-16 code units.
std::string ShownText(std::u16string_view units, std::size_t most = kMostShown);
