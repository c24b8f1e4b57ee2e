#include "convert/entities.h"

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

} // namespace

// One forward pass with positions: `rest` is where the text not yet consumed begins, so
// nothing is cut or copied, and every search stops at the reference it serves. Each pass
// asks its questions in a fixed order ("&#" present, ";" present, their order, the space,
// an empty number, the number) because that order decides which outcome an input has.
std::optional<std::u16string> DecodeEntities(std::u16string_view text) {
    std::u16string result;
    std::size_t rest = 0;
    while (rest < text.size()) {
        const std::size_t start = text.find(EntityPrefix, rest);
        if (start == kNotFound) return result;
        // The first ";" after `rest`, even one standing before the "&#".
        const std::size_t end = text.find(EntitySuffix, rest);
        if (end == kNotFound) return result;
        if (end <= start) return std::nullopt;

        // Only the text since the previous reference counts, and it must hold exactly one
        // space, directly in front of this reference.
        const std::u16string_view before = text.substr(rest, start - rest);
        if (!before.empty() && before.find(u' ') == before.size() - 1) result += u' ';

        const std::size_t numberStart = start + EntityPrefix.size();
        const std::u16string_view numberText = text.substr(numberStart, end - numberStart);
        if (numberText == EmptyText) return std::nullopt;
        result += ReadCodeUnit(numberText);
        rest = end + EntitySuffix.size();
    }
    return result;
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
