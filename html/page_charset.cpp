/*
 * Converts between a page's bytes and code points, either as UTF-8 or through a single-byte table.
 * For UTF-8, IncompleteTail tells how many bytes at the end of a piece belong to a character that
 * is not complete, and FindInvalid where the text breaks the encoding. The writing methods return
 * the number of bytes written, with 0 for a character the charset cannot hold.
 */
#include "html/page_charset.h"

#include "utf/utf.h"

#include <algorithm>

namespace {

// The length of the sequence a lead byte begins; 0 for a byte that begins none.
std::size_t SequenceLength(unsigned char lead) {
    if (lead < 0x80) return 1;
    // 0xC0 and 0xC1 could begin only overlong forms, and a lead above 0xF4 would go past U+10FFFF.
    if (lead >= 0xC2 && lead <= 0xDF) return 2;
    if (lead >= 0xE0 && lead <= 0xEF) return 3;
    if (lead >= 0xF0 && lead <= 0xF4) return 4;
    return 0;
}

} // namespace

std::size_t Utf8PageCharset::IncompleteTail(std::string_view bytes) const {
    // The last character that has begun begins at the last byte that continues none, among
    // the last three; it is cut when it needs more bytes than stand after it.
    for (std::size_t back = 1; back <= 3 && back <= bytes.size(); ++back) {
        const auto byte = static_cast<unsigned char>(bytes[bytes.size() - back]);
        if (IsUtf8Continuation(byte)) continue;
        // Example: a tail of E2 82 stops at back = 2 with 3 bytes needed, which gives 2; E2 82 AC
        // is whole and gives 0.
        return SequenceLength(byte) > back ? back : 0;
    }
    return 0;
}

std::size_t Utf8PageCharset::FindInvalid(std::string_view bytes) const {
    const std::size_t bad = FindInvalidUtf8(bytes);
    return bad == kAllConverted ? kAllValid : bad;
}

DecodedCharacter Utf8PageCharset::DecodeLonger(const char *at, const char *end) {
    const auto lead = static_cast<unsigned char>(*at);
    const std::size_t length = SequenceLength(lead);
    if (length <= 1 || static_cast<std::size_t>(end - at) < length)
        return {length == 1 ? lead : kNoCharacter, 1};
    // The mask keeps the lead's own bits, 0x0F for three bytes. Example: E2 82 AC gives 0x2, then
    // 0x82, then 0x20AC.
    char32_t codePoint = lead & (0x7FU >> length);
    for (std::size_t i = 1; i < length; ++i)
        codePoint = (codePoint << 6) | (static_cast<unsigned char>(at[i]) & 0x3FU);
    return {codePoint, length};
}

std::size_t Utf8PageCharset::WriteOther(char32_t codePoint, char *out) {
    const auto byte = [](char32_t bits) { return static_cast<char>(bits); };
    if (codePoint < 0x80) {
        out[0] = byte(codePoint);
        return 1;
    }
    if (codePoint < 0x800) {
        out[0] = byte(0xC0 | (codePoint >> 6));
        out[1] = byte(0x80 | (codePoint & 0x3F));
        return 2;
    }
    if (IsHighSurrogate(codePoint) || IsLowSurrogate(codePoint)) return 0;
    if (codePoint < 0x10000) {
        out[0] = byte(0xE0 | (codePoint >> 12));
        out[1] = byte(0x80 | ((codePoint >> 6) & 0x3F));
        out[2] = byte(0x80 | (codePoint & 0x3F));
        return 3;
    }
    if (codePoint > 0x10FFFF) return 0;
    out[0] = byte(0xF0 | (codePoint >> 18));
    out[1] = byte(0x80 | ((codePoint >> 12) & 0x3F));
    out[2] = byte(0x80 | ((codePoint >> 6) & 0x3F));
    out[3] = byte(0x80 | (codePoint & 0x3F));
    return 4;
}

SingleBytePageCharset::SingleBytePageCharset(const Table &table)
    : table_(table) {
    // A 0 in the table marks a byte without a character. Index 0 stands for byte 0x80, as Write
    // handles ASCII without the table.
    for (std::size_t index = 0; index < table.size(); ++index)
        if (table[index] != 0)
            byCodePoint_[mapped_++] = {table[index], static_cast<unsigned char>(0x80 + index)};
    // Write's binary search needs this order. Where two bytes share a character, the lower byte
    // sorts first and is the one written.
    std::sort(byCodePoint_.begin(), byCodePoint_.begin() + static_cast<std::ptrdiff_t>(mapped_));
}

std::size_t SingleBytePageCharset::Write(char32_t codePoint, char *out) const {
    if (codePoint < 0x80) {
        out[0] = static_cast<char>(codePoint);
        return 1;
    }
    const auto *const end = byCodePoint_.begin() + static_cast<std::ptrdiff_t>(mapped_);
    const auto *found = std::lower_bound(byCodePoint_.begin(), end, codePoint,
                                         [](const std::pair<char32_t, unsigned char> &entry,
                                            char32_t wanted) { return entry.first < wanted; });
    if (found == end || found->first != codePoint) return 0;
    out[0] = static_cast<char>(found->second);
    return 1;
}
