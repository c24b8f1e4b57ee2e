#include "convert/entities.h"

#include "convert/chunked_writer.h"
#include "convert/exceptions.h"

#include <cstdint>
#include <utility>

namespace {

constexpr std::size_t kNotFound = std::u16string_view::npos;

[[noreturn]] void ThrowNotAnInteger(std::u16string_view numberText) {
    std::u16string message = u"''";
    message += numberText;
    message += u"'' is not a valid integer value";
    throw EConvertError(std::move(message));
}

int DigitValue(char16_t unit, bool hexadecimal) {
    if (unit >= u'0' && unit <= u'9') return unit - u'0';
    if (!hexadecimal) return -1;
    if (unit >= u'A' && unit <= u'F') return unit - u'A' + 10;
    if (unit >= u'a' && unit <= u'f') return unit - u'a' + 10;
    return -1;
}

// Reads spaces, one optional sign, then a decimal numeral or a hexadecimal one after "$",
// "x", "X", "0x" or "0X", and nothing else. Decimal values must fit a signed 32-bit integer
// once signed; hexadecimal ones must not exceed FFFFFFFF whatever their sign. The code unit
// is the value modulo 65536, so -1 gives U+FFFF.
char16_t ReadCodeUnit(std::u16string_view numberText) {
    std::size_t at = numberText.find_first_not_of(u' ');
    if (at == kNotFound) ThrowNotAnInteger(numberText);

    const bool negative = numberText[at] == u'-';
    if (negative || numberText[at] == u'+') ++at;

    const std::u16string_view rest = numberText.substr(at);
    bool hexadecimal = true;
    if (rest.starts_with(u"0x") || rest.starts_with(u"0X"))
        at += 2;
    else if (rest.starts_with(u'$') || rest.starts_with(u'x') || rest.starts_with(u'X'))
        at += 1;
    else
        hexadecimal = false;

    const std::uint64_t limit = hexadecimal ? 0xFFFFFFFFU : negative ? 2147483648U : 2147483647U;
    const std::uint64_t base = hexadecimal ? 16 : 10;
    if (at == numberText.size()) ThrowNotAnInteger(numberText);
    std::uint64_t value = 0;
    for (; at < numberText.size(); ++at) {
        const int digit = DigitValue(numberText[at], hexadecimal);
        if (digit < 0) ThrowNotAnInteger(numberText);
        // Stopping as soon as the limit is passed keeps thousands of digits from overflowing.
        value = value * base + static_cast<std::uint64_t>(digit);
        if (value > limit) ThrowNotAnInteger(numberText);
    }
    const auto magnitude = static_cast<std::uint32_t>(value);
    return static_cast<char16_t>((negative ? 0U - magnitude : magnitude) & 0xFFFFU);
}

// Scanning: blocks of 32 units without what a search looks for are passed over with one
// 16-bit count each, which the compiler vectorises; only a block that holds a hit is read
// unit by unit.
constexpr std::size_t kBlock = 32;

template <class IsHit>
const char16_t *FindFirst(const char16_t *from, const char16_t *end, IsHit isHit) {
    for (; end - from >= static_cast<std::ptrdiff_t>(kBlock); from += kBlock) {
        std::uint16_t hits = 0;
        for (std::size_t i = 0; i < kBlock; ++i)
            hits = static_cast<std::uint16_t>(hits + isHit(from[i]));
        if (hits != 0) break;
    }
    while (from != end && !isHit(*from))
        ++from;
    return from;
}

const char16_t *FindPrefix(const char16_t *from, const char16_t *end) {
    for (;; ++from) {
        from = FindFirst(from, end, [](char16_t unit) { return unit == EntityPrefix[0]; });
        if (end - from < 2) return end;
        if (from[1] == EntityPrefix[1]) return from;
    }
}

// The references of encoded text, "&#" + decimal digits + ";" right where the previous one
// ended or after a single space, are read in place; anything else takes the general path,
// which answers the same questions with searches. A reference read here has at most nine
// digits, so its value always fits.
constexpr std::size_t kMostDigits = 9;
constexpr std::size_t kLookahead = 1 + EntityPrefix.size() + kMostDigits + EntitySuffix.size();

unsigned DecimalDigit(char16_t unit) {
    return static_cast<unsigned>(unit) - u'0';
}

} // namespace

// One forward pass: `rest` is where the text not yet consumed begins, so nothing is cut or
// copied, and every search stops at the reference it serves. Each step asks its questions in
// a fixed order ("&#" present, ";" present, their order, the space, an empty number, the
// number) because that order decides which outcome an input has.
bool DecodeEntities(std::u16string_view text, std::u16string &out) {
    out.clear();
    // Each unit of the result costs at least two and a half units of text: a reference is
    // four or more, and a space in front of one is its own unit.
    out.reserve(text.size() * 2 / 5 + 1);
    ChunkedWriter writer(out);

    const char16_t *rest = text.data();
    const char16_t *const end = rest + text.size();
    while (rest != end) {
        char16_t *write = writer.Room(2);
        if (static_cast<std::size_t>(end - rest) >= kLookahead) {
            const bool space = rest[0] == u' ';
            const char16_t *at = rest + space;
            if (at[0] == EntityPrefix[0] && at[1] == EntityPrefix[1] && DecimalDigit(at[2]) < 10) {
                const char16_t *digit = at + 2;
                const char16_t *const lastDigit = digit + kMostDigits;
                std::uint32_t value = 0;
                for (; digit != lastDigit && DecimalDigit(*digit) < 10; ++digit)
                    value = value * 10 + DecimalDigit(*digit);
                if (*digit == EntitySuffix[0]) {
                    *write = u' ';
                    write += space;
                    *write++ = static_cast<char16_t>(value & 0xFFFFU);
                    writer.Commit(write);
                    rest = digit + 1;
                    continue;
                }
            }
        }

        const char16_t *const start = FindPrefix(rest, end);
        if (start == end) break;
        // The first ";" after `rest`, even one standing before the "&#".
        const char16_t *const suffix =
            FindFirst(rest, end, [](char16_t unit) { return unit == EntitySuffix[0]; });
        if (suffix == end) break;
        if (suffix < start) {
            writer.Flush();
            return false;
        }

        // Only the text since the previous reference counts, and it must hold exactly one
        // space, directly in front of this reference.
        if (start != rest && start[-1] == u' ' &&
            FindFirst(rest, start - 1, [](char16_t unit) { return unit == u' '; }) == start - 1)
            *write++ = u' ';

        const char16_t *const number = start + EntityPrefix.size();
        const std::u16string_view numberText(number, static_cast<std::size_t>(suffix - number));
        if (numberText == EmptyText) {
            writer.Flush();
            return false;
        }
        *write++ = ReadCodeUnit(numberText);
        writer.Commit(write);
        rest = suffix + EntitySuffix.size();
    }
    writer.Flush();
    return true;
}

std::optional<std::u16string> DecodeEntities(std::u16string_view text) {
    std::u16string out;
    if (!DecodeEntities(text, out)) return std::nullopt;
    return out;
}

std::u16string ExtractBetween(std::u16string &source, std::u16string_view opening,
                              std::u16string_view closing) {
    if (source.empty()) return std::u16string(EmptyText);

    const std::size_t openingAt = opening.empty() ? 0 : source.find(opening);
    if (openingAt == kNotFound) return std::u16string(EmptyText);
    source.erase(0, openingAt + opening.size());

    const std::size_t closingAt = closing.empty() ? source.size() : source.find(closing);
    if (closingAt == kNotFound) return std::u16string(EmptyText);
    std::u16string between = source.substr(0, closingAt);
    source.erase(0, closingAt + closing.size());
    return between;
}
