#include "convert/entities.h"
#include "utf/utf.h"

#include <gtest/gtest.h>

#include <array>
#include <set>
#include <string>
#include <string_view>
#include <vector>

using namespace std::string_literals;

namespace {

struct EncodeRow {
    const char *name;
    std::u16string input;
    std::u16string expected;
};

void PrintTo(const EncodeRow &row, std::ostream *out) {
    *out << row.name;
}

const EncodeRow kEncodeRows[] = {
    {"EmptyStaysEmpty", u"", u""},
    {"WordsAndSpace", u"Η ζωή", u"&#919; &#950;&#969;&#942;"},
    {"PunctuationCopied", u"Καλημέρα!", u"&#922;&#945;&#955;&#951;&#956;&#941;&#961;&#945;!"},
    {"EverySigmaForm", u"ς σ Σ", u"&#962; &#963; &#931;"},
    {"TonosSignAlone", u"΄", u"&#900;"},
    {"DialytikaLettersAreNotMembers", u"ϊ ΐ ΰ ϋ", u"ϊ ΐ ΰ ϋ"},
    {"ExistingReferenceNotEncodedAgain", u"&#919;", u"&#919;"},
    {"LatinCopied", u"abc", u"abc"},
    {"MarkupCopied", u"<p class=\"x\">&amp; 1 < 2</p>", u"<p class=\"x\">&amp; 1 < 2</p>"},
    {"LineBreaksKept", u"Α\r\nβ\nγ\r", u"&#913;\r\n&#946;\n&#947;\r"},
    {"TabsAndCyrillicCopied", u"\tЖ\tω", u"\tЖ\t&#969;"},
    // A vowel with a combining accent is two units: only the plain letter is a member.
    {"CombiningAccentFollowsLetter", u"α\u0301", u"&#945;\u0301"},
    {"MicroSignIsNotMu", u"\u00B5μ", u"\u00B5&#956;"},
    {"PolytonicLettersUntouched", u"\u1F00\u1FF6", u"\u1F00\u1FF6"},
    {"AstralCharacterPassesIntact", u"\U0001F600ω\U0001D6C0", u"\U0001F600&#969;\U0001D6C0"},
    {"LoneSurrogatesPassUnchanged", u"\xD800α\xDC00"s, u"\xD800&#945;\xDC00"s},
    {"NulPassesUnchanged", u"\0Ω\0"s, u"\0&#937;\0"s},
    {"ByteOrderMarkIsOrdinary", u"\uFEFFΑ", u"\uFEFF&#913;"},
};

class EncodeEntitiesTable : public testing::TestWithParam<EncodeRow> {};

TEST_P(EncodeEntitiesTable, GivesExpectedText) {
    EXPECT_EQ(EncodeEntities(GetParam().input), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Rules, EncodeEntitiesTable, testing::ValuesIn(kEncodeRows),
                         [](const auto &info) { return std::string(info.param.name); });

// The members as listed letter by letter: capital, capital with tonos, small, small with
// tonos, and the tonos sign last.
constexpr std::array<char16_t, 64> kListedMembers = {
    0x0391, 0x0386, 0x03B1, 0x03AC, 0x0392, 0x03B2, 0x0393, 0x03B3, 0x0394, 0x03B4, 0x0395,
    0x0388, 0x03B5, 0x03AD, 0x0396, 0x03B6, 0x0397, 0x0389, 0x03B7, 0x03AE, 0x0398, 0x03B8,
    0x0399, 0x038A, 0x03B9, 0x03AF, 0x039A, 0x03BA, 0x039B, 0x03BB, 0x039C, 0x03BC, 0x039D,
    0x03BD, 0x039E, 0x03BE, 0x039F, 0x038C, 0x03BF, 0x03CC, 0x03A0, 0x03C0, 0x03A1, 0x03C1,
    0x03A3, 0x03C3, 0x03C2, 0x03A4, 0x03C4, 0x03A5, 0x038E, 0x03C5, 0x03CD, 0x03A6, 0x03C6,
    0x03A7, 0x03C7, 0x03A8, 0x03C8, 0x03A9, 0x038F, 0x03C9, 0x03CE, 0x0384,
};

TEST(GreekLetters, AreTheListedCodePointsInOrder) {
    ASSERT_EQ(GreekLetters.size(), kListedMembers.size());
    for (std::size_t i = 0; i < kListedMembers.size(); ++i)
        EXPECT_EQ(static_cast<int>(GreekLetters[i]), static_cast<int>(kListedMembers[i]))
            << "position " << i + 1;
}

// Every one of the 65,536 code units: a member becomes "&#" + its three decimal digits + ";",
// anything else comes out unchanged. Each unit is encoded alone, and all of them once more in
// one text, where they pass through whole blocks as well as the end of the text.
TEST(EncodeEntities, EveryCodeUnit) {
    const std::set<char16_t> members(kListedMembers.begin(), kListedMembers.end());
    ASSERT_EQ(members.size(), 64U);
    std::u16string everyUnit;
    std::u16string everyExpected;
    for (char32_t value = 0; value <= 0xFFFF; ++value) {
        const auto unit = static_cast<char16_t>(value);
        std::u16string expected(1, unit);
        if (members.contains(unit)) {
            expected = u"&#";
            for (const char digit : std::to_string(value))
                expected += static_cast<char16_t>(digit);
            expected += u";";
            ASSERT_EQ(expected.size(), 6U) << "U+" << std::hex << static_cast<unsigned>(value);
        }
        ASSERT_EQ(EncodeEntities(std::u16string(1, unit)), expected)
            << "U+" << std::hex << static_cast<unsigned>(value);
        ASSERT_EQ(EncodedLength(std::u16string(1, unit)), expected.size())
            << "U+" << std::hex << static_cast<unsigned>(value);
        everyUnit += unit;
        everyExpected += expected;
    }
    EXPECT_EQ(EncodeEntities(everyUnit), everyExpected);
    EXPECT_EQ(EncodedLength(everyUnit), everyExpected.size());
}

// A member at every position of a text several blocks long, among units just outside the
// members' range, ends up where it belongs.
TEST(EncodeEntities, MemberAtEveryPosition) {
    const std::u16string filler(100, u'\u0383');
    for (std::size_t position = 0; position < filler.size(); ++position) {
        std::u16string text = filler;
        text[position] = u'ω';
        const std::u16string expected =
            filler.substr(0, position) + u"&#969;" + filler.substr(position + 1);
        ASSERT_EQ(EncodeEntities(text), expected) << "position " << position;
    }
}

// The result is the input with each member widened by five units, everything else in place:
// checked on one text that holds every member between every kind of non-member.
TEST(EncodeEntities, KeepsOrderAndLengthAcrossMixedText) {
    std::u16string input;
    for (const char16_t member : GreekLetters) {
        input += member;
        input += u"x\r\n\xD83D\xDE00 ";
    }
    const std::u16string encoded = EncodeEntities(input);
    EXPECT_EQ(encoded.size(), input.size() + 5 * GreekLetters.size());
    EXPECT_EQ(encoded.substr(0, 12), u"&#913;x\r\n\xD83D\xDE00 ");
    EXPECT_EQ(encoded.substr(encoded.size() - 12), u"&#900;x\r\n\xD83D\xDE00 ");
}

std::string Utf8(std::u16string_view text) {
    std::string bytes;
    EXPECT_EQ(ToUtf8Strict(text, bytes), kAllConverted);
    return bytes;
}

std::string EncodeUtf8(std::string_view text) {
    std::string out = "previous";
    EncodeEntitiesUtf8(text, out);
    return out;
}

// The UTF-8 form gives the UTF-8 of what the UTF-16 form gives: for every character of the
// Basic Multilingual Plane and an astral one, each alone and all in one text.
TEST(EncodeEntitiesUtf8, AgreesWithUtf16FormOnEveryCharacter) {
    std::u16string everyCharacter;
    for (char32_t value = 0; value <= 0xFFFF; ++value) {
        if (IsHighSurrogate(value) || IsLowSurrogate(value)) continue;
        const std::u16string character(1, static_cast<char16_t>(value));
        ASSERT_EQ(EncodeUtf8(Utf8(character)), Utf8(EncodeEntities(character)))
            << "U+" << std::hex << static_cast<unsigned>(value);
        everyCharacter += character;
    }
    everyCharacter += u"\U0001F600";
    EXPECT_EQ(EncodeUtf8(Utf8(everyCharacter)), Utf8(EncodeEntities(everyCharacter)));
}

// Greek prose shifted by every offset against the 32-byte blocks and the 64-byte rounds of
// the bulk, so that a two-byte letter straddles every edge, long enough for several rounds and
// for the short end the bulk leaves.
TEST(EncodeEntitiesUtf8, AgreesWithUtf16FormAcrossBlockEdges) {
    const std::u16string prose = u"Καλημέρα κόσμε, ΐ ϊ ά·\r\n";
    for (std::size_t shift = 0; shift < 70; ++shift) {
        std::u16string text(shift, u'x');
        for (int copy = 0; copy < 8; ++copy)
            text += prose;
        ASSERT_EQ(EncodeUtf8(Utf8(text)), Utf8(EncodeEntities(text))) << "shift " << shift;
    }
    EXPECT_EQ(EncodeUtf8(""), "");
}

struct UncheckedBytesRow {
    const char *name;
    std::string input;
    std::string expected;
};

void PrintTo(const UncheckedBytesRow &row, std::ostream *out) {
    *out << row.name;
}

// Bytes that never passed a check: each two-byte form of a member still becomes its
// reference and every other byte is copied once.
const UncheckedBytesRow kUncheckedBytesRows[] = {
    {"LeadAtEndOfText", "\xCE\xA9\xCE", "&#937;\xCE"},
    {"LeadBeforeAscii",
     "\xCE"
     "A\xCF",
     "\xCE"
     "A\xCF"},
    {"LeadBeforeLead", "\xCE\xCE\xA9", "\xCE&#937;"},
    {"ContinuationRunAroundMember", "\x80\x80\xCE\x91\x80\x80\x80\x80",
     "\x80\x80&#913;\x80\x80\x80\x80"},
    {"MemberInsideBrokenSequence", "\xE2\xCE\x91\xF0\x9F", "\xE2&#913;\xF0\x9F"},
    {"OverlongAndNeverUsedBytes", "\xC0\x80\xFF\xFE\xCE\x80", "\xC0\x80\xFF\xFE\xCE\x80"},
};

class EncodeUncheckedBytes : public testing::TestWithParam<UncheckedBytesRow> {};

// Every row at every offset against the 32-byte blocks and the 64-byte rounds, alone and
// many times over (each copy after an "x", so that copies cannot join), from a buffer of
// exactly its size, so that a read past the text or a step over its end shows under the
// sanitizers.
TEST_P(EncodeUncheckedBytes, CopiesWhatIsNoMember) {
    for (std::size_t shift = 0; shift < 140; ++shift) {
        const int copies = shift < 70 ? 1 : 40;
        std::string text(shift % 70, 'x');
        std::string expected = text;
        for (int copy = 0; copy < copies; ++copy) {
            text += "x" + GetParam().input;
            expected += "x" + GetParam().expected;
        }
        const std::vector<char> exact(text.begin(), text.end());
        std::string out;
        EncodeEntitiesUtf8(std::string_view(exact.data(), exact.size()), out);
        ASSERT_EQ(out, expected) << "shift " << shift;
        // Into room of the caller's own, exactly as large as promised.
        std::vector<char> room(EncodedUtf8Room(exact.size()));
        char *const end =
            EncodeEntitiesUtf8(std::string_view(exact.data(), exact.size()), room.data());
        ASSERT_EQ(std::string(room.data(), end), out) << "shift " << shift;
    }
}

INSTANTIATE_TEST_SUITE_P(Bytes, EncodeUncheckedBytes, testing::ValuesIn(kUncheckedBytesRows),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace
