#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

// The encodings of the Encoding Standard, the one table of names and labels that browsers
// share, and how a page's label is resolved to one of them. The data is made from npm's
// text-encoding 0.7.0 by charset/generate_index_tables.py (docs/charset.md).

// Every encoding of the standard, in the order of its table.
enum class Encoding : std::uint8_t {
    Utf8,
    Ibm866,
    Iso8859_2,
    Iso8859_3,
    Iso8859_4,
    Iso8859_5,
    Iso8859_6,
    Iso8859_7,
    Iso8859_8,
    Iso8859_8I,
    Iso8859_10,
    Iso8859_13,
    Iso8859_14,
    Iso8859_15,
    Iso8859_16,
    Koi8R,
    Koi8U,
    Macintosh,
    Windows874,
    Windows1250,
    Windows1251,
    Windows1252,
    Windows1253,
    Windows1254,
    Windows1255,
    Windows1256,
    Windows1257,
    Windows1258,
    XMacCyrillic,
    Gbk,
    Gb18030,
    Big5,
    EucJp,
    Iso2022Jp,
    ShiftJis,
    EucKr,
    Replacement,
    Utf16Be,
    Utf16Le,
    XUserDefined,
};

// The single-byte encodings are Ibm866 to XMacCyrillic, in one run.
inline constexpr Encoding kFirstSingleByte = Encoding::Ibm866;
inline constexpr Encoding kLastSingleByte = Encoding::XMacCyrillic;
inline constexpr std::size_t kSingleByteEncodings =
    static_cast<std::size_t>(kLastSingleByte) - static_cast<std::size_t>(kFirstSingleByte) + 1;

// What a converter of pages can do with an encoding: read and write UTF-8, UTF-16 and the
// single-byte ones; the others it refuses, each for its own reason (a multi-byte legacy
// encoding, the replacement encoding that stands for a label no browser decodes, or
// x-user-defined, which gives bytes 0x80 to 0xFF private-use code points).
enum class EncodingKind : std::uint8_t {
    Utf8,
    Utf16Be,
    Utf16Le,
    SingleByte,
    MultiByte,
    Replacement,
    UserDefined,
};

// The encoding's name as the standard writes it. Example: Encoding::Windows1253 ->
// "windows-1253"; Encoding::ShiftJis -> "Shift_JIS".
std::string_view EncodingName(Encoding encoding);

EncodingKind KindOf(Encoding encoding);

constexpr bool IsSingleByte(Encoding encoding) {
    return encoding >= kFirstSingleByte && encoding <= kLastSingleByte;
}

// Which bytes a converter may write for a character under a label. A browser reads every
// byte by the label's encoding, but some labels mean less to other readers (a mail client, a
// database, iconv): "us-ascii" is ASCII alone to them, and "iso-8859-1" has C1 controls where
// windows-1252 has € and the curly quotes. A byte that is not Every here is one that means
// the same to both.
enum class WritableBytes : std::uint8_t {
    // Every byte that the encoding maps.
    Every,
    // Every byte but 0x80 to 0x9F: labels of ISO-8859-1, -9 and -11, which the standard reads
    // as windows-1252, -1254 and -874.
    NoC1Range,
    // 0x00 to 0x7F: labels of US-ASCII.
    AsciiOnly,
};

// Whether `byte` may be written under `writable`. Example: (NoC1Range, 0x80) -> false,
// (NoC1Range, 0xE9) -> true.
constexpr bool MayWrite(WritableBytes writable, unsigned char byte) {
    switch (writable) {
    case WritableBytes::Every:
        return true;
    case WritableBytes::NoC1Range:
        return byte < 0x80 || byte > 0x9F;
    case WritableBytes::AsciiOnly:
        return byte < 0x80;
    }
    return false;
}

// ASCII whitespace as labels and the prescan take it: tab, line feed, form feed, carriage
// return and space (a vertical tab is none). Example: '\f' -> true, '\v' -> false.
constexpr bool IsAsciiWhitespace(char byte) {
    return byte == '\t' || byte == '\n' || byte == '\f' || byte == '\r' || byte == ' ';
}

// What a label names: its encoding, and what may be written under the label.
struct LabelledEncoding {
    Encoding encoding = Encoding::Utf8;
    WritableBytes writable = WritableBytes::Every;

    friend bool operator==(const LabelledEncoding &, const LabelledEncoding &) = default;
};

// The encoding that a label names, as the standard resolves it: ASCII whitespace (tab, line
// feed, form feed, carriage return, space) trimmed from both ends, then matched without regard
// to ASCII case; std::nullopt for a label it does not know. Every label of every encoding is
// known, the refused ones (multi-byte, replacement, x-user-defined) included, so a caller can
// name what it refuses. Examples: " Latin1\t" -> {Windows1252, NoC1Range};
// "ISO-8859-9" -> {Windows1254, NoC1Range}; "elot_928" -> {Iso8859_7, Every};
// "sjis" -> {ShiftJis, Every}; "utf-7" -> std::nullopt.
std::optional<LabelledEncoding> GetEncoding(std::string_view label);
