#include "convert/entities.h"
#include "decoder_reference.h"
#include "exceptions/exceptions.h"
#include "utf/utf.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <ostream>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

using namespace std::string_literals;
using reference::Outcome;

namespace {

Outcome Decoded(std::u16string text) {
    return {Outcome::Kind::Result, std::move(text)};
}
const Outcome kNoResult{Outcome::Kind::NoResult, u""};
Outcome NotAnInteger(const std::u16string &numberText) {
    return {Outcome::Kind::Error, u"''" + numberText + u"'' is not a valid integer value"};
}

std::u16string Repeated(char16_t unit, std::size_t count) {
    return std::u16string(count, unit);
}

struct DecodeRow {
    const char *name;
    std::u16string input;
    Outcome expected;
};

const std::vector<DecodeRow> kDecodeRows = {
    // Only the characters referenced are kept; the space rule brings one blank along.
    {"SampleText", u"Paste HTML code like: &#919; &#950;&#969;&#942;  here...", Decoded(u"Η ζωή")},
    {"NoSpaceAnywhere", u"&#950;&#969;&#942;", Decoded(u"ζωή")},
    {"SpaceBetweenReferences", u"&#919; &#950;&#969;&#942;", Decoded(u"Η ζωή")},
    {"FirstReferenceAtStart", u"&#945; &#946;", Decoded(u"α β")},
    {"LeadingSpaceKept", u" &#937;", Decoded(u" Ω")},
    {"TwoSpacesBeforeGiveNone", u"a  &#937;", Decoded(u"Ω")},
    {"OtherSpaceEarlierGivesNone", u"a b &#937;", Decoded(u"Ω")},
    {"LettersAroundDropped", u"a &#945;b c&#946;", Decoded(u" αβ")},
    // The rule looks only at the text since the previous reference.
    {"SpaceRuleRestartsAfterEachReference", u"a b&#945; &#946;", Decoded(u"α β")},
    {"SpaceAfterReferenceIgnored", u"x&#945; ", Decoded(u"α")},
    {"SpaceInsideNumberIsNotBefore", u"a&# 937;", Decoded(u"Ω")},
    {"SpaceBeforeAndInsideNumber", u" &# 937;", Decoded(u" Ω")},
    {"TabIsNotASpace", u"\t&#945;", Decoded(u"α")},
    {"NoBreakSpaceIsNotASpace", u"\u00A0&#945;", Decoded(u"α")},
    {"LineBreaksDropped", u"&#945;\r\n&#946;\n&#947;", Decoded(u"αβγ")},
    {"SpaceAfterLineBreakKept", u"&#945;\r\n &#946;", Decoded(u"α β")},
    {"EmptyText", u"", Decoded(u"")},
    // In a run of references, near misses of "&#" + three digits + ";" read a word at a time:
    // characters next to the digits, and units whose low byte is a digit or ";".
    {"ColonAmongDigitsInARun", u"&#945;&#9:5;&#946;&#947;&#948;", NotAnInteger(u"9:5")},
    {"SlashAmongDigitsInARun", u"&#945;&#9/5;&#946;&#947;&#948;", NotAnInteger(u"9/5")},
    {"DigitLowByteInARun", u"&#945;&#9\u0135;&#946;&#947;&#948;", NotAnInteger(u"9\u0135")},
    {"SemicolonLowByteInARun", u"&#945;&#945\u013B&#946;&#947;&#948;",
     NotAnInteger(u"945\u013B&#946")},
    {"AmpersandLowByteInARun", u"&#945;\u0126#946;&#947;&#948;&#949;", kNoResult},
    {"FourDigitsInARun", u"&#945;&#9450;&#946;&#947;&#948;", Decoded(u"α\u24EAβγδ")},
    {"TwoDigitsInARun", u"&#945;&#59;&#946;&#947;&#948;", Decoded(u"α;βγδ")},
    {"PlainText", u"plain text", Decoded(u"")},
    // With no "&#" at all, an early ";" is never looked at.
    {"SemicolonWithoutReference", u"a;b", Decoded(u"")},
    {"TrailingSemicolonWithoutReference", u"&#945;;", Decoded(u"α")},
    {"UnfinishedReferenceDropped", u"&#937; &#94", Decoded(u"Ω")},
    {"PrefixAlone", u"&#", Decoded(u"")},
    {"ControlAndAstralTextDropped", u"\0\U0001F600\xDC00&#937;"s, Decoded(u"Ω")},

    // A ";" before the next "&#", or an empty reference: no result at all.
    {"SemicolonFirst", u"Note; &#937;", kNoResult},
    {"SemicolonAfterSoundReference", u"&#937; x; &#945;", kNoResult},
    {"SemicolonRightAfterReference", u"&#945;;&#946;", kNoResult},
    {"EarlySemicolonBeatsUnfinishedReference", u"a; &#94", kNoResult},
    {"EmptyReference", u"&#;", kNoResult},
    {"EmptyReferenceAfterSoundOne", u"&#945;&#;", kNoResult},
    {"EmptyReferenceBeforeBadNumber", u"&#;&#x;", kNoResult},

    // Number grammar: leading spaces, one sign, decimal or a hexadecimal marker.
    {"HexLowerMarker", u"&#x3A9;", Decoded(u"Ω")},
    {"HexUpperMarkerLowerDigits", u"&#X3a9;", Decoded(u"Ω")},
    {"HexDollarMarker", u"&#$3A9;", Decoded(u"Ω")},
    {"HexZeroXMarker", u"&#0x3A9;", Decoded(u"Ω")},
    {"HexZeroUpperXMarker", u"&#0X3a9;", Decoded(u"Ω")},
    {"PlusSign", u"&#+937;", Decoded(u"Ω")},
    {"LeadingSpace", u"&# 937;", Decoded(u"Ω")},
    {"ManyLeadingSpaces", u"&#   +937;", Decoded(u"Ω")},
    {"LeadingZero", u"&#0937;", Decoded(u"Ω")},
    {"MinusSign", u"&#-937;", Decoded(u"\uFC57")},
    {"SignBeforeHexMarker", u"&#-0x1;&#+x3A9;&#-$1;", Decoded(u"\uFFFFΩ\uFFFF")},
    {"ThousandsOfLeadingZeros", u"&#" + Repeated(u'0', 10000) + u"937;", Decoded(u"Ω")},
    {"ThousandsOfHexLeadingZeros", u"&#x" + Repeated(u'0', 10000) + u"FFFFFFFF;",
     Decoded(u"\uFFFF")},

    // Range edges on both sides, and the value modulo 65536.
    {"LargestDecimal", u"&#2147483647;", Decoded(u"\uFFFF")},
    {"SmallestDecimal", u"&#-2147483648;", Decoded(u"\0"s)},
    {"LargestHex", u"&#xFFFFFFFF;&#xffffffff;", Decoded(u"\uFFFF\uFFFF")},
    {"LargestHexNegated", u"&#-xFFFFFFFF;", Decoded(u"\u0001")},
    {"WrapsAbove65535", u"&#66473;&#65536;&#65535;", Decoded(u"Ω\0\uFFFF"s)},
    {"WrapsBelowZero", u"&#-1;&#-65536;&#-65537;", Decoded(u"\uFFFF\0\uFFFF"s)},
    {"AstralValueKeepsLowUnits", u"&#128512;", Decoded(u"\uF600")},
    {"Zero", u"&#0;&#-0;&#x0;", Decoded(u"\0\0\0"s)},

    // No code unit is refused: halves of a pair make one astral character again.
    {"SurrogatePair", u"&#55357;&#56832;", Decoded(u"\U0001F600")},
    {"LoneSurrogates", u"&#55296;&#57343;", Decoded(u"\xD800\xDFFF"s)},
    {"Noncharacters", u"&#65534;&#xFDD0;", Decoded(u"\uFFFE\uFDD0")},

    // Invalid numbers: the message quotes the number text exactly as cut out.
    {"LetterInDecimal", u"&#93a7;", NotAnInteger(u"93a7")},
    {"TrailingSpace", u"&#937 ;", NotAnInteger(u"937 ")},
    {"PrefixInsideNumber", u"&#&#937;", NotAnInteger(u"&#937")},
    {"DecimalAboveRange", u"&#2147483648;", NotAnInteger(u"2147483648")},
    {"PlusDecimalAboveRange", u"&#+2147483648;", NotAnInteger(u"+2147483648")},
    {"DecimalBelowRange", u"&#-2147483649;", NotAnInteger(u"-2147483649")},
    {"DecimalOfLargestHex", u"&#4294967295;", NotAnInteger(u"4294967295")},
    {"HexAboveRange", u"&#x100000000;", NotAnInteger(u"x100000000")},
    {"NegativeHexAboveRange", u"&#-x100000000;", NotAnInteger(u"-x100000000")},
    {"ThousandsOfDigits", u"&#" + Repeated(u'9', 10000) + u";",
     NotAnInteger(Repeated(u'9', 10000))},
    {"SpacesOnly", u"&#   ;", NotAnInteger(u"   ")},
    {"SignAlone", u"&#-;", NotAnInteger(u"-")},
    {"MarkerAlone", u"&#x;", NotAnInteger(u"x")},
    {"ZeroXAlone", u"&#0x;", NotAnInteger(u"0x")},
    {"DollarAlone", u"&#$;", NotAnInteger(u"$")},
    {"SignAfterMarker", u"&#$-1;", NotAnInteger(u"$-1")},
    {"TwoSigns", u"&#+-1;", NotAnInteger(u"+-1")},
    {"BlankAfterSign", u"&#- 1;", NotAnInteger(u"- 1")},
    {"BlankAfterMarker", u"&#0x 1;", NotAnInteger(u"0x 1")},
    // "00x1" is the decimal "00" followed by an "x", not a marker.
    {"ZeroBeforeMarker", u"&#00x1;", NotAnInteger(u"00x1")},
    {"HexDigitsWithoutMarker", u"&#3A9;", NotAnInteger(u"3A9")},
    {"NotAHexDigit", u"&#x3G;", NotAnInteger(u"x3G")},
    {"TabBeforeNumber", u"&#\t937;", NotAnInteger(u"\t937")},
    {"BlankInsideDigits", u"&#9 37;", NotAnInteger(u"9 37")},
    {"FullwidthDigit", u"&#\uFF19;", NotAnInteger(u"\uFF19")},
    {"LoneSurrogateQuoted", u"&#\xD800;"s, NotAnInteger(u"\xD800"s)},
    {"NulQuoted", u"&#1\0;"s, NotAnInteger(u"1\0"s)},
    {"BadNumberAfterSoundOnes", u"&#945;&#946;&#q;", NotAnInteger(u"q")},
    {"BadNumberBeforeEmptyReference", u"&#x;&#;", NotAnInteger(u"x")},
};

void PrintTo(const DecodeRow &row, std::ostream *out) {
    *out << row.name << " [" << reference::Hex(row.input) << "]";
}

class DecodeEntitiesTable : public testing::TestWithParam<DecodeRow> {};

TEST_P(DecodeEntitiesTable, GivesExpectedOutcome) {
    const DecodeRow &row = GetParam();
    EXPECT_EQ(reference::FirstDifference(row.expected, reference::DecodeWithCore(row.input)), "");
    if (std::string utf8; ToUtf8Strict(row.input, utf8) == kAllConverted) {
        EXPECT_EQ(reference::FirstDifference(row.expected, reference::DecodeUtf8WithCore(utf8)), "")
            << "in UTF-8";
    }
    EXPECT_EQ(reference::FirstDifference(row.expected, reference::DecodeEntities(row.input)), "")
        << "reference model";
}

INSTANTIATE_TEST_SUITE_P(Rules, DecodeEntitiesTable, testing::ValuesIn(kDecodeRows),
                         [](const auto &info) { return std::string(info.param.name); });

// The outcome of decoding `input` in pieces, with the pieces joined.
template <class Text> Outcome DecodeInPieces(Text input) {
    std::u16string joined;
    const auto take = [&joined](std::u16string_view piece) {
        EXPECT_FALSE(piece.empty());
        joined += piece;
    };
    try {
        DecodeEnd end = DecodeEnd::NoResult;
        if constexpr (std::is_same_v<Text, std::string_view>)
            end = DecodeEntitiesUtf8(input, take);
        else
            end = DecodeEntities(input, take);
        return end != DecodeEnd::NoResult ? Decoded(joined) : Outcome{Outcome::Kind::NoResult, u""};
    } catch (const EConvertError &error) {
        return {Outcome::Kind::Error, error.Message()};
    }
}

// Each code unit as the bytes that UTF-8 gives its value alone, surrogates too.
std::string EachUnitAsUtf8(std::u16string_view units) {
    std::string bytes;
    for (const char16_t unit : units) {
        if (unit < 0x80) {
            bytes += static_cast<char>(unit);
        } else if (unit < 0x800) {
            bytes += static_cast<char>(0xC0 | (unit >> 6));
            bytes += static_cast<char>(0x80 | (unit & 0x3F));
        } else {
            bytes += static_cast<char>(0xE0 | (unit >> 12));
            bytes += static_cast<char>(0x80 | ((unit >> 6) & 0x3F));
            bytes += static_cast<char>(0x80 | (unit & 0x3F));
        }
    }
    return bytes;
}

// Straight to UTF-8, the result is the UTF-16 one with each unit written alone, and the
// outcome the same: every row, and a result that takes many pieces.
TEST(DecodeEntitiesUtf8ToUtf8, GivesEachUnitAsUtf8) {
    std::vector<std::string> inputs;
    for (const DecodeRow &row : kDecodeRows)
        if (std::string utf8; ToUtf8Strict(row.input, utf8) == kAllConverted)
            inputs.push_back(utf8);
    std::string manyPieces;
    for (unsigned i = 0; i < 20000; ++i)
        manyPieces += " &#" + std::to_string(i % 2000) + ";&#55357;&#56832; &#65535;";
    inputs.push_back(manyPieces);
    inputs.push_back(manyPieces + "&#;");
    for (const std::string &input : inputs) {
        const Outcome whole = reference::DecodeUtf8WithCore(input);
        std::string joined;
        Outcome direct;
        try {
            const DecodeEnd end =
                DecodeEntitiesUtf8ToUtf8(input, [&joined](std::string_view piece) {
                    EXPECT_FALSE(piece.empty());
                    joined += piece;
                });
            // The bytes are held to the units below; the kinds of outcome are compared here.
            direct = end == DecodeEnd::NoResult ? Outcome{Outcome::Kind::NoResult, u""}
                                                : Decoded(whole.text);
            if (end != DecodeEnd::NoResult && whole.kind == Outcome::Kind::Result) {
                EXPECT_EQ(joined, EachUnitAsUtf8(whole.text)) << input.substr(0, 40);
            }
        } catch (const EConvertError &error) {
            direct = {Outcome::Kind::Error, error.Message()};
        }
        EXPECT_EQ(reference::FirstDifference(whole, direct), "") << input.substr(0, 40);
    }
}

// Bytes that no check has seen decode as the same bytes taken one code unit each, but the
// message of a number text that is no UTF-8 cannot quote it: it quotes one U+FFFD instead, in
// all three byte decoders. A number text that is UTF-8 is quoted as it is, bad bytes around it
// or not.
TEST(DecodeEntitiesUtf8, QuotesNumberTextThatIsNoUtf8AsReplacementCharacter) {
    const struct {
        std::string input;
        std::u16string quoted;
    } kCases[] = {
        {"&#9\xFF;", u"\uFFFD"},          // a byte that UTF-8 never holds
        {"&#\xCE;", u"\uFFFD"},           // a lead byte without its continuation
        {"&#1\xED\xA0\x80;", u"\uFFFD"},  // a surrogate written in UTF-8
        {"\xFF&#1\xCE\xA9;", u"1\u03A9"}, // UTF-8 after a bad byte: quoted as it is
    };
    for (const auto &[input, quoted] : kCases) {
        const Outcome expected = NotAnInteger(quoted);
        EXPECT_EQ(reference::FirstDifference(expected, reference::DecodeUtf8WithCore(input)), "")
            << testing::PrintToString(input);
        EXPECT_EQ(reference::FirstDifference(expected, DecodeInPieces(std::string_view(input))), "")
            << testing::PrintToString(input);
        try {
            DecodeEntitiesUtf8ToUtf8(input, [](std::string_view) {});
            ADD_FAILURE() << "no error for " << testing::PrintToString(input);
        } catch (const EConvertError &error) {
            EXPECT_EQ(error.Message(), expected.text) << testing::PrintToString(input);
        }
    }
}

// The outcome of `text` decoded in two parts, cut right after its ";" at `cut`, by the rule
// that entities.h gives for joining them.
Outcome DecodeInTwoParts(std::u16string_view text, std::size_t cut) {
    std::u16string joined;
    const auto take = [&joined](std::u16string_view piece) { joined += piece; };
    try {
        const DecodeEnd first = DecodeEntities(text.substr(0, cut + 1), take);
        const std::u16string_view second = text.substr(cut + 1);
        if (first == DecodeEnd::NoResult) return {Outcome::Kind::NoResult, u""};
        if (first == DecodeEnd::ResultBeforeEnd)
            return second.find(EntityPrefix) == second.npos ? Decoded(joined)
                                                            : Outcome{Outcome::Kind::NoResult, u""};
        if (DecodeEntities(second, take) == DecodeEnd::NoResult)
            return {Outcome::Kind::NoResult, u""};
        return Decoded(joined);
    } catch (const EConvertError &error) {
        return {Outcome::Kind::Error, error.Message()};
    }
}

// A text cut right after any of its ";" decodes, by that rule, as it does whole: every row,
// and texts drawn from the pieces that decide outcomes, cut at each ";" in turn.
TEST(DecodeEntitiesInParts, JoinAsTheWhole) {
    std::vector<std::u16string> texts;
    for (const DecodeRow &row : kDecodeRows)
        texts.push_back(row.input);
    constexpr std::u16string_view kAlphabet[] = {
        u"&#937;", u" &#945;", u"&#", u";",        u" ",        u"x",  u"&#;",    u"&#9x;",
        u"&",      u"#",       u"7",  u"&#55357;", u"&#56832;", u"  ", u"&#x3A9;"};
    std::uint32_t state = 2024;
    for (int i = 0; i < 2000; ++i) {
        std::u16string text;
        for (int token = 0; token < 12; ++token) {
            state = state * 1103515245U + 12345U;
            text += kAlphabet[(state >> 16) % std::size(kAlphabet)];
        }
        texts.push_back(text);
    }
    for (const std::u16string &text : texts) {
        const Outcome whole = reference::DecodeWithCore(text);
        for (std::size_t cut = text.find(u';'); cut != text.npos; cut = text.find(u';', cut + 1))
            ASSERT_EQ(reference::FirstDifference(whole, DecodeInTwoParts(text, cut)), "")
                << reference::Hex(text) << " cut after " << cut;
    }
}

// Every row's input, and a long text of many pieces of result, whole and then with no result.
std::vector<std::u16string> RowsAndLong(const std::u16string &manyPieces) {
    std::vector<std::u16string> inputs;
    for (const DecodeRow &row : kDecodeRows)
        inputs.push_back(row.input);
    inputs.push_back(manyPieces);
    inputs.push_back(manyPieces + u"&#;");
    return inputs;
}

// A result handed on in pieces is the whole result once they are joined, with the same
// outcome: every row, and a text whose result takes many pieces, pairs parted among them.
TEST(DecodeEntitiesInPieces, JoinToTheWholeResult) {
    std::u16string manyPieces;
    for (unsigned i = 0; i < 20000; ++i)
        manyPieces +=
            u" &#" + std::u16string(1, static_cast<char16_t>(u'0' + i % 10)) + u";&#55357;&#56832;";
    const std::vector<std::u16string> inputs = RowsAndLong(manyPieces);
    for (const std::u16string &input : inputs) {
        const Outcome whole = reference::DecodeWithCore(input);
        EXPECT_EQ(reference::FirstDifference(whole, DecodeInPieces(std::u16string_view(input))), "")
            << reference::Hex(input.substr(0, 40));
        if (std::string utf8; ToUtf8Strict(input, utf8) == kAllConverted) {
            EXPECT_EQ(reference::FirstDifference(whole, DecodeInPieces(std::string_view(utf8))), "")
                << "in UTF-8: " << reference::Hex(input.substr(0, 40));
        }
    }
}

// How a decode in pieces ended, and the result so far: its outcome, or the error's message.
template <class Unit> struct PiecesOutcome {
    std::u16string ending;
    std::basic_string<Unit> result;
    bool operator==(const PiecesOutcome &) const = default;
};

// Decodes `text` in pieces, each written `over` the start of the text itself when asked, or
// else joined apart from it.
template <class Unit>
PiecesOutcome<Unit> DecodeWrittenOver(std::basic_string<Unit> text, bool over) {
    PiecesOutcome<Unit> outcome;
    std::size_t written = 0;
    const auto take = [&](std::basic_string_view<Unit> piece) {
        if (over)
            std::copy(piece.begin(), piece.end(),
                      text.begin() + static_cast<std::ptrdiff_t>(written));
        else
            outcome.result += piece;
        written += piece.size();
    };
    try {
        DecodeEnd end = DecodeEnd::NoResult;
        if constexpr (std::is_same_v<Unit, char>)
            end = DecodeEntitiesUtf8ToUtf8(text, take);
        else
            end = DecodeEntities(text, take);
        outcome.ending = end == DecodeEnd::ResultAtEnd       ? u"at end"
                         : end == DecodeEnd::ResultBeforeEnd ? u"before end"
                                                             : u"no result";
    } catch (const EConvertError &error) {
        outcome.ending = error.Message();
    }
    if (over) outcome.result = text.substr(0, written);
    return outcome;
}

// The result written over the start of the text itself, piece by piece as each is handed on,
// is the result: every row, and texts of the shortest references with the longest results
// ("&#-1;" gives U+FFFF, three bytes of UTF-8 for five), over many pieces.
TEST(DecodeEntitiesInPieces, CanBeWrittenOverTheirText) {
    std::u16string shortest;
    for (unsigned i = 0; i < 20000; ++i)
        shortest += i % 3 == 0 ? u" &#-1;" : i % 3 == 1 ? u"&#-9;" : u"&#x800;&#55357;&#56832;";
    std::vector<std::u16string> inputs = RowsAndLong(shortest);
    inputs.push_back(shortest + u"&#9x;");
    for (const std::u16string &input : inputs) {
        EXPECT_TRUE(DecodeWrittenOver(input, true) == DecodeWrittenOver(input, false))
            << reference::Hex(input.substr(0, 40));
        if (std::string utf8; ToUtf8Strict(input, utf8) == kAllConverted) {
            EXPECT_TRUE(DecodeWrittenOver(utf8, true) == DecodeWrittenOver(utf8, false))
                << "in UTF-8: " << reference::Hex(input.substr(0, 40));
        }
    }
}

std::u16string Ascii(const std::string &text) {
    return {text.begin(), text.end()};
}

// Every code unit can be named, in decimal, in hex and as a negative number.
TEST(DecodeEntities, EveryCodeUnitByValue) {
    char hex[16];
    for (std::uint32_t value = 0; value <= 0xFFFF; ++value) {
        std::snprintf(hex, sizeof hex, "%X", static_cast<unsigned>(value));
        const std::u16string input = u"&#" + Ascii(std::to_string(value)) + u";&#x" + Ascii(hex) +
                                     u";&#" + Ascii(std::to_string(int(value) - 65536)) + u";";
        const std::optional<std::u16string> decoded = DecodeEntities(input);
        ASSERT_TRUE(decoded.has_value()) << value;
        ASSERT_EQ(*decoded, std::u16string(3, static_cast<char16_t>(value))) << value;
    }
}

// Every code unit alone as a number text: a digit is its own value, the closing ";" makes
// the reference empty, anything else is quoted back unchanged in the error.
TEST(DecodeEntities, EveryCodeUnitAsNumberText) {
    for (std::uint32_t value = 0; value <= 0xFFFF; ++value) {
        const auto unit = static_cast<char16_t>(value);
        const Outcome outcome = reference::DecodeWithCore(u"&#"s + unit + u";");
        Outcome expected = NotAnInteger(std::u16string(1, unit));
        if (unit >= u'0' && unit <= u'9')
            expected = Decoded(std::u16string(1, static_cast<char16_t>(unit - u'0')));
        else if (unit == u';')
            expected = kNoResult;
        ASSERT_EQ(reference::FirstDifference(expected, outcome), "") << "U+" << std::hex << value;
    }
}

// The decoder reads its input through a view and never changes it.
TEST(DecodeEntities, LeavesItsInputAlone) {
    const std::u16string input = u" &#937; tail";
    const std::u16string copy = input;
    EXPECT_EQ(DecodeEntities(input), std::optional<std::u16string>(u" Ω"));
    EXPECT_EQ(input, copy);
}

struct ExtractRow {
    const char *name;
    std::u16string source;
    std::u16string opening;
    std::u16string closing;
    std::u16string returned;
    std::u16string sourceAfter;
};

const ExtractRow kExtractRows[] = {
    {"Reference", u"&#937;", u"&#", u";", u"937", u""},
    {"KeepsWhatFollowsClosing", u"a<b>c<d>", u"<", u">", u"b", u"c<d>"},
    {"FirstOpeningFirstClosingAfterIt", u">a<b<c>>", u"<", u">", u"b<c", u">"},
    {"LongDelimiters", u"xx[[yy]]zz", u"[[", u"]]", u"yy", u"zz"},
    {"NothingBetween", u"a<>b", u"<", u">", u"", u"b"},
    {"EmptySource", u"", u"", u"", u"", u""},
    {"EmptySourceWithDelimiters", u"", u"<", u">", u"", u""},
    // Not found: a missing opening leaves the source as it was ...
    {"OpeningMissing", u"a>b", u"<", u">", u"", u"a>b"},
    // ... a missing closing leaves it shortened past the opening.
    {"ClosingMissing", u"a<b", u"<", u">", u"", u"b"},
    {"ClosingOnlyBeforeOpening", u">a<b", u"<", u">", u"", u"b"},
    {"EmptyOpeningIsTheStart", u"ab>c", u"", u">", u"ab", u"c"},
    {"EmptyClosingIsTheEnd", u"a<bc", u"<", u"", u"bc", u""},
    {"BothEmptyTakesEverything", u"abc", u"", u"", u"abc", u""},
    {"AstralDelimiters", u"a\U0001F600b\U0001F600c", u"\U0001F600", u"\U0001F600", u"b", u"c"},
};

void PrintTo(const ExtractRow &row, std::ostream *out) {
    *out << row.name;
}

class ExtractBetweenTable : public testing::TestWithParam<ExtractRow> {};

// The reference decoder's own step, which the product's decoder has no counterpart of.
TEST_P(ExtractBetweenTable, CutsOutAndShortensSource) {
    const ExtractRow &row = GetParam();
    std::u16string source = row.source;
    EXPECT_EQ(reference::ExtractBetween(source, row.opening, row.closing), row.returned);
    EXPECT_EQ(source, row.sourceAfter);
}

INSTANTIATE_TEST_SUITE_P(Steps, ExtractBetweenTable, testing::ValuesIn(kExtractRows),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(ExtractBetween, NotFoundEqualsEmptyText) {
    std::u16string source = u"no delimiters";
    EXPECT_EQ(reference::ExtractBetween(source, u"<", u">"), reference::EmptyText);
}

// The data form's outcome as the throwing form's: a bad number's message rebuilt from what is
// kept when the text is whole, and the text's two ends when it is cut.
Outcome DecodeTellingBadNumber(std::u16string_view input, BadNumber &bad) {
    std::u16string joined;
    const DecodeEnd end = DecodeEntities(
        input, [&joined](std::u16string_view piece) { joined += piece; }, bad);
    if (end == DecodeEnd::NoResult) return kNoResult;
    if (end != DecodeEnd::BadNumber) return Decoded(joined);
    return {Outcome::Kind::Error, NotAnIntegerMessage(bad.start + bad.end)};
}

std::size_t Characters(std::u16string_view text) {
    std::size_t characters = 0;
    for (std::size_t i = 0; i < text.size(); ++i, ++characters)
        if (i + 1 < text.size() && IsHighSurrogate(text[i]) && IsLowSurrogate(text[i + 1])) ++i;
    return characters;
}

// Every row of the table, and number texts around the length at which only the two ends are
// kept, with pairs of surrogates and lone halves at the cuts: the data form has the same
// outcome; a long text keeps 256 characters of each end, never more, and its UTF-8 form keeps
// the same.
TEST(DecodeEntitiesTellingBadNumber, KeepsTheWholeOrBothEnds) {
    std::vector<std::u16string> inputs;
    for (const DecodeRow &row : kDecodeRows)
        inputs.push_back(row.input);
    const std::u16string pair = u"\U0001F600";
    for (const std::size_t length : {511U, 512U, 513U, 514U, 1000U, 100000U}) {
        inputs.push_back(u"&#937;&#" + Repeated(u'7', length) + u";");
        inputs.push_back(u"&#" + pair + Repeated(u'7', length - 2) + pair + u";");
        inputs.push_back(u"&#" + Repeated(u'7', 255) + pair + Repeated(u'8', length - 510) + pair +
                         Repeated(u'9', 255) + u";");
        inputs.push_back(u"&#" + Repeated(u'7', 255) + u"\xD800" + Repeated(u'8', length - 510) +
                         u"\xDC00\n" + Repeated(u'9', 254) + u";");
    }
    for (const std::u16string &input : inputs) {
        const Outcome thrown = reference::DecodeWithCore(input);
        BadNumber bad;
        const Outcome told = DecodeTellingBadNumber(input, bad);
        if (thrown.kind != Outcome::Kind::Error || !bad.cut) {
            EXPECT_EQ(told, thrown) << reference::Hex(input.substr(0, 40));
            continue;
        }
        ASSERT_EQ(told.kind, Outcome::Kind::Error);
        const std::u16string_view number =
            std::u16string_view(thrown.text)
                .substr(2, thrown.text.size() - NotAnIntegerMessage(u"").size());
        EXPECT_GT(Characters(number), 2 * BadNumber::kKeptCharacters);
        EXPECT_EQ(Characters(bad.start), BadNumber::kKeptCharacters);
        EXPECT_EQ(Characters(bad.end), BadNumber::kKeptCharacters);
        EXPECT_EQ(number.substr(0, bad.start.size()), bad.start);
        EXPECT_EQ(number.substr(number.size() - bad.end.size()), bad.end);
        // The same text in UTF-8 keeps the same ends.
        std::string utf8;
        if (ToUtf8Strict(input, utf8) != kAllConverted) continue;
        BadNumber fromUtf8;
        EXPECT_EQ(DecodeEntitiesUtf8ToUtf8(
                      utf8, [](std::string_view) {}, fromUtf8),
                  DecodeEnd::BadNumber);
        EXPECT_EQ(fromUtf8.start, bad.start);
        EXPECT_EQ(fromUtf8.end, bad.end);
    }
}

// A number text that is no UTF-8 is one U+FFFD, as the thrown message quotes it.
TEST(DecodeEntitiesTellingBadNumber, NumberTextThatIsNoUtf8IsReplacementCharacter) {
    BadNumber bad;
    std::string result;
    EXPECT_EQ(DecodeEntitiesUtf8ToUtf8(
                  "&#937;&#9\xFF" + std::string(5000, '9') + ";",
                  [&result](std::string_view piece) { result += piece; }, bad),
              DecodeEnd::BadNumber);
    EXPECT_EQ(result, "\xCE\xA9");
    EXPECT_EQ(bad.start, u"\uFFFD");
    EXPECT_EQ(bad.end, u"");
    EXPECT_FALSE(bad.cut);
}

} // namespace
