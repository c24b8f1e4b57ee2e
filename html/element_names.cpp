/*
 * Turns an element name in any case into a NameKey, and an index back into its spelling. The name
 * list becomes two hash tables at compile time, one for all names and a quicker one for names of
 * at most eight bytes. KeyOfName, KeyOfBytes and NameKeyBuilder all end in KeyOfWords, which
 * lower-cases the bytes, hashes them and lets Lookup search a table. The tables are filled with
 * the byte layout and hash that the search uses, so a change to one side must reach the other.
 */
#include "html/element_names.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>

namespace {

#define QUORVEL_NAME_TEXT(identifier, text) std::string_view(text),
constexpr std::array<std::string_view, ElementName::KnownCount> kKnownNames = {
    QUORVEL_KNOWN_ELEMENT_NAMES(QUORVEL_NAME_TEXT)};
#undef QUORVEL_NAME_TEXT

constexpr NameKey OtherKey(std::uint32_t hash) {
    return 0x80000000U | (hash & 0x7FFFFFFFU);
}

// Known names by hash, open addressing: a slot holds a name's index + 1, or 0.
constexpr std::size_t kSlots = 512;
// At least half the slots stay empty, so a probe is sure to meet a 0 and stop. A count below 256
// lets index + 1 fit the byte of a slot.
static_assert(kSlots >= 2 * ElementName::KnownCount && ElementName::KnownCount < 256);

// A name of at most kKeptNameBytes bytes as NameKeyBuilder keeps it.
struct PackedName {
    std::uint64_t words[3] = {};
    std::size_t length = 0;
};

// Bytes past the 24th are dropped, while length still counts them. Example: "div" gives words[0] =
// 0x766964.
constexpr PackedName Pack(std::string_view name) {
    PackedName packed;
    packed.length = name.size();
    for (std::size_t i = 0; i < name.size() && i < kKeptNameBytes; ++i)
        packed.words[i / 8] |= std::uint64_t{static_cast<unsigned char>(name[i])} << (8 * (i % 8));
    return packed;
}

constexpr std::uint32_t HashOf(std::string_view name) {
    const PackedName packed = Pack(name);
    return HashOfName(packed.words, packed.length, 0);
}

constexpr std::array<std::uint8_t, kSlots> kSlotsByHash = [] {
    std::array<std::uint8_t, kSlots> slots{};
    for (std::size_t index = 0; index < kKnownNames.size(); ++index) {
        std::size_t slot = HashOf(kKnownNames[index]) % kSlots;
        while (slots[slot] != 0)
            slot = (slot + 1) % kSlots;
        slots[slot] = static_cast<std::uint8_t>(index + 1);
    }
    return slots;
}();

constexpr std::array<PackedName, ElementName::KnownCount> kPackedNames = [] {
    std::array<PackedName, ElementName::KnownCount> packed{};
    for (std::size_t index = 0; index < kKnownNames.size(); ++index)
        packed[index] = Pack(kKnownNames[index]);
    return packed;
}();

// Known names of at most eight bytes by their word alone, which most tag names are: a slot
// holds the word and the name's index + 1.
struct ShortSlot {
    std::uint64_t word = 0;
    std::uint8_t length = 0;
    std::uint8_t index = 0;
};
constexpr std::size_t kShortSlots = 1024;

constexpr std::size_t ShortSlotOf(std::uint64_t word) {
    // The top 10 bits of the product are 0 to 1023, a slot number without a remainder.
    return static_cast<std::size_t>((word * 0x9E3779B97F4A7C15ULL) >> 54);
}

constexpr std::array<ShortSlot, kShortSlots> kShortNames = [] {
    std::array<ShortSlot, kShortSlots> slots{};
    for (std::size_t index = 0; index < kKnownNames.size(); ++index) {
        if (kKnownNames[index].size() > 8) continue;
        const std::uint64_t word = Pack(kKnownNames[index]).words[0];
        std::size_t slot = ShortSlotOf(word);
        while (slots[slot].index != 0)
            slot = (slot + 1) % kShortSlots;
        slots[slot] = {word, static_cast<std::uint8_t>(kKnownNames[index].size()),
                       static_cast<std::uint8_t>(index + 1)};
    }
    return slots;
}();

NameKey Lookup(const std::uint64_t (&words)[3], std::size_t length, std::uint32_t hash) {
    // The length is compared as well as the word, since NUL bytes at a name's end leave the word
    // unchanged: "p" alone and "p" with a NUL after it both pack to 0x70.
    if (length <= 8 && length > 0) {
        for (std::size_t slot = ShortSlotOf(words[0]); kShortNames[slot].index != 0;
             slot = (slot + 1) % kShortSlots)
            if (kShortNames[slot].word == words[0] && kShortNames[slot].length == length)
                return static_cast<NameKey>(kShortNames[slot].index - 1U);
        return OtherKey(hash);
    }
    for (std::size_t slot = hash % kSlots; kSlotsByHash[slot] != 0; slot = (slot + 1) % kSlots) {
        const std::size_t index = kSlotsByHash[slot] - 1U;
        const PackedName &known = kPackedNames[index];
        if (known.length == length && known.words[0] == words[0] && known.words[1] == words[1] &&
            known.words[2] == words[2])
            return static_cast<NameKey>(index);
    }
    return OtherKey(hash);
}

} // namespace

NameKey KeyOfName(std::string_view name) {
    NameKeyBuilder builder;
    for (const char byte : name)
        builder.Add(byte);
    return builder.Key();
}

std::string_view NameOf(NameKey name) {
    return name < kKnownNames.size() ? kKnownNames[name] : std::string_view();
}

namespace {

// The kept bytes of a name as words, lower-cased eight at a time, and nothing after its end.
NameKey KeyOfWords(const char *kept, std::size_t length, std::uint64_t rest) {
    std::uint64_t words[3];
    for (std::size_t word = 0; word < 3; ++word) {
        std::uint64_t value = 0;
        if constexpr (std::endian::native == std::endian::little) {
            std::memcpy(&value, kept + 8 * word, sizeof value);
        } else {
            for (std::size_t i = 0; i < 8; ++i)
                value |= std::uint64_t{static_cast<unsigned char>(kept[8 * word + i])} << (8 * i);
        }
        // For a length of 10, keep is 8, 2 and 0 in turn. The inner min stops the subtraction from
        // wrapping, and a full word has its own case because a shift by 64 is undefined.
        const std::size_t keep = std::min<std::size_t>(8, length - std::min(length, 8 * word));
        value &= keep == 8 ? ~std::uint64_t{0} : (std::uint64_t{1} << (8 * keep)) - 1;
        constexpr std::uint64_t kEvery = 0x0101010101010101ULL;
        const std::uint64_t seven = value & (0x7F * kEvery);
        // The top bit of each byte becomes a flag for 'A' to 'Z': adding 0x3F sets it from 'A' up,
        // adding 0x25 from '[' up, and no sum carries into the next byte. Example: 'D' is 0x44,
        // the sums are 0x83 and 0x69, so the flag 0x80 is set; shifted by 2 it is 0x20, which
        // makes 0x64, 'd'.
        const std::uint64_t upper = ~value & (seven + (0x80 - 'A') * kEvery) &
                                    ~(seven + (0x80 - 'Z' - 1) * kEvery) & (0x80 * kEvery);
        words[word] = value | (upper >> 2);
    }
    const std::uint32_t hash = HashOfName(words, length, rest);
    if (length > kKeptNameBytes) return OtherKey(hash);
    return Lookup(words, length, hash);
}

} // namespace

NameKey KeyOfBytes(const char *name, std::size_t length, const char *readable) {
    // KeyOfWords loads 24 bytes however short the name is, so a name too close to `readable` goes
    // through the builder's own array instead.
    if (length <= kKeptNameBytes && readable - name >= static_cast<std::ptrdiff_t>(kKeptNameBytes))
        return KeyOfWords(name, length, 0);
    NameKeyBuilder builder;
    builder.AddRun(name, name + length);
    return builder.Key();
}

NameKey NameKeyBuilder::Key() const {
    return KeyOfWords(kept_, length_, rest_);
}
