/*
 * Checks which characters are turned into decimal references under three selections, and that the
 * encoders follow that choice. BecomesReference decides for one code point, given whether the
 * character before it became a reference; this one flag is the state carried through a text.
 * Tables fix its answers and the output of the encoders for a UTF-8 string, a caller's buffer and
 * UTF-16. Generated texts are then compared with a slow model built on BecomesReference. Finally
 * texts are cut in two, with PreviousBecameReference recovering the flag for the second piece.
 */
#include "convert/entities.h"
#include "convert/selection.h"
#include "utf/utf.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <random>
#include <string>
#include <string_view>
#include <vector>

using namespace std::string_literals;

namespace {

using enum ReferenceSelection;

struct BecomesRow {
    const char *name;
    ReferenceSelection selection;
    char32_t codePoint;
    // Changes the answer only for combining marks under AllGreek; rows that set it for other
    // characters or selections show that it is ignored there.
    bool previousBecame;
    bool expected;
};

void PrintTo(const BecomesRow &row, std::ostream *out) {
    *out << row.name;
}

// AllGreek takes the ranges U+0370 to U+03FF and U+1F00 to U+1FFF whole, unassigned code points
// included, and the marks U+0300 to U+036F only after a reference. U+036F touches the first range,
// so it is tried with both flag values. NonAscii starts at U+00A0, not U+0080: HTML reads a
// reference such as &#128; as the euro sign, so a C1 control written that way would come back as
// another character.
const BecomesRow kBecomesRows[] = {
    {"GreekLettersMember", GreekLettersOnly, U'α', false, true},
    {"GreekLettersLeaveDialytika", GreekLettersOnly, U'ϊ', false, false},
    {"GreekLettersLeaveCombiningMarks", GreekLettersOnly, U'\u0301', true, false},
    {"AllGreekDialytika", AllGreek, U'ϊ', false, true},
    {"AllGreekCapitalDialytika", AllGreek, U'Ϊ', false, true},
    {"AllGreekBlockStart", AllGreek, U'\u0370', false, true},
    {"AllGreekBlockEnd", AllGreek, U'\u03FF', false, true},
    {"AllGreekUnassignedInBlock", AllGreek, U'\u0378', false, true},
    {"AllGreekBeforeBlockIsMark", AllGreek, U'\u036F', false, false},
    {"AllGreekAfterBlock", AllGreek, U'\u0400', false, false},
    {"AllGreekExtendedStart", AllGreek, U'\u1F00', false, true},
    {"AllGreekExtendedEnd", AllGreek, U'\u1FFF', false, true},
    {"AllGreekUnassignedInExtended", AllGreek, U'\u1F16', false, true},
    {"AllGreekBeforeExtended", AllGreek, U'\u1EFF', false, false},
    {"AllGreekAfterExtended", AllGreek, U'\u2000', false, false},
    {"AllGreekMarkAfterReference", AllGreek, U'\u0301', true, true},
    {"AllGreekLastMarkAfterReference", AllGreek, U'\u036F', true, true},
    {"AllGreekFirstMarkAfterReference", AllGreek, U'\u0300', true, true},
    {"AllGreekMarkAfterRawStaysRaw", AllGreek, U'\u0301', false, false},
    {"AllGreekOtherMarksStayRaw", AllGreek, U'\u20D7', true, false},
    {"AllGreekMicroSign", AllGreek, U'µ', false, false},
    {"AllGreekLatin", AllGreek, U'e', true, false},
    {"NonAsciiLastAscii", NonAscii, U'\u007F', false, false},
    {"NonAsciiFirstC1StaysRaw", NonAscii, U'\u0080', false, false},
    {"NonAsciiLastC1StaysRaw", NonAscii, U'\u009F', false, false},
    {"NonAsciiNoBreakSpace", NonAscii, U'\u00A0', false, true},
    {"NonAsciiLineSeparator", NonAscii, U'\u2028', false, true},
    {"NonAsciiByteOrderMark", NonAscii, U'\uFEFF', false, true},
    {"NonAsciiLoneSurrogateValue", NonAscii, char32_t{0xD83D}, false, true},
    {"NonAsciiAstral", NonAscii, U'😀', false, true},
    {"NonAsciiLastCodePoint", NonAscii, char32_t{0x10FFFF}, false, true},
    {"NonAsciiNul", NonAscii, U'\0', true, false},
};

class BecomesReferenceTable : public testing::TestWithParam<BecomesRow> {};

// Tests the decision alone, without any encoder, so a failure here points to the rule and not to
// the loops that apply it.
TEST_P(BecomesReferenceTable, TakesItsSelection) {
    const BecomesRow &row = GetParam();
    EXPECT_EQ(BecomesReference(row.selection, row.codePoint, row.previousBecame), row.expected);
}

INSTANTIATE_TEST_SUITE_P(Rules, BecomesReferenceTable, testing::ValuesIn(kBecomesRows),
                         [](const auto &info) { return info.param.name; });

// The window's selection is EncodeEntities' own, for every code unit.
TEST(BecomesReference, GreekLettersAreTheWindowsMembers) {
    for (char32_t unit = 0; unit <= 0xFFFF; ++unit) {
        // The search returns npos for a unit outside the set, so membership comes from the
        // constant itself and follows any change to it.
        const bool member =
            ::GreekLetters.find(static_cast<char16_t>(unit)) != std::u16string::npos;
        // The number is cast for the message because C++20 streams refuse to print a char32_t.
        ASSERT_EQ(BecomesReference(GreekLettersOnly, unit, false), member)
            << static_cast<std::uint32_t>(unit);
        // Repeated with the flag set: this selection has no rule for marks, so what came before
        // must not matter.
        ASSERT_EQ(BecomesReference(GreekLettersOnly, unit, true), member)
            << static_cast<std::uint32_t>(unit);
    }
}

// The encoder test has an EncodeRow and a kEncodeRows too; the unnamed namespaces keep them apart
// when both are linked into one program.
struct EncodeRow {
    const char *name;
    ReferenceSelection selection;
    // Holds raw bytes, which need not be valid UTF-8 and may include NUL; a row with an embedded
    // NUL needs the s suffix to keep its full length.
    std::string input;
    std::string expected;
    // Tells the encoder how the character before the text ended up; false suits a text that starts
    // fresh, so only rows opening with a mark need to set it.
    bool previousBecame = false;
};

void PrintTo(const EncodeRow &row, std::ostream *out) {
    *out << row.name;
}

// Marks chain: in "α", U+0301, U+0308, "b" the letter gives &#945;, the first mark follows a
// reference and gives &#769;, the second follows that one and gives &#776;, and "b" is copied. A
// byte that is no UTF-8 breaks the chain, so after "α" and 0xFF the same U+0301 stays raw. The
// digit rows sit at changes of length, both of the number and of the UTF-8 sequence: U+07FF takes
// two bytes and U+0800 three.
const EncodeRow kEncodeRows[] = {
    {"EmptyStaysEmpty", AllGreek, "", ""},
    {"AsciiCopied", NonAscii, "<p class=\"x\">a &amp; b</p>\r\n",
     "<p class=\"x\">a &amp; b</p>\r\n"},
    {"ProductsWithDialytika", AllGreek, "Προϊόντα",
     "&#928;&#961;&#959;&#970;&#972;&#957;&#964;&#945;"},
    {"ProductsInCapitals", AllGreek, "ΠΡΟΪΟΝΤΑ",
     "&#928;&#929;&#927;&#938;&#927;&#925;&#932;&#913;"},
    {"WindowLeavesDialytikaRaw", GreekLettersOnly, "Προϊόντα",
     "&#928;&#961;&#959;ϊ&#972;&#957;&#964;&#945;"},
    {"GreekPunctuation", AllGreek, "Τι\u037E Ναι\u0387 «ναι»",
     "&#932;&#953;&#894; &#925;&#945;&#953;&#903; «&#957;&#945;&#953;»"},
    {"Polytonic", AllGreek, "ἀρχὴ", "&#7936;&#961;&#967;&#8052;"},
    {"CopticAndArchaic", AllGreek, "ϯϙ", "&#1007;&#985;"},
    {"MarksAfterGreekLetter", AllGreek, "α\u0301\u0308b", "&#945;&#769;&#776;b"},
    {"MarkAfterLatinStaysRaw", AllGreek, "e\u0301α", "e\u0301&#945;"},
    {"MarkAfterPolytonic", AllGreek, "ἀ\u0345", "&#7936;&#837;"},
    {"MarkAtStartAfterReference", AllGreek, "\u0301x", "&#769;x", true},
    {"MarkAtStartAfterRaw", AllGreek, "\u0301x", "\u0301x", false},
    {"MarkBeyondTheRangeStaysRaw", AllGreek, "α\u20D7", "&#945;\u20D7"},
    {"GreekBesideOtherThreeByteLeads", AllGreek, "\u1000\u1EFFἀ\u2000",
     "\u1000\u1EFF&#7936;\u2000"},
    {"CyrillicStaysRaw", AllGreek, "Жω", "Ж&#969;"},
    {"MicroSignStaysRawInAllGreek", AllGreek, "µμ", "µ&#956;"},
    {"NonAsciiEveryLetter", NonAscii, "café Ω", "caf&#233; &#937;"},
    {"NonAsciiAstralIsOneReference", NonAscii, "😀", "&#128512;"},
    {"NonAsciiLastCodePoint", NonAscii, "\xF4\x8F\xBF\xBF", "&#1114111;"},
    {"NonAsciiC1StaysRaw", NonAscii, "\xC2\x80\xC2\x85\xC2\x9F\xC2\xA0",
     "\xC2\x80\xC2\x85\xC2\x9F&#160;"},
    {"NonAsciiLineSeparator", NonAscii, "a\u2028b", "a&#8232;b"},
    {"NonAsciiByteOrderMark", NonAscii, "\uFEFFx", "&#65279;x"},
    {"NonAsciiMarksEachOne", NonAscii, "e\u0301", "e&#769;"},
    {"NonAsciiDigitCounts", NonAscii, "\u00FF\u0100\u03E8\u07FF\u0800\u2710\uFFFD",
     "&#255;&#256;&#1000;&#2047;&#2048;&#10000;&#65533;"},
    {"NonAsciiFiveAndSixDigits", NonAscii, "\U000186A0\U000F4240", "&#100000;&#1000000;"},
    {"NulAndLineBreaksCopied", NonAscii, "\0\r\n\t"s, "\0\r\n\t"s},
    // Bytes that are no UTF-8 are copied, and what follows them still encodes.
    {"LoneContinuationCopied", NonAscii, "\xA9é", "\xA9&#233;"},
    {"CutSequenceCopied", NonAscii, "é\xCE", "&#233;\xCE"},
    {"CutThreeByteSequenceCopied", AllGreek, "α\xE1\xBC", "&#945;\xE1\xBC"},
    {"OverlongCopied", NonAscii, "\xC0\xAF\xC1\xBF", "\xC0\xAF\xC1\xBF"},
    {"OverlongThreeBytesCopied", NonAscii, "\xE0\x80\xAF", "\xE0\x80\xAF"},
    {"EncodedSurrogateCopied", NonAscii, "\xED\xA0\xBD", "\xED\xA0\xBD"},
    {"BeyondLastCodePointCopied", NonAscii, "\xF4\x90\x80\x80\xF5\x80", "\xF4\x90\x80\x80\xF5\x80"},
    {"MarkAfterBadByteStaysRaw", AllGreek, "α\xFF\xCC\x81", "&#945;\xFF\xCC\x81"},
};

class EncodeSelectedTable : public testing::TestWithParam<EncodeRow> {};

TEST_P(EncodeSelectedTable, GivesExpectedOutput) {
    const EncodeRow &row = GetParam();
    // Old content shows whether the encoder replaces the string or appends to it; it has to be
    // gone afterwards, even for empty input.
    std::string out = "left over";
    EncodeSelectedUtf8(row.selection, row.input, out, row.previousBecame);
    EXPECT_EQ(out, row.expected);
    // The same in the caller's room, which it does not write past.
    std::string room(SelectedUtf8Room(row.input.size()) + 16, '\x7F');
    // The return value points just past the last byte written; nothing terminates the text, so the
    // end is the only way to know its length.
    const char *end = EncodeSelectedUtf8(row.selection, row.input, room.data(), row.previousBecame);
    EXPECT_EQ(std::string_view(room.data(), end), row.expected);
    // The 16 bytes after the promised room must keep their filler. Bytes between the returned end
    // and the end of the room are not checked, so the encoder may use them as scratch space.
    EXPECT_EQ(room.substr(SelectedUtf8Room(row.input.size())), std::string(16, '\x7F'));
    // The same for the text's UTF-16 form, where it is valid UTF-8.
    std::u16string units;
    // Rows with broken bytes have no UTF-16 form and skip this part; they are covered by the two
    // UTF-8 checks above.
    if (ToUtf16Strict(row.input, units) == kAllConverted) {
        std::u16string expected;
        // Valid input must give valid output, since references are ASCII and the rest is copied; a
        // failure here means the row's expected text is wrong.
        ASSERT_EQ(ToUtf16Strict(row.expected, expected), kAllConverted);
        EXPECT_EQ(EncodeSelected(row.selection, units, row.previousBecame), expected);
    }
}

INSTANTIATE_TEST_SUITE_P(Rules, EncodeSelectedTable, testing::ValuesIn(kEncodeRows),
                         [](const auto &info) { return info.param.name; });

struct Utf16Row {
    const char *name;
    ReferenceSelection selection;
    // A pair counts as one character: 0xD83D and 0xDE00 give 0x10000 + 0x3D * 0x400 + 0x200 =
    // 0x1F600, written as 128512. A surrogate without its partner is encoded by its own value,
    // 0xD83D as 55357, when the selection takes it.
    std::u16string input;
    std::u16string expected;
};

void PrintTo(const Utf16Row &row, std::ostream *out) {
    *out << row.name;
}

// What UTF-8 cannot hold: surrogates on their own.
const Utf16Row kUtf16Rows[] = {
    {"PairIsOneReference", NonAscii, u"a\xD83D\xDE00", u"a&#128512;"},
    {"LoneHighIsItsOwnReference", NonAscii, u"\xD83Dx", u"&#55357;x"},
    {"LoneLowIsItsOwnReference", NonAscii, u"x\xDE00", u"x&#56832;"},
    {"ReversedPairIsTwoReferences", NonAscii, u"\xDE00\xD83D", u"&#56832;&#55357;"},
    {"LoneSurrogateStaysRawInAllGreek", AllGreek, u"α\xD83D\u0301", u"&#945;\xD83D\u0301"},
    {"AstralStaysRawInAllGreek", AllGreek, u"α\xD83D\xDE00", u"&#945;\xD83D\xDE00"},
    {"WindowsSelectionIsEncodeEntities", GreekLettersOnly, u"ϊα\xD83D", u"ϊ&#945;\xD83D"},
};

class EncodeSelectedUtf16Table : public testing::TestWithParam<Utf16Row> {};

// Under AllGreek a lone surrogate stays raw and ends the chain, so the mark after it stays raw
// too, though an "α" came just before.
TEST_P(EncodeSelectedUtf16Table, GivesExpectedOutput) {
    EXPECT_EQ(EncodeSelected(GetParam().selection, GetParam().input), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Rules, EncodeSelectedUtf16Table, testing::ValuesIn(kUtf16Rows),
                         [](const auto &info) { return info.param.name; });

// A plain model of the selections over UTF-8, character by character, for generated texts:
// the fast loops (a word of bytes at a time, a round's last character reaching past it) must
// give what it gives.
std::string PlainModel(ReferenceSelection selection, std::string_view text, bool previousBecame) {
    std::string out;
    std::size_t at = 0;
    while (at < text.size()) {
        // Stays 1 when no prefix of up to four bytes converts: a bad byte is copied alone, and the
        // byte after it gets its own chance to start a character.
        std::size_t length = 1;
        std::u16string units;
        // Shorter prefixes come first. Those of a valid multi-byte character are cut sequences,
        // which the strict conversion refuses, so the first success covers exactly one character.
        for (std::size_t tried = 1; tried <= 4 && at + tried <= text.size(); ++tried)
            if (ToUtf16Strict(text.substr(at, tried), units) == kAllConverted) {
                length = tried;
                break;
            }
        // Lies above the last code point 0x10FFFF and so can stand for "no character here".
        char32_t codePoint = 0xFFFFFFFF;
        // Converts once more because the loop may have ended on a failed attempt; units is read
        // only after a success. Two units are a surrogate pair and are joined into one code point.
        if (ToUtf16Strict(text.substr(at, length), units) == kAllConverted)
            codePoint = units.size() == 2
                            ? 0x10000 + ((char32_t{units[0]} - 0xD800) << 10) + (units[1] - 0xDC00)
                            : units[0];
        // The old flag is read as an argument before the new one is stored. A bad byte stops at
        // the first condition and clears the flag, so a mark after it stays raw.
        previousBecame =
            codePoint != 0xFFFFFFFF && BecomesReference(selection, codePoint, previousBecame);
        if (previousBecame)
            out += "&#" + std::to_string(codePoint) + ";";
        else
            out += text.substr(at, length);
        // At least 1, so the loop ends for any input.
        at += length;
    }
    return out;
}

// The alphabet of the generated texts: each class of byte and code point the loops treat
// apart, bytes that are no UTF-8 included.
const std::vector<std::string> kAlphabet = {
    "a",      " ",        "\r\n",      std::string(1, '\0'),
    "α",      "ϊ",        "\u0301",    "\u0308",
    "\u036F", "\u0370",   "\u03FF",    "\u0400",
    "ἀ",      "\u1FFF",   "\u1EFF",    "\u2000",
    "\u1000", "é",        "\xC2\x85",  "\xC2\xA0",
    "\u2028", "\uFEFF",   "😀",         "\xF4\x8F\xBF\xBF",
    "\xCE",   "\xA9",     "\xE1\xBC",  "\xED\xA0\x80",
    "\xFF",   "\xC0\x80", "Καλημέρα ", "plain ASCII words, the bulk of a page: "};

// Takes the generator by reference, so successive calls continue one sequence instead of repeating
// the same text.
std::string GeneratedText(std::mt19937 &random) {
    // Both bounds of the distribution are inclusive, hence the size minus one.
    std::uniform_int_distribution<std::size_t> pick(0, kAlphabet.size() - 1);
    std::uniform_int_distribution<int> pieces(0, 120);
    std::string text;
    // The number of pieces is drawn once, before the loop; zero gives an empty text. Neighbouring
    // pieces may join into a new character, as 0xCE and 0xA9 do to make "Ω", so the expected
    // output can't be put together piece by piece.
    for (int piece = pieces(random); piece > 0; --piece)
        text += kAlphabet[pick(random)];
    return text;
}

TEST(EncodeSelected, GeneratedTextsGiveWhatThePlainModelGives) {
    // The fixed seed repeats the same texts on each run of one build. Another standard library may
    // draw other texts from it, as the distributions are not specified exactly.
    std::mt19937 random(45);
    for (int round = 0; round < 3000; ++round) {
        const std::string text = GeneratedText(random);
        for (const ReferenceSelection selection : {AllGreek, NonAscii}) {
            // Odd rounds start as if a reference came before the text, which matters when the text
            // opens with a combining mark.
            const bool previousBecame = round % 2 == 1;
            std::string out;
            EncodeSelectedUtf8(selection, text, out, previousBecame);
            ASSERT_EQ(out, PlainModel(selection, text, previousBecame))
                << "selection " << static_cast<int>(selection) << ", text "
                << testing::PrintToString(text);
        }
    }
}

// A text encoded in two pieces, the second told by PreviousBecameReference what came before
// it, gives what the whole gives: the converter may cut its input at any character.
TEST(EncodeSelected, PiecesCutAtAnyCharacterJoinToTheWhole) {
    std::mt19937 random(1253);
    // Far fewer rounds than above, because here a text is encoded again for each place it can be
    // cut.
    for (int round = 0; round < 300; ++round) {
        const std::string text = GeneratedText(random);
        for (const ReferenceSelection selection : {GreekLettersOnly, AllGreek, NonAscii}) {
            std::string whole;
            EncodeSelectedUtf8(selection, text, whole);
            // Includes 0 and the full length, so an empty first or second piece is covered too.
            for (std::size_t cut = 0; cut <= text.size(); ++cut) {
                // A cut before a continuation byte could split a character and turn its halves
                // into stray bytes. The length is compared first because at the end there is no
                // byte to look at.
                if (cut < text.size() && IsUtf8Continuation(text[cut])) continue;
                std::string first;
                std::string second;
                EncodeSelectedUtf8(selection, std::string_view(text).substr(0, cut), first);
                // The second piece can't see what came before it: with "α" in the first piece and
                // U+0301 opening the second, only the flag makes the mark a reference.
                EncodeSelectedUtf8(selection, std::string_view(text).substr(cut), second,
                                   PreviousBecameReference(selection, text, cut));
                ASSERT_EQ(first + second, whole)
                    << "cut at " << cut << " of " << testing::PrintToString(text);
            }
        }
    }
}

TEST(PreviousBecameReference, LooksBackOverTheMarks) {
    // By byte offset: "α" at 0, its marks at 2 and 4, "e" at 6, its mark at 7, the emoji at 9 and
    // a lone lead byte at 13, 14 bytes in all.
    const std::string text = "α\u0301\u0308e\u0301😀\xCC";
    EXPECT_FALSE(PreviousBecameReference(AllGreek, text, 0));
    EXPECT_TRUE(PreviousBecameReference(AllGreek, text, 2));
    // The character before offset 6 is a mark, whose fate hangs on what it follows; the search
    // goes back over both marks to "α", which became a reference.
    EXPECT_TRUE(PreviousBecameReference(AllGreek, text, 6));
    EXPECT_FALSE(PreviousBecameReference(AllGreek, text, 7));
    // The same walk ends at "e", which stays raw under AllGreek, so its mark did too. NonAscii
    // takes the mark by itself, so the next line expects the opposite.
    EXPECT_FALSE(PreviousBecameReference(AllGreek, text, 9));
    EXPECT_TRUE(PreviousBecameReference(NonAscii, text, 9));
    EXPECT_TRUE(PreviousBecameReference(NonAscii, text, 13));
    // After a byte that is no UTF-8: nothing became a reference.
    EXPECT_FALSE(PreviousBecameReference(NonAscii, text, 14));
}

} // namespace
