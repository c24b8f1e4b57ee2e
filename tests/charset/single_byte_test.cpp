/*
 * Checks SingleByteCharset, which turns bytes into code points and back for one single-byte
 * encoding. One group of tests builds it from an encoding alone and checks the mapping itself: all
 * 256 bytes forwards, and the whole Basic Multilingual Plane backwards. Another builds it from
 * what GetEncoding returns for a label, so that the label's writable bytes limit what Encode
 * gives. The charset table has to list the encodings in the order of the enumeration, which a test
 * of its own enforces.
 */
#include "charset/encoding.h"
#include "charset/single_byte.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {

using enum Encoding;

// Each single-byte encoding with the bytes of 0x80 to 0xFF that its index leaves unmapped and
// a few bytes whose code points tell it from its neighbours.
struct CharsetRow {
    Encoding encoding;
    // Holds only bytes without any code point. Bytes that decode to a C1 control, such as 0x81 in
    // windows-1252, are mapped and do not belong here.
    std::vector<unsigned char> unmapped;
    // A sample and not the full index: a wrong code point at a byte that is not listed can still
    // pass.
    std::vector<std::pair<unsigned char, char16_t>> some;
};

void PrintTo(const CharsetRow &row, std::ostream *out) {
    *out << EncodingName(row.encoding);
}

// ISO-8859-8 and ISO-8859-8-I leave the same bytes unmapped, so their rows share this list of 36:
// 0xA1, the 32 from 0xBF to 0xDE, and three at the end. It must be defined before kCharsetRows,
// whose rows copy it while the file's globals are initialised in order.
const std::vector<unsigned char> kIso8859_8Unmapped = [] {
    std::vector<unsigned char> bytes{0xA1};
    for (int byte = 0xBF; byte <= 0xDE; ++byte)
        bytes.push_back(static_cast<unsigned char>(byte));
    bytes.insert(bytes.end(), {0xFB, 0xFC, 0xFF});
    return bytes;
}();

// Rows follow the order of the enumeration; TheTableCoversEveryOne fails if one is missing,
// repeated or out of place. The samples are chosen where related charsets part: Ά is 0xB6 in
// ISO-8859-7 but 0xA2 in windows-1253, where 0xB6 is the pilcrow.
const CharsetRow kCharsetRows[] = {
    {Ibm866, {}, {{0x80, u'А'}, {0xF0, u'Ё'}, {0xFF, u'\u00A0'}}},
    {Iso8859_2, {}, {{0xA1, u'Ą'}, {0xE8, u'č'}, {0x80, u'\u0080'}}},
    {Iso8859_3, {0xA5, 0xAE, 0xBE, 0xC3, 0xD0, 0xE3, 0xF0}, {{0xA1, u'Ħ'}, {0xFE, u'ŝ'}}},
    {Iso8859_4, {}, {{0xA1, u'Ą'}, {0xA2, u'ĸ'}}},
    {Iso8859_5, {}, {{0xB0, u'А'}, {0xF0, u'№'}}},
    {Iso8859_6,
     {0xA1, 0xA2, 0xA3, 0xA5, 0xA6, 0xA7, 0xA8, 0xA9, 0xAA, 0xAB, 0xAE, 0xAF, 0xB0, 0xB1, 0xB2,
      0xB3, 0xB4, 0xB5, 0xB6, 0xB7, 0xB8, 0xB9, 0xBA, 0xBC, 0xBD, 0xBE, 0xC0, 0xDB, 0xDC, 0xDD,
      0xDE, 0xDF, 0xF3, 0xF4, 0xF5, 0xF6, 0xF7, 0xF8, 0xF9, 0xFA, 0xFB, 0xFC, 0xFD, 0xFE, 0xFF},
     {{0xAC, u'،'}, {0xC7, u'ا'}}},
    // The two Greek charsets differ at 0xA1, 0xA2, 0xB5 and 0xB6, where a page's Ά moves.
    {Iso8859_7,
     {0xAE, 0xD2, 0xFF},
     {{0xA1, u'\u2018'},
      {0xA2, u'\u2019'},
      {0xA4, u'€'},
      {0xA5, u'₯'},
      {0xAA, u'ͺ'},
      {0xB5, u'\u0385'},
      {0xB6, u'Ά'},
      {0xC1, u'Α'},
      {0xFE, u'ώ'}}},
    {Iso8859_8, kIso8859_8Unmapped, {{0xE0, u'א'}, {0xFD, u'\u200E'}}},
    {Iso8859_8I, kIso8859_8Unmapped, {{0xE0, u'א'}, {0xFE, u'\u200F'}}},
    {Iso8859_10, {}, {{0xA1, u'Ą'}, {0xFF, u'ĸ'}}},
    {Iso8859_13, {}, {{0xA1, u'”'}, {0xFF, u'’'}}},
    {Iso8859_14, {}, {{0xA1, u'Ḃ'}, {0xFF, u'ÿ'}}},
    {Iso8859_15, {}, {{0xA4, u'€'}, {0xBD, u'œ'}}},
    {Iso8859_16, {}, {{0xA4, u'€'}, {0xAA, u'Ș'}}},
    {Koi8R, {}, {{0xC1, u'а'}, {0xA3, u'ё'}, {0xA4, u'╓'}}},
    {Koi8U, {}, {{0xA4, u'є'}, {0xAE, u'ў'}, {0xBE, u'Ў'}}},
    {Macintosh, {}, {{0x80, u'Ä'}, {0xDB, u'€'}, {0xF0, u'\uF8FF'}}},
    {Windows874, {0xDB, 0xDC, 0xDD, 0xDE, 0xFC, 0xFD, 0xFE, 0xFF}, {{0x80, u'€'}, {0xA1, u'ก'}}},
    {Windows1250, {}, {{0x8A, u'Š'}, {0xB9, u'ą'}}},
    {Windows1251, {}, {{0xC0, u'А'}, {0x88, u'€'}, {0x98, u'\u0098'}}},
    {Windows1252, {}, {{0x80, u'€'}, {0x81, u'\u0081'}, {0x96, u'–'}, {0xE9, u'é'}}},
    {Windows1253,
     {0xAA, 0xD2, 0xFF},
     {{0x80, u'€'},
      {0x81, u'\u0081'},
      {0xA1, u'\u0385'},
      {0xA2, u'Ά'},
      {0xB5, u'µ'},
      {0xB6, u'¶'},
      {0xC1, u'Α'},
      {0xFE, u'ώ'}}},
    {Windows1254, {}, {{0xD0, u'Ğ'}, {0xFD, u'ı'}}},
    {Windows1255,
     {0xD9, 0xDA, 0xDB, 0xDC, 0xDD, 0xDE, 0xDF, 0xFB, 0xFC, 0xFF},
     {{0xA4, u'₪'}, {0xCA, u'\u05BA'}, {0xE0, u'א'}}},
    {Windows1256, {}, {{0x81, u'پ'}, {0xC7, u'ا'}}},
    {Windows1257, {0xA1, 0xA5}, {{0xC0, u'Ą'}, {0x8D, u'¨'}}},
    {Windows1258, {}, {{0xC3, u'Ă'}, {0xDE, u'\u0303'}}},
    {XMacCyrillic, {}, {{0x80, u'А'}, {0xFF, u'€'}}},
};

class SingleByteTable : public testing::TestWithParam<CharsetRow> {};

// Every byte decodes as the index says, every mapped one encodes back to itself, and the
// unmapped ones are reported unmapped: a converter that reads a page through Decode and writes
// through Encode gives back every byte it can, and knows which it cannot.
TEST_P(SingleByteTable, DecodesAndEncodesEveryMappedByteBack) {
    const CharsetRow &row = GetParam();
    // Names only the encoding and leaves the writable bytes at their default. The round trip below
    // depends on that default letting every byte through, since 0x80 to 0x9F must encode back too.
    const SingleByteCharset charset({.encoding = row.encoding});
    for (const auto &[byte, codePoint] : row.some)
        EXPECT_EQ(charset.Decode(byte), codePoint) << "byte " << int{byte};
    for (int value = 0; value < 256; ++value) {
        const auto byte = static_cast<unsigned char>(value);
        const char16_t decoded = charset.Decode(byte);
        const bool unmapped =
            std::find(row.unmapped.begin(), row.unmapped.end(), byte) != row.unmapped.end();
        // All these encodings agree with ASCII in the lower half, so the rows list nothing below
        // 0x80 as unmapped.
        if (value < 0x80) {
            EXPECT_EQ(decoded, byte) << "ASCII byte " << value;
        } else if (unmapped) {
            EXPECT_EQ(decoded, SingleByteCharset::kUnmapped) << "byte " << value;
            // An unmapped byte has no code point to encode, so the round trip is skipped for it.
            continue;
        } else {
            EXPECT_NE(decoded, SingleByteCharset::kUnmapped) << "byte " << value;
            // An upper byte must not decode to an ASCII character, or that character would have
            // two bytes and Encode could return only one of them.
            EXPECT_GE(decoded, 0x80) << "byte " << value;
        }
        // Encode returns an optional; comparing it with a plain byte also fails when it is empty.
        EXPECT_EQ(charset.Encode(decoded), byte) << "byte " << value;
        // The table is indexed by the byte itself and must agree with Decode, for callers that
        // read it directly.
        EXPECT_EQ(charset.DecodeTable()[byte], decoded);
    }
}

INSTANTIATE_TEST_SUITE_P(Charsets, SingleByteTable, testing::ValuesIn(kCharsetRows),
                         [](const auto &info) {
                             std::string name(EncodingName(info.param.encoding));
                             // Encoding names contain hyphens, which GoogleTest does not take in a
                             // test's name: "ISO-8859-8-I" becomes "ISO88598I", still distinct
                             // from "ISO88598".
                             std::erase_if(name, [](char c) { return c == '-' || c == '_'; });
                             return name;
                         });

TEST(SingleByteCharsets, TheTableCoversEveryOne) {
    std::vector<Encoding> listed;
    for (const CharsetRow &row : kCharsetRows)
        listed.push_back(row.encoding);
    std::vector<Encoding> all;
    for (auto at = static_cast<int>(kFirstSingleByte); at <= static_cast<int>(kLastSingleByte);
         ++at)
        all.push_back(static_cast<Encoding>(at));
    // Vectors compare element by element, so this catches a missing row, a duplicate and a wrong
    // order alike.
    EXPECT_EQ(listed, all);
}

// A code point is held by at most one byte, so every code point of the Basic Multilingual
// Plane and a few beyond it either encode to the byte that decodes to it or not at all.
TEST(SingleByteCharsets, EncodeIsDecodeTurnedRound) {
    for (auto at = static_cast<int>(kFirstSingleByte); at <= static_cast<int>(kLastSingleByte);
         ++at) {
        const SingleByteCharset charset({.encoding = static_cast<Encoding>(at)});
        std::size_t held = 0;
        // Cut to 16 bits, these would look like valid input: 0x10000 and 0x110000 would become 0
        // and encode as NUL. Encode has to refuse them by their full value.
        for (char32_t point : {char32_t{0x10000}, char32_t{0x1F600}, char32_t{0x10FFFF},
                               char32_t{0x110000}, char32_t{0xFFFFFFFF}})
            EXPECT_EQ(charset.Encode(point), std::nullopt);
        // The counter is wider than 16 bits, as a char16_t could never exceed 0xFFFF and the loop
        // would not end.
        for (char32_t point = 0; point <= 0xFFFF; ++point) {
            const std::optional<unsigned char> byte = charset.Encode(point);
            if (!byte) continue;
            ++held;
            EXPECT_EQ(charset.Decode(*byte), point) << EncodingName(charset.encoding());
        }
        const auto mapped =
            std::count_if(charset.DecodeTable().begin(), charset.DecodeTable().end(),
                          [](char16_t point) { return point != SingleByteCharset::kUnmapped; });
        // Equal counts rule out what the loop cannot see. If two bytes held one code point, held
        // would fall short of mapped; if kUnmapped itself were encoded, held would be too high.
        // For windows-1253, with three unmapped bytes, both are 253.
        EXPECT_EQ(held, static_cast<std::size_t>(mapped)) << EncodingName(charset.encoding());
    }
}

struct WritableRow {
    const char *name;
    std::string_view label;
    char32_t codePoint;
    // Empty for two different reasons: the charset lacks the character, or it has a byte for it
    // that the label keeps back.
    std::optional<unsigned char> expected;
};

void PrintTo(const WritableRow &row, std::ostream *out) {
    *out << row.name;
}

// Rows come in pairs that change only the label. The trade mark sign gives 0x99 under
// "windows-1254" and nothing under "iso-8859-9", though both labels resolve to Windows1254.
const WritableRow kWritableRows[] = {
    {"EAcuteUnderWindows1252", "windows-1252", U'é', 0xE9},
    {"EuroUnderWindows1252", "windows-1252", U'€', 0x80},
    {"AlphaNotInWindows1252", "windows-1252", U'α', std::nullopt},
    {"EAcuteUnderLatin1", "latin1", U'é', 0xE9},
    // 0x80 is € to a browser, a C1 control to an ISO-8859-1 reader: kept back.
    {"EuroKeptBackUnderLatin1", "latin1", U'€', std::nullopt},
    {"EnDashKeptBackUnderIso8859_1", "iso-8859-1", U'–', std::nullopt},
    {"C1ControlKeptBackUnderLatin1", "latin1", U'\u0081', std::nullopt},
    {"NoBreakSpaceUnderLatin1", "latin1", U'\u00A0', 0xA0},
    {"AsciiUnderUsAscii", "us-ascii", U'a', 'a'},
    {"EAcuteKeptBackUnderUsAscii", "us-ascii", U'é', std::nullopt},
    {"EAcuteKeptBackUnderAscii", "ascii", U'é', std::nullopt},
    {"SCedillaUnderLatin5", "latin5", U'ş', 0xFE},
    {"TradeMarkKeptBackUnderIso8859_9", "iso-8859-9", U'™', std::nullopt},
    {"TradeMarkUnderWindows1254", "windows-1254", U'™', 0x99},
    {"EllipsisKeptBackUnderTis620", "tis-620", U'…', std::nullopt},
    {"KoKaiUnderTis620", "tis-620", U'ก', 0xA1},
    {"AlphaTonosUnderWindows1253", "windows-1253", U'Ά', 0xA2},
    {"AlphaTonosUnderIso8859_7", "iso-8859-7", U'Ά', 0xB6},
    {"PilcrowUnderWindows1253", "windows-1253", U'¶', 0xB6},
    {"PilcrowUnderIso8859_7", "iso-8859-7", U'¶', std::nullopt},
    {"MicroSignUnderWindows1253", "windows-1253", U'µ', 0xB5},
    {"MicroSignNotInIso8859_7", "iso-8859-7", U'µ', std::nullopt},
    {"RightQuoteUnderIso8859_7", "iso-8859-7", U'\u2019', 0xA2},
    {"DialytikaTonosUnderIso8859_7", "iso-8859-7", U'\u0385', 0xB5},
    {"DialytikaTonosUnderWindows1253", "windows-1253", U'\u0385', 0xA1},
    {"PolytonicNotInWindows1253", "windows-1253", U'ἀ', std::nullopt},
    {"AsciiNulIsItself", "windows-1253", U'\0', 0x00},
};

class SingleByteWritableTable : public testing::TestWithParam<WritableRow> {};

TEST_P(SingleByteWritableTable, EncodesWhatTheLabelLetsThrough) {
    const WritableRow &row = GetParam();
    const std::optional<LabelledEncoding> labelled = GetEncoding(row.label);
    // A misspelled label in a row stops the test here, before the dereference below.
    ASSERT_TRUE(labelled);
    // Passes on the whole labelled encoding, writable bytes included; giving the encoding alone
    // would lose the difference between "latin1" and "windows-1252".
    EXPECT_EQ(SingleByteCharset(*labelled).Encode(row.codePoint), row.expected);
}

INSTANTIATE_TEST_SUITE_P(Labels, SingleByteWritableTable, testing::ValuesIn(kWritableRows),
                         [](const auto &info) { return info.param.name; });

// The constructor throws for an encoding that is not single-byte, so no object without a 256-entry
// mapping can exist. One UTF and one multi-byte encoding stand for the other kinds.
TEST(SingleByteCharsets, RefuseAnEncodingOfAnotherKind) {
    EXPECT_THROW(SingleByteCharset({.encoding = Utf8}), std::invalid_argument);
    EXPECT_THROW(SingleByteCharset({.encoding = ShiftJis}), std::invalid_argument);
}

} // namespace
