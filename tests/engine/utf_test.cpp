#include "utf/utf.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

using namespace std::string_literals;

namespace {

std::string Hex(std::string_view bytes) {
    std::string text;
    for (const char byte : bytes) {
        char digits[4];
        std::snprintf(digits, sizeof digits, "%02X ", static_cast<unsigned char>(byte));
        text += digits;
    }
    return text;
}

// Plain encoders written from the definitions of UTF-8 and UTF-16, as the oracle.
std::string ReferenceUtf8(char32_t code) {
    if (code < 0x80) return std::string(1, static_cast<char>(code));
    std::string bytes;
    int continuations = code < 0x800 ? 1 : code < 0x10000 ? 2 : 3;
    const unsigned leadMarks[] = {0, 0xC0, 0xE0, 0xF0};
    bytes += static_cast<char>(leadMarks[continuations] | (code >> (6 * continuations)));
    while (continuations-- > 0)
        bytes += static_cast<char>(0x80 | ((code >> (6 * continuations)) & 0x3F));
    return bytes;
}

std::u16string ReferenceUtf16(char32_t code) {
    if (code < 0x10000) return std::u16string(1, static_cast<char16_t>(code));
    return {static_cast<char16_t>(0xD800 + ((code - 0x10000) >> 10)),
            static_cast<char16_t>(0xDC00 + ((code - 0x10000) & 0x3FF))};
}

bool IsScalarValue(char32_t code) {
    return code <= 0x10FFFF && (code < 0xD800 || code > 0xDFFF);
}

// A byte string is one UTF-8 character exactly when it is the encoding of some scalar value.
std::optional<char32_t> ReferenceDecodeOne(std::string_view bytes) {
    const auto lead = static_cast<unsigned char>(bytes[0]);
    char32_t code = lead;
    if (bytes.size() > 1) {
        code = lead & (0x7F >> bytes.size());
        for (std::size_t i = 1; i < bytes.size(); ++i)
            code = (code << 6) | (static_cast<unsigned char>(bytes[i]) & 0x3F);
    }
    if (!IsScalarValue(code) || ReferenceUtf8(code) != bytes) return std::nullopt;
    return code;
}

struct ReferenceResult {
    std::size_t badOffset = kAllConverted;
    std::u16string text;
};

// Reads one character after the other, trying every length; the first place where no length
// gives a character is the offset to report.
ReferenceResult ReferenceToUtf16(std::string_view bytes) {
    ReferenceResult result;
    std::size_t i = 0;
    while (i < bytes.size()) {
        std::optional<char32_t> code;
        std::size_t length = 1;
        for (; length <= 4 && i + length <= bytes.size() && !code; ++length)
            code = ReferenceDecodeOne(bytes.substr(i, length));
        if (!code) return {i, u""};
        result.text += ReferenceUtf16(*code);
        i += length - 1;
    }
    return result;
}

struct Utf8Row {
    const char *name;
    std::string bytes;
    std::size_t badOffset;
    std::u16string text;
};

const Utf8Row kUtf8Rows[] = {
    {"Empty", "", kAllConverted, u""},
    {"AsciiLongerThanAWord", "Hello, world! 0123456789", kAllConverted,
     u"Hello, world! 0123456789"},
    {"EveryLength", "A\xCE\xA9\xE2\x82\xAC\xF0\x9F\x98\x80", kAllConverted, u"AΩ€😀"},
    {"LengthBoundaries",
     "\x7F\xC2\x80\xDF\xBF\xE0\xA0\x80\xEF\xBF\xBF\xF0\x90\x80\x80\xF4\x8F\xBF\xBF", kAllConverted,
     u"\u007F\u0080\u07FF\u0800\uFFFF\U00010000\U0010FFFF"},
    {"ByteOrderMarkIsACharacter", "\xEF\xBB\xBFx", kAllConverted, u"\uFEFFx"},
    {"NulAndLineBreaksKept", "a\0\r\nb"s, kAllConverted, u"a\0\r\nb"s},
    {"NoncharactersAccepted", "\xEF\xBF\xBE\xEF\xB7\x90", kAllConverted, u"\uFFFE\uFDD0"},
    // Each failure row names the offset at which the first ill-formed sequence starts.
    {"StrayContinuationFirst", "\x80", 0, u""},
    {"StrayContinuationAfterAscii", "abc\xBF", 3, u""},
    {"StrayContinuationAfterCharacter", "\xCE\xA9\xA9", 2, u""},
    {"OverlongSlash", "\xC0\xAF", 0, u""},
    {"OverlongC1", "x\xC1\xBF", 1, u""},
    {"OverlongThreeBytes", "x\xE0\x80\xAF", 1, u""},
    {"OverlongThreeBytesHighest", "\xE0\x9F\xBF", 0, u""},
    {"OverlongFourBytes", "\xF0\x80\x80\xAF", 0, u""},
    {"OverlongFourBytesHighest", "\xF0\x8F\xBF\xBF", 0, u""},
    {"EncodedHighSurrogate", "ok\xED\xA0\x80", 2, u""},
    {"EncodedLowSurrogate", "\xED\xBF\xBF", 0, u""},
    {"EncodedSurrogatePair", "\xED\xA0\xBD\xED\xB8\x80", 0, u""},
    {"AboveLargestScalar", "\xF4\x90\x80\x80", 0, u""},
    {"LeadF5", "\xF5\x80\x80\x80", 0, u""},
    {"FiveByteForm", "\xF8\x88\x80\x80\x80", 0, u""},
    {"ByteFF", "a\xFF", 1, u""},
    {"TruncatedTwoAtEnd", "ab\xCE", 2, u""},
    {"TruncatedThreeAtEnd", "ab\xE2\x82", 2, u""},
    {"TruncatedFourAtEnd", "\xF0\x9F\x98", 0, u""},
    {"TruncatedBeforeAscii",
     "\xCE"
     "A",
     0, u""},
    {"TruncatedThreeBeforeAscii",
     "\xCE\xA9\xE2\x82"
     "A",
     2, u""},
    {"TruncatedBeforeWholeCharacter", "\xF0\x9F\x98\xF0\x9F\x98\x80", 0, u""},
    {"LeadAfterLead", "\xC3\xC3\xA9", 0, u""},
    {"BadByteAfterTwoAsciiWords", "0123456789abcdef\xFF", 16, u""},
    {"BadByteRightAfterAsciiWord", "01234567\x80", 8, u""},
    {"BadByteAfterGreek", "\xCE\xA9\xCE\xA9\xCE\xA9\xCE\xA9\xC3", 8, u""},
    // Long ASCII runs go by whole words; what ends one must still be looked at.
    {"GreekAfterLongAsciiRun", std::string(40, 'a') + "\xCE\xA9", kAllConverted,
     std::u16string(40, u'a') + u"Ω"},
    {"BadByteAfterLongAsciiRun", std::string(33, 'a') + "\xCE\xCE", 33, u""},
};

void PrintTo(const Utf8Row &row, std::ostream *out) {
    *out << row.name;
}

class ToUtf16StrictTable : public testing::TestWithParam<Utf8Row> {};

TEST_P(ToUtf16StrictTable, GivesTextOrFirstBadOffset) {
    const Utf8Row &row = GetParam();
    std::u16string out = u"previous";
    EXPECT_EQ(ToUtf16Strict(row.bytes, out), row.badOffset);
    EXPECT_EQ(out, row.text);
    EXPECT_EQ(FindInvalidUtf8(row.bytes), row.badOffset);
    if (row.badOffset == kAllConverted) {
        std::string back;
        EXPECT_EQ(ToUtf8Strict(out, back), kAllConverted);
        EXPECT_EQ(back, row.bytes) << "valid UTF-8 comes back byte for byte";
    }
}

INSTANTIATE_TEST_SUITE_P(Rules, ToUtf16StrictTable, testing::ValuesIn(kUtf8Rows),
                         [](const auto &info) { return std::string(info.param.name); });

struct Utf16Row {
    const char *name;
    std::u16string text;
    std::size_t badOffset;
    std::string bytes;
};

const Utf16Row kUtf16Rows[] = {
    {"Empty", u"", kAllConverted, ""},
    {"PairIsOneCharacter", u"Ω\xD83D\xDE00", kAllConverted, "\xCE\xA9\xF0\x9F\x98\x80"},
    {"NulAndByteOrderMark", u"\0\uFEFF"s, kAllConverted, "\0\xEF\xBB\xBF"s},
    // An unpaired surrogate has no UTF-8 form; the offset counts code units.
    {"LoneHighAtEnd", u"ab\xD800", 2, ""},
    {"LoneLowFirst", u"\xDC00z", 0, ""},
    {"ReversedPair", u"\xDE00\xD83D", 0, ""},
    {"HighBeforeHigh", u"\xD83D\xD83D\xDE00", 0, ""},
    {"LowAfterPair", u"x\xD83D\xDE00\xDE00", 3, ""},
};

void PrintTo(const Utf16Row &row, std::ostream *out) {
    *out << row.name;
}

class ToUtf8StrictTable : public testing::TestWithParam<Utf16Row> {};

TEST_P(ToUtf8StrictTable, GivesBytesOrFirstUnpairedSurrogate) {
    const Utf16Row &row = GetParam();
    std::string out = "previous";
    EXPECT_EQ(ToUtf8Strict(row.text, out), row.badOffset);
    EXPECT_EQ(out, row.bytes);
    // Into room of exactly three bytes a unit: the same bytes, or those before the fault.
    std::vector<char> room(3 * row.text.size());
    char *end = nullptr;
    EXPECT_EQ(ToUtf8Strict(row.text, room.data(), end), row.badOffset);
    if (row.badOffset == kAllConverted) {
        EXPECT_EQ(std::string(room.data(), end), row.bytes);
    }
}

INSTANTIATE_TEST_SUITE_P(Rules, ToUtf8StrictTable, testing::ValuesIn(kUtf16Rows),
                         [](const auto &info) { return std::string(info.param.name); });

void ExpectSameAsReference(const std::string &bytes) {
    const ReferenceResult expected = ReferenceToUtf16(bytes);
    std::u16string out;
    ASSERT_EQ(ToUtf16Strict(bytes, out), expected.badOffset) << Hex(bytes);
    ASSERT_EQ(out, expected.text) << Hex(bytes);
    ASSERT_EQ(FindInvalidUtf8(bytes), expected.badOffset) << Hex(bytes);
    // The same bytes between Greek and ASCII, where the check goes by whole blocks: 31 bytes
    // before them, so that they straddle the first block's end.
    static const std::string before = "\xCE\xB1\xCE\xB2\xCE\xB3\xCE\xB4\xCE\xB5\xCE\xB6"
                                      "\xCE\xB7\xCE\xB8\xCE\xB9\xCE\xBA\xCE\xBB\xCE\xBC"
                                      "\xCE\xBD\xCE\xBE\xCE\xBF ";
    static const std::string after(40, 'a');
    ASSERT_EQ(FindInvalidUtf8(before + bytes + after), expected.badOffset == kAllConverted
                                                           ? kAllConverted
                                                           : before.size() + expected.badOffset)
        << Hex(bytes) << " between Greek and ASCII";
}

// Every string of one or two bytes.
TEST(ToUtf16Strict, EveryOneAndTwoByteString) {
    for (int first = 0; first < 256; ++first) {
        ExpectSameAsReference(std::string(1, static_cast<char>(first)));
        for (int second = 0; second < 256; ++second)
            ExpectSameAsReference({static_cast<char>(first), static_cast<char>(second)});
    }
}

// Every lead byte with every second byte, completed by continuation bytes: the second byte
// is where overlongs, encoded surrogates and values above U+10FFFF show.
TEST(ToUtf16Strict, EveryLeadWithEverySecondByte) {
    for (int lead = 0; lead < 256; ++lead)
        for (int second = 0; second < 256; ++second)
            ExpectSameAsReference(
                {static_cast<char>(lead), static_cast<char>(second), '\x80', '\xBF'});
}

// Every three-byte string that starts with a three-byte lead, and every four-byte string that
// starts with a four-byte lead up to F4, with its last byte a continuation or not.
TEST(ToUtf16Strict, EveryThreeAndFourByteSequence) {
    for (int lead = 0xE0; lead <= 0xEF; ++lead)
        for (int second = 0; second < 256; ++second)
            for (int third = 0; third < 256; ++third)
                ExpectSameAsReference(
                    {static_cast<char>(lead), static_cast<char>(second), static_cast<char>(third)});
    for (int lead = 0xF0; lead <= 0xF4; ++lead)
        for (int second = 0; second < 256; ++second)
            for (int third = 0; third < 256; ++third)
                for (const char fourth : {'\x7F', '\x80', '\xBF', '\xC0'})
                    ExpectSameAsReference({static_cast<char>(lead), static_cast<char>(second),
                                           static_cast<char>(third), fourth});
}

// Every scalar value, in one text, both ways.
TEST(StrictTranscoding, EveryScalarValueRoundTrips) {
    std::string utf8;
    std::u16string utf16;
    for (char32_t code = 0; code <= 0x10FFFF; ++code) {
        if (!IsScalarValue(code)) continue;
        utf8 += ReferenceUtf8(code);
        utf16 += ReferenceUtf16(code);
    }
    std::u16string decoded;
    ASSERT_EQ(FindInvalidUtf8(utf8), kAllConverted);
    ASSERT_EQ(ToUtf16Strict(utf8, decoded), kAllConverted);
    const auto firstDifference = [](const auto &a, const auto &b) {
        std::size_t i = 0;
        while (i < a.size() && i < b.size() && a[i] == b[i])
            ++i;
        return i;
    };
    EXPECT_EQ(decoded.size(), utf16.size());
    EXPECT_TRUE(decoded == utf16) << "first difference at unit " << firstDifference(decoded, utf16);
    std::string encoded;
    ASSERT_EQ(ToUtf8Strict(utf16, encoded), kAllConverted);
    EXPECT_EQ(encoded.size(), utf8.size());
    EXPECT_TRUE(encoded == utf8) << "first difference at byte " << firstDifference(encoded, utf8);
}

// Every code unit alone: a surrogate is refused at offset 0, anything else is its character.
TEST(ToUtf8Strict, EveryCodeUnitAlone) {
    for (char32_t unit = 0; unit <= 0xFFFF; ++unit) {
        std::string out;
        const std::size_t result =
            ToUtf8Strict(std::u16string(1, static_cast<char16_t>(unit)), out);
        if (unit >= 0xD800 && unit <= 0xDFFF) {
            ASSERT_EQ(result, 0U) << std::hex << static_cast<unsigned>(unit);
            ASSERT_EQ(out, "");
        } else {
            ASSERT_EQ(result, kAllConverted) << std::hex << static_cast<unsigned>(unit);
            ASSERT_EQ(out, ReferenceUtf8(unit)) << std::hex << static_cast<unsigned>(unit);
        }
    }
}

// Every code unit through UTF-16LE bytes and back, low byte first.
TEST(Utf16LeBytes, EveryCodeUnitRoundTrips) {
    std::u16string text;
    for (char32_t unit = 0; unit <= 0xFFFF; ++unit)
        text += static_cast<char16_t>(unit);
    const std::string bytes = ToUtf16LeBytes(text);
    ASSERT_EQ(bytes.size(), 2 * text.size());
    EXPECT_EQ(bytes.substr(2 * 0xD83D, 2), "\x3D\xD8");
    EXPECT_EQ(bytes.substr(2 * 0xFEFF, 2), "\xFF\xFE");
    EXPECT_TRUE(FromUtf16LeBytes(bytes) == text);
}

} // namespace
