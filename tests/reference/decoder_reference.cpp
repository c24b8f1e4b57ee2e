/*
 * Works out what a string of numeric entities decodes to with plain string cutting, then puts the
 * decoder under test into the same Outcome form so the two can be compared. DecodeEntities cuts
 * one entity at a time off the front of a copy of the input, takes its number with ExtractBetween
 * and turns it into a code unit with CodeUnitOf. The two WithCore functions map a return value or
 * an EConvertError onto an Outcome. FirstDifference words a mismatch for a test message. No state
 * is kept between calls.
 */
#include "decoder_reference.h"

#include "convert/entities.h"
#include "exceptions/exceptions.h"

#include <algorithm>
#include <cstdio>
#include <optional>

namespace reference {
namespace {

const std::u16string kOpening = u"&#";
const std::u16string kClosing = u";";

// 1-based position of the first occurrence of `part` in `text`, 0 when there is none.
std::size_t Pos(std::u16string_view part, std::u16string_view text) {
    const std::size_t index = text.find(part);
    return index == std::u16string_view::npos ? 0 : index + 1;
}

bool IsDecimalDigit(char16_t unit) {
    return unit >= u'0' && unit <= u'9';
}

bool IsHexDigit(char16_t unit) {
    return IsDecimalDigit(unit) || (unit >= u'A' && unit <= u'F') || (unit >= u'a' && unit <= u'f');
}

// Expects a unit that IsHexDigit accepts. Lower case is tested first because its letters lie above
// the upper case ones.
unsigned DigitValue(char16_t unit) {
    if (IsDecimalDigit(unit)) return unit - u'0';
    if (unit >= u'a') return unit - u'a' + 10U;
    return unit - u'A' + 10U;
}

// Spaces, at most one sign, then a decimal numeral or a marker with hex digits, and nothing
// else. The range is checked on the digit strings themselves, so no length of digits can
// overflow anything; the code unit is computed modulo 65536 digit by digit.
std::optional<char16_t> CodeUnitOf(std::u16string text) {
    while (!text.empty() && text.front() == u' ')
        text.erase(0, 1);

    bool negative = false;
    if (!text.empty() && (text.front() == u'+' || text.front() == u'-')) {
        negative = text.front() == u'-';
        text.erase(0, 1);
    }

    std::u16string digits;
    bool hexadecimal = false;
    // all_of holds for an empty string, so the empty check is what sends "" or a lone sign on to
    // be refused.
    if (!text.empty() && std::ranges::all_of(text, IsDecimalDigit)) {
        digits = text;
    } else {
        for (const std::u16string marker : {u"$", u"x", u"X", u"0x", u"0X"}) {
            if (!text.starts_with(marker)) continue;
            const std::u16string after = text.substr(marker.size());
            if (!after.empty() && std::ranges::all_of(after, IsHexDigit)) {
                digits = after;
                hexadecimal = true;
            }
        }
        if (digits.empty()) return std::nullopt;
    }

    // Leading zeros must not count towards the length compared below; one digit stays, so "000"
    // becomes "0".
    std::u16string significant = digits;
    while (significant.size() > 1 && significant.front() == u'0')
        significant.erase(0, 1);
    // With letters in upper case, strings of equal length sort as their numbers do, since 0-9 come
    // before A-F.
    for (char16_t &unit : significant)
        if (unit >= u'a' && unit <= u'f') unit = static_cast<char16_t>(unit - u'a' + u'A');
    // A minus sign allows one more in decimal; the hex limit is the same with either sign.
    const std::u16string largest = hexadecimal ? u"FFFFFFFF"
                                   : negative  ? u"2147483648"
                                               : u"2147483647";
    if (significant.size() > largest.size()) return std::nullopt;
    if (significant.size() == largest.size() && significant > largest) return std::nullopt;

    const unsigned base = hexadecimal ? 16 : 10;
    unsigned remainder = 0;
    // For 65601 the remainder runs 6, 65, 656, 6560, 65, giving u'A'.
    for (const char16_t unit : digits)
        remainder = (remainder * base + DigitValue(unit)) % 65536;
    // -1 becomes 65535; the outer modulo keeps -0 at 0 instead of 65536.
    if (negative) remainder = (65536 - remainder) % 65536;
    return static_cast<char16_t>(remainder);
}

Outcome Result(std::u16string text) {
    return {Outcome::Kind::Result, std::move(text)};
}

} // namespace

std::u16string ExtractBetween(std::u16string &source, std::u16string_view opening,
                              std::u16string_view closing) {
    if (source.empty()) return std::u16string(EmptyText);
    const std::size_t openingPosition = opening.empty() ? 1 : Pos(opening, source);
    if (openingPosition == 0) return std::u16string(EmptyText);
    source.erase(0, openingPosition + opening.size() - 1);
    // Pos would find an empty closing at 1 and cut nothing; one past the end takes the whole rest.
    const std::size_t closingPosition = closing.empty() ? source.size() + 1 : Pos(closing, source);
    if (closingPosition == 0) return std::u16string(EmptyText);
    const std::u16string between = source.substr(0, closingPosition - 1);
    source.erase(0, closingPosition + closing.size() - 1);
    return between;
}

// Text between entities is dropped, except for a space that line-by-line rules below let through,
// and so is text after the last one.
Outcome DecodeEntities(std::u16string_view input) {
    std::u16string remaining(input);
    std::u16string result;
    for (;;) {
        const std::size_t start = Pos(kOpening, remaining);
        if (start == 0) return Result(result);
        // Searched from the start of the remaining text, not from the opening, so in u"a;&#65;"
        // the semicolon at 2 precedes the opening at 3 and the whole call ends in NoResult, even
        // after earlier entities decoded.
        const std::size_t suffixPosition = Pos(kClosing, remaining);
        if (suffixPosition == 0) return Result(result);
        const std::size_t end = suffixPosition + kClosing.size() - 1;
        if (end <= start) return {Outcome::Kind::NoResult, u""};

        // Only the first space in the remaining text counts, and only directly before the opening:
        // u"a &#65;" gives u" A", but u"a b &#65;" gives u"A".
        const std::size_t firstSpace = Pos(u" ", remaining);
        if (firstSpace != 0 && firstSpace == start - 1) result += u' ';

        std::u16string entity = remaining.substr(start - 1, end - start + 1);
        remaining.erase(0, end);
        const std::u16string number = ExtractBetween(entity, kOpening, kClosing);
        if (number == u"") return {Outcome::Kind::NoResult, u""};

        // Tested after the empty number, so u"&#;" is NoResult while u"&#z;" is an Error.
        const std::optional<char16_t> unit = CodeUnitOf(number);
        if (!unit)
            return {Outcome::Kind::Error, u"''" + number + u"'' is not a valid integer value"};
        result += *unit;
        if (remaining.empty()) return Result(result);
    }
}

// The leading :: picks the global decoder; without it the call would find this namespace's own
// DecodeEntities. Exceptions other than EConvertError pass through.
Outcome DecodeWithCore(std::u16string_view input) {
    try {
        std::optional<std::u16string> decoded = ::DecodeEntities(input);
        if (!decoded) return {Outcome::Kind::NoResult, u""};
        return Result(std::move(*decoded));
    } catch (const EConvertError &error) {
        return {Outcome::Kind::Error, error.Message()};
    }
}

Outcome DecodeUtf8WithCore(std::string_view input) {
    try {
        std::u16string decoded;
        if (!::DecodeEntitiesUtf8(input, decoded)) return {Outcome::Kind::NoResult, u""};
        return Result(std::move(decoded));
    } catch (const EConvertError &error) {
        return {Outcome::Kind::Error, error.Message()};
    }
}

std::string Hex(std::u16string_view text) {
    std::string hex;
    for (const char16_t unit : text) {
        // Four digits and the terminator fit, as a code unit is at most FFFF.
        char digits[6];
        std::snprintf(digits, sizeof digits, "%04X", static_cast<unsigned>(unit));
        if (!hex.empty()) hex += ' ';
        hex += digits;
    }
    return hex;
}

std::string FirstDifference(const Outcome &expected, const Outcome &actual) {
    // Indexed by the value of Outcome::Kind, so the order must follow that enum.
    static constexpr const char *kKindNames[] = {"result", "no result", "error"};
    const auto kindName = [](const Outcome &outcome) {
        return kKindNames[static_cast<int>(outcome.kind)];
    };
    if (expected.kind != actual.kind)
        return std::string("expected ") + kindName(expected) + " [" + Hex(expected.text) +
               "], got " + kindName(actual) + " [" + Hex(actual.text) + "]";
    const auto [left, right] = std::ranges::mismatch(expected.text, actual.text);
    if (left == expected.text.end() && right == actual.text.end()) return {};
    // When one text is a prefix of the other, this equals the shorter length, which substr
    // accepts: expected u"AB" against u"A" parts at 1 and prints [0042] and [].
    const auto at = static_cast<std::size_t>(left - expected.text.begin());
    return std::string(kindName(expected)) + " differs at code unit " + std::to_string(at) +
           ": expected [" + Hex(std::u16string_view(expected.text).substr(at)) + "], got [" +
           Hex(std::u16string_view(actual.text).substr(at)) + "]";
}

} // namespace reference
