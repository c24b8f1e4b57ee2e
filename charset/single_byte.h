#pragma once

#include "charset/encoding.h"

#include <array>
#include <cstdint>
#include <optional>

// One single-byte encoding of the standard, both ways: what a byte of a page stands for, and
// which byte stands for a character. Below 0x80 every one of them is ASCII; above, its index.
class SingleByteCharset {
public:
    // What Decode gives for a byte that the index maps to no code point.
    static constexpr char16_t kUnmapped = u'\uFFFF';

    // Below 0x80 each byte is itself; decode[b] is what byte b stands for, or kUnmapped.
    // encodeFrom holds each mapped code point at or above U+0080 with its byte, in the order
    // of the code points; the rest of the 128 rows are {0xFFFF, 0} and come after them.
    struct Tables {
        struct Mapping {
            char16_t codePoint;
            unsigned char byte;
        };
        std::array<char16_t, 256> decode;
        std::array<Mapping, 128> encodeFrom;
    };

    // The charset of a single-byte encoding (IsSingleByte(labelled.encoding)), writing only
    // what labelled.writable lets through. Example: SingleByteCharset(*GetEncoding("greek")).
    explicit SingleByteCharset(LabelledEncoding labelled);

    Encoding encoding() const { return encoding_; }
    WritableBytes writable() const { return writable_; }

    // What a byte stands for, as a browser reads it under any label of the encoding: ASCII,
    // the index's code point, or kUnmapped. Example (windows-1253): 0xA2 -> U+0386 Ά,
    // 0xB6 -> U+00B6 ¶, 0xAA -> kUnmapped; (ISO-8859-7): 0xA2 -> U+2019, 0xB6 -> U+0386.
    char16_t Decode(unsigned char byte) const { return tables_->decode[byte]; }

    // The whole of Decode as one table of 256 code units, for loops that read a page.
    const std::array<char16_t, 256> &DecodeTable() const { return tables_->decode; }

    // The byte that stands for a code point and that the label lets be written, or
    // std::nullopt where the encoding cannot hold the code point or the label keeps that byte
    // back. Example (windows-1252 by "latin1"): U+00E9 -> 0xE9, U+20AC -> std::nullopt (its
    // byte 0x80 is a C1 control to an ISO-8859-1 reader), U+03B1 -> std::nullopt.
    std::optional<unsigned char> Encode(char32_t codePoint) const;

private:
    const Tables *tables_;
    Encoding encoding_;
    WritableBytes writable_;
};
