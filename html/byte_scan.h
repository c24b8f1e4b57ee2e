#pragma once

#include "convert/wide_scan.h"

#include <bit>
#include <cstdint>
#include <cstring>

// Finding the next byte of interest in a run of a page, eight bytes at a time with the
// exact zero-byte test of convert/wide_scan.h; each returns `end` when none is there.

inline const char *FindByte(const char *from, const char *end, char byte) {
    const void *found = std::memchr(from, byte, static_cast<std::size_t>(end - from));
    return found == nullptr ? end : static_cast<const char *>(found);
}

namespace byte_scan {

inline std::uint64_t Load(const char *at) {
    std::uint64_t word = 0;
    std::memcpy(&word, at, sizeof word);
    return word;
}

// Bit 8i + 7 set where byte i of `word` is `byte`.
inline std::uint64_t Equal(std::uint64_t word, char byte) {
    return wide_scan::ZeroBytes(word ^ (static_cast<unsigned char>(byte) * wide_scan::kEveryByte));
}

template <class Match> const char *FindWith(const char *from, const char *end, Match match) {
    if constexpr (kWideScan) {
        while (end - from >= 8) {
            if (const std::uint64_t found = match(Load(from)))
                return from + std::countr_zero(found) / 8;
            from += 8;
        }
    }
    return from;
}

} // namespace byte_scan

// The first byte that is `a` or `b`.
inline const char *FindEitherByte(const char *from, const char *end, char a, char b) {
    from = byte_scan::FindWith(from, end, [a, b](std::uint64_t word) {
        return byte_scan::Equal(word, a) | byte_scan::Equal(word, b);
    });
    while (from != end && *from != a && *from != b)
        ++from;
    return from;
}

// The first byte that is not ASCII (0x80 and above).
inline const char *FindNonAscii(const char *from, const char *end) {
    constexpr std::uint64_t kHigh = 0x80 * wide_scan::kEveryByte;
    // Text is mostly of one script: 32 bytes at a time while it is ASCII.
    while (end - from >= 32) {
        const std::uint64_t any = byte_scan::Load(from) | byte_scan::Load(from + 8) |
                                  byte_scan::Load(from + 16) | byte_scan::Load(from + 24);
        if ((any & kHigh) != 0) break;
        from += 32;
    }
    from = byte_scan::FindWith(from, end, [](std::uint64_t word) { return word & kHigh; });
    while (from != end && static_cast<unsigned char>(*from) < 0x80)
        ++from;
    return from;
}
