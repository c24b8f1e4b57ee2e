#pragma once

#include <string>
#include <string_view>

// A deliberately plain second decoder, written from the decoder's rules for clarity and not
// for speed: it cuts and copies the remaining text on every pass and searches it from its
// start, with 1-based positions as the rules count them. The differential tests and the fuzz
// target hold the real decoder to it.
namespace reference {

// One of the decoder's three outcomes; for an error, `text` is the exception's message.
struct Outcome {
    enum class Kind { Result, NoResult, Error };
    Kind kind = Kind::Result;
    std::u16string text;

    bool operator==(const Outcome &) const = default;
};

Outcome DecodeEntities(std::u16string_view input);

// What ExtractBetween gives when it finds nothing; an empty number text compares equal to it.
inline constexpr std::u16string_view EmptyText{};

// Cuts the text between the first `opening` and the first `closing` after it out of
// `source`, and leaves in `source` only what followed `closing`. An empty opening stands for
// the start of the source, an empty closing for its end. Finding nothing returns EmptyText:
// when `opening` is missing the source is unchanged, when `closing` is missing the source
// keeps what followed `opening`.
// Example: source u"a<b>c", u"<", u">" -> u"b", source becomes u"c".
std::u16string ExtractBetween(std::u16string &source, std::u16string_view opening,
                              std::u16string_view closing);

// The real decoder's outcome in the same terms, its EConvertError caught.
Outcome DecodeWithCore(std::u16string_view input);
// The same for the real decoder's UTF-8 form, given valid UTF-8.
Outcome DecodeUtf8WithCore(std::string_view input);

// Code units in hex, for messages: u"&#\xD800" -> "0026 0023 D800".
std::string Hex(std::u16string_view text);

// Empty when the outcomes agree, else where they first part, in hex code units.
std::string FirstDifference(const Outcome &expected, const Outcome &actual);

} // namespace reference
