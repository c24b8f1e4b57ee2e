#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

// Finding bytes of interest 64 at a time with plain 64-bit arithmetic, which every target
// has (the browser's WebAssembly included): a loop then visits only the bytes it wants, one
// set bit each, and a run of bytes with nothing to do costs one test.

// The byte loops use these where the first byte in memory is the low byte of a loaded word.
inline constexpr bool kWideScan = std::endian::native == std::endian::little;

inline constexpr std::size_t kWideBytes = 64;

namespace wide_scan {

inline constexpr std::uint64_t kEveryByte = 0x0101010101010101U;

// Bit 8i + 7 is set where byte i of `word` is zero, and no other bit: exact, unlike the
// shorter tests that may also flag a byte above a zero one.
constexpr std::uint64_t ZeroBytes(std::uint64_t word) {
    constexpr std::uint64_t kLow7 = 0x7F * kEveryByte;
    return ~(((word & kLow7) + kLow7) | word | kLow7);
}

// Gathers bit 8i + 7 of `flags` into bit i: each set bit lands alone in the top byte, so the
// multiplication never carries into it.
constexpr std::uint64_t GatherFlags(std::uint64_t flags) {
    return ((flags >> 7) * 0x0102040810204080U) >> 56;
}

} // namespace wide_scan

// Bit i is set where byte i of the kWideBytes bytes at `bytes` equals `value` once `ignore`'s
// bits are cleared from it. Example: (bytes, 0xCE, 0x01) marks every CE and CF.
inline std::uint64_t MatchingBytes(const char *bytes, unsigned char value,
                                   unsigned char ignore = 0) {
    static_assert(kWideBytes == 8 * sizeof(std::uint64_t));
    const std::uint64_t keep = static_cast<unsigned char>(~ignore) * wide_scan::kEveryByte;
    const std::uint64_t target = value * wide_scan::kEveryByte;
    std::uint64_t mask = 0;
    for (std::size_t word = 0; word < kWideBytes / 8; ++word) {
        std::uint64_t bytesOfWord = 0;
        std::memcpy(&bytesOfWord, bytes + 8 * word, sizeof bytesOfWord);
        mask |= wide_scan::GatherFlags(wide_scan::ZeroBytes((bytesOfWord & keep) ^ target))
                << (8 * word);
    }
    return mask;
}
