#include "convert/entities.h"
#include "convert/wide_scan.h"
#include "utf/chunked_writer.h"
#include "utf/utf.h"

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
        const int shift =
            kFirstUnitShift == 0 ? static_cast<int>(16 * i) : static_cast<int>(48 - 16 * i);
        word |= std::uint64_t{units[i]} << shift;
    }
    return word;
}

constexpr std::array<Replacement, kSpan + 1> kReplacements = [] {
    std::array<Replacement, kSpan + 1> table{};
    for (const char16_t member : GreekLetters) {
        Replacement &slot = table[member - kFirstMember + 1];
        slot.head =
            PackUnits(EntityPrefix[0], EntityPrefix[1], static_cast<char16_t>(u'0' + member / 100),
                      static_cast<char16_t>(u'0' + member / 10 % 10));
        slot.tail = PackUnits(static_cast<char16_t>(u'0' + member % 10), EntitySuffix[0], 0, 0);
        slot.keepUnit = 0;
        slot.length = kReferenceLength;
    }
    return table;
}();

static_assert(GreekLetters.size() == 64);
// std::count_if rather than the ranges form, which the libc++ of Debian's emscripten lacks.
static_assert(std::count_if(kReplacements.begin(), kReplacements.end(),
                            [](const Replacement &slot) {
                                return slot.length == kReferenceLength;
                            }) == 64,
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

// The references again as ASCII bytes for UTF-8 text, by offset in the span: "&#ddd;" in the
// first six bytes of a word, or 0 for a unit in the span that is no member.
constexpr std::array<std::uint64_t, kSpan> kReferenceBytes = [] {
    std::array<std::uint64_t, kSpan> table{};
    for (const char16_t member : GreekLetters) {
        const std::array<char, kReferenceLength> bytes{
            static_cast<char>(EntityPrefix[0]),    static_cast<char>(EntityPrefix[1]),
            static_cast<char>('0' + member / 100), static_cast<char>('0' + member / 10 % 10),
            static_cast<char>('0' + member % 10),  static_cast<char>(EntitySuffix[0])};
        // Byte i of the word is the one memcpy puts at address i, however the machine orders.
        std::uint64_t word = 0;
        for (std::size_t i = 0; i < bytes.size(); ++i) {
            const std::size_t shift = kFirstUnitShift == 0 ? 8 * i : 8 * (7 - i);
            word |= std::uint64_t{static_cast<unsigned char>(bytes[i])} << shift;
        }
        table[member - kFirstMember] = word;
    }
    return table;
}();

// Every member is two bytes in UTF-8, led by CE or CF.
bool IsGreekLead(char byte) {
    return (static_cast<unsigned char>(byte) & 0xFE) == 0xCE;
}

// The room a block can take: every unit a reference, plus the two units the last one's
// stores reach beyond it.
constexpr std::size_t kBlockRoom = kBlock * kReferenceLength + 2;

} // namespace

std::size_t EncodedLength(std::u16string_view text) {
    // The same branch-free slot as EncodeUnit: mixed text costs no mispredicted branches.
    std::size_t length = 0;
    for (const char16_t unit : text) {
        const auto offset = static_cast<std::uint16_t>(unit - kFirstMember);
        length += kReplacements[static_cast<std::size_t>(offset + 1U) * (offset < kSpan)].length;
    }
    return length;
}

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

namespace {

// The reference of the member whose two bytes start at `lead` (a lead byte followed by a
// continuation byte), or 0 when they are no member.
std::uint64_t ReferenceBytes(const char *lead) {
    const auto code = static_cast<char16_t>(((static_cast<unsigned char>(lead[0]) & 0x1F) << 6) |
                                            (static_cast<unsigned char>(lead[1]) & 0x3F));
    const auto offset = static_cast<std::uint16_t>(code - kFirstMember);
    return offset < kSpan ? kReferenceBytes[offset] : 0;
}

// Copies the bytes [from, to) to `write` and returns the end of the copy: a few bytes, the
// common case, as `kCopy` at once, which needs no call (the room and the text must hold that
// many).
template <std::size_t kCopy> char *CopyPlain(char *write, const char *from, const char *to) {
    const auto count = static_cast<std::size_t>(to - from);
    if (count <= kCopy)
        std::memcpy(write, from, kCopy);
    else
        std::memcpy(write, from, count);
    return write + count;
}

// The bulk of a text, kWideBytes at a time: a round finds its leads at once and visits only
// them, and the bytes between two members go out in one copy, so that Greek words mixed with
// spaces and punctuation cost no mispredicted branches at each word's edge. Returns the first
// byte it has not written, which is where the rest of the text is taken one byte at a time.
template <class Writer>
const char *EncodeUtf8Wide(const char *read, const char *end, Writer &writer) {
    // The bytes before a member are copied this many at once when they are no more; a round
    // may read as far past its bytes, and the continuation byte of a lead at its end.
    constexpr std::size_t kCopy = 16;
    // Every byte of the round and the one after it a third of a reference, the copy and a
    // reference's store reaching past the result: never more than this.
    constexpr std::size_t kRoundRoom = 3 * (kWideBytes + 1) + kCopy + sizeof(std::uint64_t);
    const char *plain = read;
    while (static_cast<std::size_t>(end - read) >= kWideBytes + kCopy) {
        char *write = writer.Room(kRoundRoom);
        for (std::uint64_t leads = MatchingBytes(read, 0xCE, 0x01); leads != 0;
             leads &= leads - 1) {
            // A continuation byte is never a lead, so no lead lies inside a member taken.
            const char *const lead = read + std::countr_zero(leads);
            if (!IsUtf8Continuation(lead[1])) continue;
            const std::uint64_t reference = ReferenceBytes(lead);
            if (reference == 0) continue;
            write = CopyPlain<kCopy>(write, plain, lead);
            std::memcpy(write, &reference, sizeof reference);
            write += kReferenceLength;
            plain = lead + 2;
        }
        read += kWideBytes;
        if (plain < read) {
            write = CopyPlain<kCopy>(write, plain, read);
            plain = read;
        }
        writer.Commit(write);
    }
    return plain;
}

template <class Writer> void EncodeUtf8(std::string_view text, Writer &writer) {
    const char *read = text.data();
    const char *const end = read + text.size();
    if constexpr (kWideScan) read = EncodeUtf8Wide(read, end, writer);
    while (read != end) {
        // Every byte of the block, and one past it, a third of a reference, and the two bytes
        // a reference's store reaches beyond it: never more than this.
        char *write = writer.Room(kBlock * 3 + 8);
        const char *const blockEnd = read + std::min<std::ptrdiff_t>(end - read, kBlock);
        std::uint16_t leads = 0;
        for (const char *byte = read; byte != blockEnd; ++byte)
            leads = static_cast<std::uint16_t>(leads + IsGreekLead(*byte));
        if (leads == 0) {
            std::memcpy(write, read, static_cast<std::size_t>(blockEnd - read));
            write += blockEnd - read;
            read = blockEnd;
        }
        // A lead takes the byte after it only when that is a continuation byte inside the
        // text, so a character may end one byte past the block but never past the text, and
        // bytes that are no UTF-8 still each go through once.
        while (read < blockEnd) {
            if (!IsGreekLead(*read) || end - read < 2 || !IsUtf8Continuation(read[1])) {
                *write++ = *read++;
                continue;
            }
            const std::uint64_t reference = ReferenceBytes(read);
            if (reference == 0) {
                write[0] = read[0];
                write[1] = read[1];
                write += 2;
            } else {
                std::memcpy(write, &reference, sizeof reference);
                write += kReferenceLength;
            }
            read += 2;
        }
        writer.Commit(write);
    }
    writer.Flush();
}

} // namespace

void EncodeEntitiesUtf8(std::string_view text, std::string &out) {
    out.clear();
    // A member's two bytes become six, so three times the text is always enough.
    out.reserve(text.size() * 3);
    ChunkedWriter writer(out);
    EncodeUtf8(text, writer);
}

char *EncodeEntitiesUtf8(std::string_view text, char *out) {
    DirectWriter writer(out);
    EncodeUtf8(text, writer);
    return writer.End();
}
