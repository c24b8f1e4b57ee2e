#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// The two halves of a character outside the Basic Multilingual Plane.
constexpr bool IsHighSurrogate(char32_t unit) {
    return unit >= 0xD800 && unit <= 0xDBFF;
}
constexpr bool IsLowSurrogate(char32_t unit) {
    return unit >= 0xDC00 && unit <= 0xDFFF;
}

// Where the character that starts at `at` ends, and where the one that ends at `end` starts,
// in UTF-16: a high surrogate followed by a low one is one character, every other unit one
// of its own. Both need a character on that side (`at` < the size, `end` > 0).
// Example: u"a\xD83D\xDE00" -> CharacterAfter(text, 1) == 3, CharacterBefore(text, 3) == 1.
constexpr std::size_t CharacterAfter(std::u16string_view text, std::size_t at) {
    return at + 1 < text.size() && IsHighSurrogate(text[at]) && IsLowSurrogate(text[at + 1])
               ? at + 2
               : at + 1;
}
constexpr std::size_t CharacterBefore(std::u16string_view text, std::size_t end) {
    return end >= 2 && IsLowSurrogate(text[end - 1]) && IsHighSurrogate(text[end - 2]) ? end - 2
                                                                                       : end - 1;
}

// Where the first `head` characters of a text end, and where its last `tail` characters start,
// counting these no further back than that end: a text of at most `head` + `tail` characters
// has both at the same place or the second just after the first. Only the characters counted
// are read. Example: u"abcdef", 2, 2 -> {2, 4}; u"abc", 2, 2 -> {2, 3}.
struct CharacterEnds {
    std::size_t headEnd = 0;
    std::size_t tailStart = 0;
};
constexpr CharacterEnds FindCharacterEnds(std::u16string_view text, std::size_t head,
                                          std::size_t tail) {
    CharacterEnds ends{0, text.size()};
    for (std::size_t kept = 0; kept < head && ends.headEnd < text.size(); ++kept)
        ends.headEnd = CharacterAfter(text, ends.headEnd);
    for (std::size_t kept = 0; kept < tail && ends.tailStart > ends.headEnd; ++kept)
        ends.tailStart = CharacterBefore(text, ends.tailStart);
    return ends;
}

// Whether a byte of UTF-8 continues a character (10xxxxxx) rather than starting one; inline
// for the byte loops that ask it. Example: 0xA9 -> true; 0xCE, 'a' -> false.
constexpr bool IsUtf8Continuation(unsigned char byte) {
    return (byte & 0xC0) == 0x80;
}
constexpr bool IsUtf8Continuation(char byte) {
    return IsUtf8Continuation(static_cast<unsigned char>(byte));
}

// UTF-16 to UTF-8 for logs and diagnostics: pairs become one four-byte sequence, an unpaired
// surrogate becomes U+FFFD. Example: u"Ω\xD800" -> "\xCE\xA9\xEF\xBF\xBD".
std::string ToUtf8Lossy(std::u16string_view text);

// What the strict converters return when the whole input converted.
inline constexpr std::size_t kAllConverted = std::string_view::npos;

// Strict UTF-8 to UTF-16. Accepts exactly the well-formed sequences of Unicode: overlong
// forms, surrogates encoded in UTF-8, values above U+10FFFF, stray continuation bytes and
// truncated sequences are refused. Returns kAllConverted with the text in `out`, or the byte
// offset at which the first ill-formed sequence starts, with `out` emptied.
// Example: "a\xCE\xA9" -> kAllConverted, out = u"aΩ"; "ab\xC0\x80" -> 2.
std::size_t ToUtf16Strict(std::string_view bytes, std::u16string &out);

// Checks UTF-8 as ToUtf16Strict does, without converting: kAllConverted, or the byte offset at
// which the first ill-formed sequence starts.
std::size_t FindInvalidUtf8(std::string_view bytes);

// Strict UTF-16 to UTF-8: a high surrogate followed by a low one is one character, any other
// surrogate cannot be written in UTF-8. Returns kAllConverted with the bytes in `out`, or
// the offset of the first unpaired surrogate in code units, with `out` emptied.
// Example: u"Ω\xD83D\xDE00" -> kAllConverted, out = "\xCE\xA9\xF0\x9F\x98\x80";
// u"a\xDE00" -> 1.
std::size_t ToUtf8Strict(std::u16string_view text, std::string &out);

// The same into room of the caller's own, three bytes for each unit from `out` on, with `end`
// set to the end of what was written: the whole text, or the units before the first unpaired
// surrogate. Example: u"Ωa" -> kAllConverted, out holds "\xCE\xA9a", end = out + 3.
std::size_t ToUtf8Strict(std::u16string_view text, char *out, char *&end);

// UTF-16LE bytes to code units and back, every code unit as it is (U+0000, lone surrogates
// and a leading U+FEFF included). The byte count must be even; an odd last byte is ignored,
// so callers check the count first. Example: "\x3D\xD8" -> u"\xD83D".
std::u16string FromUtf16LeBytes(std::string_view bytes);
std::string ToUtf16LeBytes(std::u16string_view text);
