#include "convert/entities.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>

namespace {

// All members lie in U+0384..U+03CE, so a unit's offset from U+0384 decides everything.
constexpr char16_t kFirstMember = u'\u0384';
constexpr char16_t kLastMember = u'\u03CE';
constexpr std::size_t kSpan = kLastMember - kFirstMember + 1;

// Every member's value is between 900 and 974, so its reference is always "&#" + 3 digits + ";".
constexpr std::size_t kReferenceLength = 6;
static_assert(kFirstMember >= 100 && kLastMember <= 999);

// What one unit becomes, found without a branch: slot 0 stands for every unit outside the
// span, slot offset + 1 for the units inside it. A member's slot holds its reference; any
// other slot holds zeros and a mask that lets the unit itself through, one unit long.
struct Replacement {
    std::array<char16_t, kReferenceLength> units{};
    char16_t keepUnit = 0xFFFF;
    std::uint16_t length = 1;
};

constexpr std::array<Replacement, kSpan + 1> kReplacements = [] {
    std::array<Replacement, kSpan + 1> table{};
    for (const char16_t member : GreekLetters) {
        Replacement &slot = table[member - kFirstMember + 1];
        slot.units = {EntityPrefix[0],
                      EntityPrefix[1],
                      static_cast<char16_t>(u'0' + member / 100),
                      static_cast<char16_t>(u'0' + member / 10 % 10),
                      static_cast<char16_t>(u'0' + member % 10),
                      EntitySuffix[0]};
        slot.keepUnit = 0;
        slot.length = kReferenceLength;
    }
    return table;
}();

static_assert(GreekLetters.size() == 64);
static_assert(std::ranges::count(kReplacements, std::uint16_t{kReferenceLength},
                                 &Replacement::length) == 64,
              "GreekLetters holds a duplicate");

bool InSpan(char16_t unit) {
    return static_cast<std::uint16_t>(unit - kFirstMember) < kSpan;
}

// Writes what `unit` becomes at `write` and returns the position after it. The same stores
// happen for every unit, so text that mixes Greek and Latin costs no mispredicted branches;
// they write a whole reference's worth of units, so the buffer needs kReferenceLength - 1
// spare units at its end.
char16_t *EncodeUnit(char16_t unit, char16_t *write) {
    const auto offset = static_cast<std::uint16_t>(unit - kFirstMember);
    const auto slot = static_cast<std::size_t>(offset + 1U) * (offset < kSpan);
    const Replacement &replacement = kReplacements[slot];
    std::memcpy(write, replacement.units.data(), sizeof replacement.units);
    *write = static_cast<char16_t>(replacement.units[0] | (unit & replacement.keepUnit));
    return write + replacement.length;
}

} // namespace

std::u16string EncodeEntities(std::u16string_view text) {
    // Counting the units in the span is a plain reduction that the compiler vectorises; it
    // bounds the members from above, so the result never has to grow.
    std::size_t inSpan = 0;
    for (const char16_t unit : text)
        inSpan += InSpan(unit);
    std::u16string out(text.size() + inSpan * (kReferenceLength - 1) + kReferenceLength - 1, u'\0');

    // Blocks without a unit in the span, the bulk of most pages, are copied whole.
    constexpr std::size_t kBlock = 32;
    const char16_t *read = text.data();
    const char16_t *const end = read + text.size();
    char16_t *write = out.data();
    for (; end - read >= static_cast<std::ptrdiff_t>(kBlock); read += kBlock) {
        // A count rather than a flag, because the compiler vectorises a sum but not an "or".
        std::size_t blockInSpan = 0;
        for (std::size_t i = 0; i < kBlock; ++i)
            blockInSpan += InSpan(read[i]);
        if (blockInSpan == 0) {
            std::memcpy(write, read, kBlock * sizeof(char16_t));
            write += kBlock;
            continue;
        }
        for (std::size_t i = 0; i < kBlock; ++i)
            write = EncodeUnit(read[i], write);
    }
    for (; read != end; ++read)
        write = EncodeUnit(*read, write);

    out.resize(static_cast<std::size_t>(write - out.data()));
    return out;
}
