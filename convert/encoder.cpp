#include "convert/chunked_writer.h"
#include "convert/entities.h"

#include <algorithm>
#include <array>
#include <bit>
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

// What one unit becomes, as two 64-bit words holding eight units (the last two are never
// kept), found without a branch: slot 0 stands for every unit outside the span, slot
// offset + 1 for the units inside it. A member's slot holds its reference; any other slot
// holds zeros and a mask that lets the unit itself into the first unit, one unit long.
struct Replacement {
    std::uint64_t head = 0;
    std::uint64_t tail = 0;
    std::uint64_t keepUnit = 0xFFFF;
    std::uint64_t length = 1;
};

// Where the first unit of the eight sits in a 64-bit word, however the machine orders bytes.
constexpr int kFirstUnitShift = std::endian::native == std::endian::little ? 0 : 48;
static_assert(std::endian::native == std::endian::little ||
              std::endian::native == std::endian::big);

constexpr std::uint64_t PackUnits(char16_t a, char16_t b, char16_t c, char16_t d) {
    const std::array<char16_t, 4> units{a, b, c, d};
    std::uint64_t word = 0;
    for (std::size_t i = 0; i < units.size(); ++i) {
        const int shift = kFirstUnitShift == 0 ? static_cast<int>(16 * i)
                                               : static_cast<int>(48 - 16 * i);
        word |= std::uint64_t{units[i]} << shift;
    }
    return word;
}

constexpr std::array<Replacement, kSpan + 1> kReplacements = [] {
    std::array<Replacement, kSpan + 1> table{};
    for (const char16_t member : GreekLetters) {
        Replacement &slot = table[member - kFirstMember + 1];
        slot.head = PackUnits(EntityPrefix[0], EntityPrefix[1],
                              static_cast<char16_t>(u'0' + member / 100),
                              static_cast<char16_t>(u'0' + member / 10 % 10));
        slot.tail = PackUnits(static_cast<char16_t>(u'0' + member % 10), EntitySuffix[0], 0, 0);
        slot.keepUnit = 0;
        slot.length = kReferenceLength;
    }
    return table;
}();

static_assert(GreekLetters.size() == 64);
static_assert(std::ranges::count(kReplacements, std::uint64_t{kReferenceLength},
                                 &Replacement::length) == 64,
              "GreekLetters holds a duplicate");

bool InSpan(char16_t unit) {
    return static_cast<std::uint16_t>(unit - kFirstMember) < kSpan;
}

// Units are looked at in blocks: a block without a unit in the span, the bulk of most pages,
// is copied whole. Counts are 16-bit sums, which the compiler vectorises into wide lanes.
constexpr std::size_t kBlock = 32;

std::uint16_t CountInSpan(const char16_t *units, std::size_t count) {
    std::uint16_t inSpan = 0;
    for (std::size_t i = 0; i < count; ++i)
        inSpan = static_cast<std::uint16_t>(inSpan + InSpan(units[i]));
    return inSpan;
}

// Units in the span bound the members from above, so the result can be reserved once.
std::size_t CountInSpan(std::u16string_view text) {
    constexpr std::size_t kSlice = std::size_t{1} << 15; // its count still fits 16 bits
    std::size_t inSpan = 0;
    for (std::size_t at = 0; at < text.size(); at += kSlice)
        inSpan += CountInSpan(text.data() + at, std::min(kSlice, text.size() - at));
    return inSpan;
}

// Writes what `unit` becomes at `write` and returns the position after it. The same two
// stores of eight units happen for every unit, so there must be room for eight, and text that
// mixes Greek with spaces and punctuation costs no mispredicted branches.
char16_t *EncodeUnit(char16_t unit, char16_t *write) {
    const auto offset = static_cast<std::uint16_t>(unit - kFirstMember);
    const auto slot = static_cast<std::size_t>(offset + 1U) * (offset < kSpan);
    const Replacement &replacement = kReplacements[slot];
    const std::uint64_t head =
        replacement.head | ((std::uint64_t{unit} & replacement.keepUnit) << kFirstUnitShift);
    std::memcpy(write, &head, sizeof head);
    std::memcpy(write + 4, &replacement.tail, sizeof replacement.tail);
    return write + replacement.length;
}

// The room a block can take: every unit a reference, plus the two units the last one's
// stores reach beyond it.
constexpr std::size_t kBlockRoom = kBlock * kReferenceLength + 2;

} // namespace

std::u16string EncodeEntities(std::u16string_view text) {
    std::u16string out;
    EncodeEntities(text, out);
    return out;
}

void EncodeEntities(std::u16string_view text, std::u16string &out) {
    const char16_t *read = text.data();
    const char16_t *const end = read + text.size();

    out.clear();
    out.reserve(text.size() + CountInSpan(text) * (kReferenceLength - 1));

    ChunkedWriter writer(out);
    for (; end - read >= static_cast<std::ptrdiff_t>(kBlock); read += kBlock) {
        char16_t *write = writer.Room(kBlockRoom);
        if (CountInSpan(read, kBlock) == 0) {
            std::memcpy(write, read, kBlock * sizeof(char16_t));
            write += kBlock;
        } else {
            // Unrolling by four measured best; a full unroll of the block ran slower.
#pragma GCC unroll 4
            for (std::size_t i = 0; i < kBlock; ++i)
                write = EncodeUnit(read[i], write);
        }
        writer.Commit(write);
    }
    char16_t *write = writer.Room(kBlockRoom);
    for (; read != end; ++read)
        write = EncodeUnit(*read, write);
    writer.Commit(write);
    writer.Flush();
}
