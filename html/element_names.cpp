#include "html/element_names.h"

#include <algorithm>
#include <array>

namespace {

#define QUORVEL_NAME_TEXT(identifier, text) std::string_view(text),
constexpr std::array<std::string_view, ElementName::KnownCount> kKnownNames = {
    QUORVEL_KNOWN_ELEMENT_NAMES(QUORVEL_NAME_TEXT)};
#undef QUORVEL_NAME_TEXT

constexpr std::uint32_t kPrime = 16777619U;

constexpr std::uint32_t HashOf(std::string_view lowerCase) {
    std::uint32_t hash = 2166136261U;
    for (const char byte : lowerCase)
        hash = (hash ^ static_cast<unsigned char>(byte)) * kPrime;
    return hash;
}

constexpr NameKey OtherKey(std::uint32_t hash) {
    return 0x80000000U | (hash & 0x7FFFFFFFU);
}

// Known names by hash, open addressing: a slot holds a name's index + 1, or 0.
constexpr std::size_t kSlots = 512;
static_assert(kSlots >= 2 * ElementName::KnownCount && ElementName::KnownCount < 256);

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

// A name of at most 24 bytes as three words, byte i in word i / 8 at bit 8 * (i % 8).
struct PackedName {
    std::uint64_t words[3] = {};
    std::size_t length = 0;
};

constexpr PackedName Pack(std::string_view name) {
    PackedName packed;
    packed.length = name.size();
    for (std::size_t i = 0; i < name.size() && i < 24; ++i)
        packed.words[i / 8] |= std::uint64_t{static_cast<unsigned char>(name[i])} << (8 * (i % 8));
    return packed;
}

constexpr std::array<PackedName, ElementName::KnownCount> kPackedNames = [] {
    std::array<PackedName, ElementName::KnownCount> packed{};
    for (std::size_t index = 0; index < kKnownNames.size(); ++index)
        packed[index] = Pack(kKnownNames[index]);
    return packed;
}();

NameKey Lookup(const std::uint64_t (&words)[3], std::size_t length, std::uint32_t hash) {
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

NameKey NameKeyBuilder::Key() const {
    if (length_ > kKept) return OtherKey(hash_);
    return Lookup(bytes_, length_, hash_);
}

bool NameKeyBuilder::Is(std::string_view lowerCase) const {
    const PackedName packed = Pack(lowerCase);
    return length_ == packed.length && length_ <= kKept && bytes_[0] == packed.words[0] &&
           bytes_[1] == packed.words[1] && bytes_[2] == packed.words[2];
}
