/*
 * Converts text between UTF-8, UTF-16 code units and little-endian UTF-16 bytes. The strict
 * converters stop at the first malformed sequence or unpaired surrogate, empty their output and
 * return its index in the input; on success they return kAllConverted. The lossy one carries on
 * and puts U+FFFD in place of an unpaired surrogate. Both strict loops try a whole word of ASCII
 * first and fall back to one character at a time, while the byte converters at the end check
 * nothing about surrogates.
 */
#include "convert/utf.h"

#include <cstdint>
#include <cstring>

namespace {

// Checks nothing: the caller must pass no surrogate and nothing above U+10FFFF. Example: U+20AC
// takes the third branch and gives E2 82 AC.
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
// The same bit in each byte, so the test gives the same answer in either byte order.
constexpr std::uint64_t kHighBits = 0x8080808080808080U;

// Reads eight bytes, so the caller must first make sure that many are left.
bool IsAsciiWord(const unsigned char *bytes) {
    std::uint64_t word;
    // Copied rather than read through a cast pointer, because `bytes` may sit at an address not
    // aligned for a 64-bit word.
    std::memcpy(&word, bytes, kWord);
    return (word & kHighBits) == 0;
}

// Four code units at a time, for the same reason: a unit is ASCII when its top nine bits are 0.
constexpr std::size_t kUnitsPerWord = sizeof(std::uint64_t) / sizeof(char16_t);
constexpr std::uint64_t kNonAsciiUnitBits = 0xFF80FF80FF80FF80U;

bool IsAsciiUnits(const char16_t *units) {
    std::uint64_t word;
    std::memcpy(&word, units, sizeof word);
    return (word & kNonAsciiUnitBits) == 0;
}

bool IsContinuation(unsigned char byte) {
    return (byte & 0xC0) == 0x80;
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
    // Must come before the E1..EF test, which includes ED: there ED A0 80, the surrogate U+D800,
    // would pass.
    if (lead == 0xED) return {3, 0x80, 0x9F};
    if (lead >= 0xE1 && lead <= 0xEF) return {3, 0x80, 0xBF};
    if (lead == 0xF0) return {4, 0x90, 0xBF};
    if (lead >= 0xF1 && lead <= 0xF3) return {4, 0x80, 0xBF};
    if (lead == 0xF4) return {4, 0x80, 0x8F};
    return {0, 0, 0};
}

} // namespace

std::string ToUtf8Lossy(std::u16string_view text) {
    std::string out;
    // A lower bound, one byte for each unit; text beyond ASCII makes the string grow.
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        char32_t unit = text[i];
        if (IsHighSurrogate(unit) && i + 1 < text.size() && IsLowSurrogate(text[i + 1])) {
            // Example: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = U+1F600.
            AppendUtf8(out, 0x10000 + ((unit - 0xD800) << 10) + (text[i + 1] - 0xDC00));
            // Steps over the low surrogate, which would otherwise be met alone in the next round
            // and add a U+FFFD.
            ++i;
        } else if (IsHighSurrogate(unit) || IsLowSurrogate(unit)) {
            AppendUtf8(out, 0xFFFD);
        } else {
            AppendUtf8(out, unit);
        }
    }
    return out;
}

// A failure returns the offset of the sequence's first byte, not of the byte that broke it. Empty
// input succeeds with an empty `out`.
std::size_t ToUtf16Strict(std::string_view bytes, std::u16string &out) {
    const auto *in = reinterpret_cast<const unsigned char *>(bytes.data());
    const std::size_t size = bytes.size();
    // Never more code units than bytes: written in place, then cut to length.
    out.resize(size);
    char16_t *write = out.data();
    std::size_t i = 0;
    while (i < size) {
        // Tried again after each character, at whatever offset that leaves, so ASCII after a
        // longer character is soon read by words again. The last bytes, too few for a word, go
        // singly.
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
        const LeadClass leadClass = ClassifyLead(lead);
        const auto length = static_cast<std::size_t>(leadClass.length);
        // The order matters: the length is checked against the end before any later byte is read.
        // A sequence cut off by the end, such as a final E2 82, fails here and its offset is
        // returned.
        const bool whole = length != 0 && i + length <= size && in[i + 1] >= leadClass.secondLow &&
                           in[i + 1] <= leadClass.secondHigh &&
                           (length < 3 || IsContinuation(in[i + 2])) &&
                           (length < 4 || IsContinuation(in[i + 3]));
        if (!whole) {
            out.clear();
            return i;
        }
        if (length == 2) {
            *write++ = static_cast<char16_t>(((lead & 0x1F) << 6) | (in[i + 1] & 0x3F));
        } else if (length == 3) {
            *write++ = static_cast<char16_t>(((lead & 0x0F) << 12) | ((in[i + 1] & 0x3F) << 6) |
                                             (in[i + 2] & 0x3F));
        } else {
            // Example: F0 9F 98 80 gives 0x1F600; less 0x10000 that is 0xF600, whose top bits 0x3D
            // give D83D and low ten bits 0x200 give DE00. ClassifyLead's bounds keep the value in
            // 0x10000..0x10FFFF, so the subtraction cannot wrap.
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

std::size_t ToUtf8Strict(std::u16string_view text, std::string &out) {
    // First pass: find the length, and any unpaired surrogate before a byte is written.
    std::size_t length = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (i + kUnitsPerWord <= text.size() && IsAsciiUnits(text.data() + i)) {
            length += kUnitsPerWord;
            // The loop's own increment adds the last unit of the word.
            i += kUnitsPerWord - 1;
            continue;
        }
        const char16_t unit = text[i];
        if (unit < 0x80) {
            length += 1;
        } else if (unit < 0x800) {
            length += 2;
        } else if (IsHighSurrogate(unit) && i + 1 < text.size() && IsLowSurrogate(text[i + 1])) {
            length += 4;
            ++i;
        } else if (IsHighSurrogate(unit) || IsLowSurrogate(unit)) {
            out.clear();
            return i;
        } else {
            length += 3;
        }
    }
    // The second pass writes through a bare pointer with no bounds check, so its branches must
    // produce exactly the byte counts added up above. Change both passes together.
    out.resize(length);
    auto *write = reinterpret_cast<unsigned char *>(out.data());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (i + kUnitsPerWord <= text.size() && IsAsciiUnits(text.data() + i)) {
            for (std::size_t k = 0; k < kUnitsPerWord; ++k)
                write[k] = static_cast<unsigned char>(text[i + k]);
            write += kUnitsPerWord;
            i += kUnitsPerWord - 1;
            continue;
        }
        const char32_t unit = text[i];
        if (unit < 0x80) {
            *write++ = static_cast<unsigned char>(unit);
        } else if (unit < 0x800) {
            *write++ = static_cast<unsigned char>(0xC0 | (unit >> 6));
            *write++ = static_cast<unsigned char>(0x80 | (unit & 0x3F));
        } else if (IsHighSurrogate(unit)) {
            // No check for the low surrogate is needed, as the first pass has already returned on
            // any unpaired one. The increment inside the expression moves on to it.
            const char32_t code = 0x10000 + ((unit - 0xD800) << 10) + (text[++i] - 0xDC00);
            *write++ = static_cast<unsigned char>(0xF0 | (code >> 18));
            *write++ = static_cast<unsigned char>(0x80 | ((code >> 12) & 0x3F));
            *write++ = static_cast<unsigned char>(0x80 | ((code >> 6) & 0x3F));
            *write++ = static_cast<unsigned char>(0x80 | (code & 0x3F));
        } else {
            *write++ = static_cast<unsigned char>(0xE0 | (unit >> 12));
            *write++ = static_cast<unsigned char>(0x80 | ((unit >> 6) & 0x3F));
            *write++ = static_cast<unsigned char>(0x80 | (unit & 0x3F));
        }
    }
    return kAllConverted;
}

// Builds each unit low byte first, whatever the machine's own order: B1 03 gives U+03B1. An odd
// last byte is dropped, and a byte order mark stays in the text as U+FEFF.
std::u16string FromUtf16LeBytes(std::string_view bytes) {
    const auto *in = reinterpret_cast<const unsigned char *>(bytes.data());
    std::u16string text(bytes.size() / 2, u'\0');
    for (std::size_t i = 0; i < text.size(); ++i)
        text[i] = static_cast<char16_t>(in[2 * i] | (in[2 * i + 1] << 8));
    return text;
}

// Adds no byte order mark; a caller that wants one must have U+FEFF in `text`.
std::string ToUtf16LeBytes(std::u16string_view text) {
    std::string bytes(text.size() * 2, '\0');
    auto *out = reinterpret_cast<unsigned char *>(bytes.data());
    for (std::size_t i = 0; i < text.size(); ++i) {
        out[2 * i] = static_cast<unsigned char>(text[i] & 0xFF);
        out[2 * i + 1] = static_cast<unsigned char>(text[i] >> 8);
    }
    return bytes;
}
