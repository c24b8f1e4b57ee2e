#include "utf/utf.h"

#include "utf/chunked_writer.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace {

void AppendUtf8(std::string &out, char32_t code) {
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (code >> 18));
        out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

// Eight bytes at a time: most text in a file is ASCII, and testing a word costs no more than
// testing a byte.
constexpr std::size_t kWord = sizeof(std::uint64_t);
constexpr std::uint64_t kHighBits = 0x8080808080808080U;

bool IsAsciiWord(const unsigned char *bytes) {
    std::uint64_t word;
    std::memcpy(&word, bytes, kWord);
    return (word & kHighBits) == 0;
}

// The range the second byte of a sequence must fall in, by lead byte; the other
// continuation bytes only need to be 80..BF. These bounds are what exclude overlong forms
// (C0, C1, E0 80..9F, F0 80..8F), surrogates (ED A0..BF) and values above U+10FFFF
// (F4 90..BF, F5..FF).
struct LeadClass {
    int length; // 0: the byte cannot start a sequence
    unsigned char secondLow;
    unsigned char secondHigh;
};

LeadClass ClassifyLead(unsigned char lead) {
    if (lead >= 0xC2 && lead <= 0xDF) return {2, 0x80, 0xBF};
    if (lead == 0xE0) return {3, 0xA0, 0xBF};
    if (lead == 0xED) return {3, 0x80, 0x9F};
    if (lead >= 0xE1 && lead <= 0xEF) return {3, 0x80, 0xBF};
    if (lead == 0xF0) return {4, 0x90, 0xBF};
    if (lead >= 0xF1 && lead <= 0xF3) return {4, 0x80, 0xBF};
    if (lead == 0xF4) return {4, 0x80, 0x8F};
    return {0, 0, 0};
}

// The length of the well-formed sequence that starts at a non-ASCII `in`, or 0 when none does
// within the `available` bytes.
std::size_t WholeSequenceLength(const unsigned char *in, std::size_t available) {
    const LeadClass leadClass = ClassifyLead(in[0]);
    const auto length = static_cast<std::size_t>(leadClass.length);
    const bool whole = length != 0 && length <= available && in[1] >= leadClass.secondLow &&
                       in[1] <= leadClass.secondHigh && (length < 3 || IsUtf8Continuation(in[2])) &&
                       (length < 4 || IsUtf8Continuation(in[3]));
    return whole ? length : 0;
}

} // namespace

namespace {

constexpr std::size_t kBlock = 32;

bool IsTwoByteLead(unsigned char byte) {
    return static_cast<unsigned char>(byte - 0xC2) < 0x1E;
}

// Whether the block at `bytes` is all ASCII: four words or'ed together.
bool IsAsciiBlock(const unsigned char *bytes) {
    std::uint64_t words[kBlock / kWord];
    std::memcpy(words, bytes, sizeof words);
    std::uint64_t any = 0;
    for (const std::uint64_t word : words)
        any |= word;
    return (any & kHighBits) == 0;
}

// Whether the block at `bytes` (kBlock bytes, and one more readable after them) holds only
// ASCII and whole two-byte characters, starting at a character: then every lead is followed
// by a continuation byte and every continuation byte follows a lead. The checks are sums
// over the block, which the compiler vectorises.
bool IsAsciiOrTwoByteBlock(const unsigned char *bytes) {
    std::uint8_t faults = IsUtf8Continuation(bytes[0]);
    for (std::size_t i = 0; i < kBlock; ++i) {
        const unsigned char byte = bytes[i];
        // Plain bit operations, no short circuit, so that the loop vectorises.
        const bool lead = IsTwoByteLead(byte);
        const bool neither = (byte >= 0xC0) & !lead;
        faults =
            static_cast<std::uint8_t>(faults | neither | (lead ^ IsUtf8Continuation(bytes[i + 1])));
    }
    return faults == 0;
}

} // namespace

std::size_t FindInvalidUtf8(std::string_view bytes) {
    const auto *in = reinterpret_cast<const unsigned char *>(bytes.data());
    const std::size_t size = bytes.size();
    std::size_t i = 0;
    while (i < size) {
        // Text in one script with spaces and punctuation goes by whole blocks; a block that
        // ends on a lead takes its continuation byte along.
        if (size - i >= kBlock && IsAsciiBlock(in + i)) {
            i += kBlock;
            continue;
        }
        if (size - i > kBlock && IsAsciiOrTwoByteBlock(in + i)) {
            i += kBlock + IsTwoByteLead(in[i + kBlock - 1]);
            continue;
        }
        // Otherwise a block's worth of characters one by one.
        for (const std::size_t blockEnd = std::min(size, i + kBlock); i < blockEnd;) {
            if (in[i] < 0x80) {
                ++i;
                continue;
            }
            const std::size_t length = WholeSequenceLength(in + i, size - i);
            if (length == 0) return i;
            i += length;
        }
    }
    return kAllConverted;
}

std::string ToUtf8Lossy(std::u16string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        char32_t unit = text[i];
        if (IsHighSurrogate(unit) && i + 1 < text.size() && IsLowSurrogate(text[i + 1])) {
            AppendUtf8(out, 0x10000 + ((unit - 0xD800) << 10) + (text[i + 1] - 0xDC00));
            ++i;
        } else if (IsHighSurrogate(unit) || IsLowSurrogate(unit)) {
            AppendUtf8(out, 0xFFFD);
        } else {
            AppendUtf8(out, unit);
        }
    }
    return out;
}

std::size_t ToUtf16Strict(std::string_view bytes, std::u16string &out) {
    const auto *in = reinterpret_cast<const unsigned char *>(bytes.data());
    const std::size_t size = bytes.size();
    // Never more code units than bytes: written in place, then cut to length.
    out.resize(size);
    char16_t *write = out.data();
    std::size_t i = 0;
    while (i < size) {
        if (i + kWord <= size && IsAsciiWord(in + i)) {
            for (std::size_t k = 0; k < kWord; ++k)
                write[k] = in[i + k];
            write += kWord;
            i += kWord;
            continue;
        }
        const unsigned char lead = in[i];
        if (lead < 0x80) {
            *write++ = lead;
            ++i;
            continue;
        }
        const std::size_t length = WholeSequenceLength(in + i, size - i);
        if (length == 0) {
            out.clear();
            return i;
        }
        if (length == 2) {
            *write++ = static_cast<char16_t>(((lead & 0x1F) << 6) | (in[i + 1] & 0x3F));
        } else if (length == 3) {
            *write++ = static_cast<char16_t>(((lead & 0x0F) << 12) | ((in[i + 1] & 0x3F) << 6) |
                                             (in[i + 2] & 0x3F));
        } else {
            const char32_t code = (static_cast<char32_t>(lead & 0x07) << 18) |
                                  (static_cast<char32_t>(in[i + 1] & 0x3F) << 12) |
                                  (static_cast<char32_t>(in[i + 2] & 0x3F) << 6) |
                                  static_cast<char32_t>(in[i + 3] & 0x3F);
            *write++ = static_cast<char16_t>(0xD800 + ((code - 0x10000) >> 10));
            *write++ = static_cast<char16_t>(0xDC00 + ((code - 0x10000) & 0x3FF));
        }
        i += length;
    }
    out.resize(static_cast<std::size_t>(write - out.data()));
    return kAllConverted;
}

namespace {

// Returns kAllConverted, or the offset of the first unpaired surrogate with the units before
// it written.
template <class Writer> std::size_t Utf16ToUtf8(std::u16string_view text, Writer &writer) {
    constexpr std::size_t kRun = 64;
    const std::size_t size = text.size();
    std::size_t i = 0;
    while (i < size) {
        // A run's units, three bytes each, and a pair that may end one unit past the run.
        auto *write = reinterpret_cast<unsigned char *>(writer.Room(kRun * 3 + 4));
        const std::size_t runEnd = std::min(size, i + kRun);
        while (i < runEnd) {
            const char32_t unit = text[i];
            if (unit < 0x800) {
                // One byte or two, without a branch: text that mixes ASCII with Greek,
                // Cyrillic or accented Latin would mispredict one at every word, and plain
                // ASCII goes as fast this way as by whole words.
                const bool twoBytes = unit >= 0x80;
                write[0] = static_cast<unsigned char>(twoBytes ? 0xC0 | (unit >> 6) : unit);
                write[1] = static_cast<unsigned char>(0x80 | (unit & 0x3F));
                write += 1 + twoBytes;
            } else if (!IsHighSurrogate(unit) && !IsLowSurrogate(unit)) {
                *write++ = static_cast<unsigned char>(0xE0 | (unit >> 12));
                *write++ = static_cast<unsigned char>(0x80 | ((unit >> 6) & 0x3F));
                *write++ = static_cast<unsigned char>(0x80 | (unit & 0x3F));
            } else if (IsHighSurrogate(unit) && i + 1 < size && IsLowSurrogate(text[i + 1])) {
                const char32_t code = 0x10000 + ((unit - 0xD800) << 10) + (text[++i] - 0xDC00);
                *write++ = static_cast<unsigned char>(0xF0 | (code >> 18));
                *write++ = static_cast<unsigned char>(0x80 | ((code >> 12) & 0x3F));
                *write++ = static_cast<unsigned char>(0x80 | ((code >> 6) & 0x3F));
                *write++ = static_cast<unsigned char>(0x80 | (code & 0x3F));
            } else {
                writer.Commit(reinterpret_cast<char *>(write));
                return i;
            }
            ++i;
        }
        writer.Commit(reinterpret_cast<char *>(write));
    }
    writer.Flush();
    return kAllConverted;
}

} // namespace

std::size_t ToUtf8Strict(std::u16string_view text, std::string &out) {
    // One pass into room for the longest result, three bytes a unit; an unpaired surrogate
    // found on the way empties it again.
    out.clear();
    out.reserve(text.size() * 3);
    ChunkedWriter writer(out);
    const std::size_t badOffset = Utf16ToUtf8(text, writer);
    if (badOffset != kAllConverted) out.clear();
    return badOffset;
}

std::size_t ToUtf8Strict(std::u16string_view text, char *out, char *&end) {
    DirectWriter writer(out);
    const std::size_t badOffset = Utf16ToUtf8(text, writer);
    end = writer.End();
    return badOffset;
}

std::u16string FromUtf16LeBytes(std::string_view bytes) {
    const auto *in = reinterpret_cast<const unsigned char *>(bytes.data());
    std::u16string text(bytes.size() / 2, u'\0');
    for (std::size_t i = 0; i < text.size(); ++i)
        text[i] = static_cast<char16_t>(in[2 * i] | (in[2 * i + 1] << 8));
    return text;
}

std::string ToUtf16LeBytes(std::u16string_view text) {
    std::string bytes(text.size() * 2, '\0');
    auto *out = reinterpret_cast<unsigned char *>(bytes.data());
    for (std::size_t i = 0; i < text.size(); ++i) {
        out[2 * i] = static_cast<unsigned char>(text[i] & 0xFF);
        out[2 * i + 1] = static_cast<unsigned char>(text[i] >> 8);
    }
    return bytes;
}
