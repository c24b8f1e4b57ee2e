/*
 * Checks how encoding labels are resolved, and what the resulting encodings say about themselves.
 * Label rows go one by one through GetEncoding, which yields an encoding together with the bytes
 * that may be written under that label, or nothing. Plain loops then compare EncodingName and
 * KindOf with a sample of encodings, feed each encoding's name back through GetEncoding, and test
 * MayWrite on all 256 byte values. The tests share nothing but constant tables, so they can run in
 * any order.
 */
#include "charset/encoding.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string_view>

namespace {

struct LabelRow {
    // Becomes the last part of the test's name, so it must be unique in the table and made of
    // letters, digits and underscores.
    const char *name;
    // A view with its own length, so a label may contain a NUL: the EmbeddedNul row passes six
    // characters, the last of them NUL.
    std::string_view label;
    // Holds std::nullopt where the label must not resolve at all.
    std::optional<LabelledEncoding> expected;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// LabelRow. Without it a failure would show the row as raw bytes.
void PrintTo(const LabelRow &row, std::ostream *out) {
    *out << row.name;
}

using enum Encoding;
using enum WritableBytes;

// Labels that share an encoding can still differ in what may be written. For example "latin1",
// "ascii" and "cp1252" all resolve to Windows1252, but with NoC1Range, AsciiOnly and Every, so a
// row has to state both parts. The mixed-case rows, such as "LaTiN1", show that a label is folded
// before it is looked up.
const LabelRow kLabelRows[] = {
    {"Utf8ByName", "utf-8", LabelledEncoding{Utf8, Every}},
    {"Utf8WithoutDash", "UTF8", LabelledEncoding{Utf8, Every}},
    {"Utf8LaterLabel", "unicode20utf8", LabelledEncoding{Utf8, Every}},
    {"Utf16IsLittleEndian", "utf-16", LabelledEncoding{Utf16Le, Every}},
    {"Ucs2IsUtf16Le", "ucs-2", LabelledEncoding{Utf16Le, Every}},
    {"Utf16BeByName", "UTF-16BE", LabelledEncoding{Utf16Be, Every}},
    {"UnicodeFffeIsBigEndian", "unicodefffe", LabelledEncoding{Utf16Be, Every}},
    // The traps: labels that everyone else reads as something narrower.
    {"Latin1IsWindows1252", "latin1", LabelledEncoding{Windows1252, NoC1Range}},
    {"Iso8859_1IsWindows1252", "iso-8859-1", LabelledEncoding{Windows1252, NoC1Range}},
    {"Iso8859_1Colon1987", "ISO_8859-1:1987", LabelledEncoding{Windows1252, NoC1Range}},
    {"Cp819IsLatin1", "cp819", LabelledEncoding{Windows1252, NoC1Range}},
    {"UsAsciiIsWindows1252", "us-ascii", LabelledEncoding{Windows1252, AsciiOnly}},
    {"AsciiIsWindows1252", "ascii", LabelledEncoding{Windows1252, AsciiOnly}},
    {"AnsiX34IsAscii", "ANSI_X3.4-1968", LabelledEncoding{Windows1252, AsciiOnly}},
    {"Windows1252ItselfWritesAll", "windows-1252", LabelledEncoding{Windows1252, Every}},
    {"Cp1252WritesAll", "cp1252", LabelledEncoding{Windows1252, Every}},
    {"Iso8859_9IsWindows1254", "iso-8859-9", LabelledEncoding{Windows1254, NoC1Range}},
    {"Latin5IsWindows1254", "latin5", LabelledEncoding{Windows1254, NoC1Range}},
    {"Windows1254ItselfWritesAll", "windows-1254", LabelledEncoding{Windows1254, Every}},
    {"Tis620IsWindows874", "tis-620", LabelledEncoding{Windows874, NoC1Range}},
    {"Iso8859_11IsWindows874", "iso-8859-11", LabelledEncoding{Windows874, NoC1Range}},
    {"Dos874WritesAll", "dos-874", LabelledEncoding{Windows874, Every}},
    // The two Greek ones and their other names.
    {"Windows1253", "windows-1253", LabelledEncoding{Windows1253, Every}},
    {"Cp1253", "cp1253", LabelledEncoding{Windows1253, Every}},
    {"Iso8859_7", "ISO-8859-7", LabelledEncoding{Iso8859_7, Every}},
    {"GreekIsIso8859_7", "greek", LabelledEncoding{Iso8859_7, Every}},
    {"Elot928IsIso8859_7", "elot_928", LabelledEncoding{Iso8859_7, Every}},
    {"SunEuGreekIsIso8859_7", "sun_eu_greek", LabelledEncoding{Iso8859_7, Every}},
    {"Iso8859_8IStaysApart", "iso-8859-8-i", LabelledEncoding{Iso8859_8I, Every}},
    {"LogicalIsIso8859_8I", "logical", LabelledEncoding{Iso8859_8I, Every}},
    {"VisualIsIso8859_8", "visual", LabelledEncoding{Iso8859_8, Every}},
    {"Iso8859_6EIsIso8859_6", "iso-8859-6-e", LabelledEncoding{Iso8859_6, Every}},
    {"Koi8RuIsKoi8U", "koi8-ru", LabelledEncoding{Koi8U, Every}},
    {"MacIsMacintosh", "mac", LabelledEncoding{Macintosh, Every}},
    {"XMacUkrainian", "x-mac-ukrainian", LabelledEncoding{XMacCyrillic, Every}},
    {"Ibm866ByNumber", "866", LabelledEncoding{Ibm866, Every}},
    {"Iso8859_16", "iso-8859-16", LabelledEncoding{Iso8859_16, Every}},
    // Known, so that they can be refused by name.
    {"ShiftJis", "shift_jis", LabelledEncoding{ShiftJis, Every}},
    {"SjisIsShiftJis", "sjis", LabelledEncoding{ShiftJis, Every}},
    {"Gb2312IsGbk", "gb2312", LabelledEncoding{Gbk, Every}},
    {"Gb18030", "gb18030", LabelledEncoding{Gb18030, Every}},
    {"Big5Hkscs", "big5-hkscs", LabelledEncoding{Big5, Every}},
    {"EucJp", "euc-jp", LabelledEncoding{EucJp, Every}},
    {"Iso2022Jp", "iso-2022-jp", LabelledEncoding{Iso2022Jp, Every}},
    {"KoreanIsEucKr", "korean", LabelledEncoding{EucKr, Every}},
    {"Iso2022KrIsReplacement", "iso-2022-kr", LabelledEncoding{Replacement, Every}},
    {"HzIsReplacement", "hz-gb-2312", LabelledEncoding{Replacement, Every}},
    {"ReplacementByName", "replacement", LabelledEncoding{Replacement, Every}},
    {"XUserDefined", "x-user-defined", LabelledEncoding{XUserDefined, Every}},
    // Whitespace and case as the standard takes them.
    {"AsciiWhitespaceTrimmed", " \t\n\f\rWindows-1253\r\n ", LabelledEncoding{Windows1253, Every}},
    {"CaseFolded", "LaTiN1", LabelledEncoding{Windows1252, NoC1Range}},
    // Failure rows: none of these names an encoding.
    {"UnknownLabel", "utf-7", std::nullopt},
    {"Empty", "", std::nullopt},
    {"OnlyWhitespace", " \t ", std::nullopt},
    // A vertical tab is no ASCII whitespace, so it is not trimmed.
    {"VerticalTabNotTrimmed", "\vutf-8", std::nullopt},
    // A no-break space is no ASCII whitespace either.
    {"NoBreakSpaceNotTrimmed", "\xC2\xA0utf-8", std::nullopt},
    {"InnerSpaceKept", "utf -8", std::nullopt},
    // Folding is ASCII's alone: the Kelvin sign does not fold to "k".
    {"NoUnicodeFolding", "\xE2\x84\xAAoi8-r", std::nullopt},
    {"LongerThanAnyLabel", "cseucpkdfmtjapanesex", std::nullopt},
    {"Cp1253WithoutDash", "cp-1253", std::nullopt},
    {"Iso8859_7WithoutDashes", "iso88597", LabelledEncoding{Iso8859_7, Every}},
    {"EmbeddedNul", std::string_view("utf-8\0", 6), std::nullopt},
};

class GetEncodingTable : public testing::TestWithParam<LabelRow> {};

TEST_P(GetEncodingTable, ResolvesAsBrowsersDo) {
    // Both sides are optionals, so a std::nullopt row passes only when GetEncoding returns
    // nothing, and no separate branch for failures is needed.
    EXPECT_EQ(GetEncoding(GetParam().label), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Labels, GetEncodingTable, testing::ValuesIn(kLabelRows),
                         [](const auto &info) {
                             std::string name = info.param.name;
                             std::erase(name, ' ');
                             return name;
                         });

struct NameRow {
    Encoding encoding;
    std::string_view name;
    // Expected result of KindOf, which tells callers which sort of decoder an encoding needs.
    EncodingKind kind;
};

// One of each kind, and the names whose case the standard writes its own way.
const NameRow kNameRows[] = {
    {Utf8, "UTF-8", EncodingKind::Utf8},
    {Ibm866, "IBM866", EncodingKind::SingleByte},
    {Iso8859_8I, "ISO-8859-8-I", EncodingKind::SingleByte},
    {Windows1253, "windows-1253", EncodingKind::SingleByte},
    {Macintosh, "macintosh", EncodingKind::SingleByte},
    {XMacCyrillic, "x-mac-cyrillic", EncodingKind::SingleByte},
    {Gbk, "GBK", EncodingKind::MultiByte},
    {Gb18030, "gb18030", EncodingKind::MultiByte},
    {ShiftJis, "Shift_JIS", EncodingKind::MultiByte},
    {Iso2022Jp, "ISO-2022-JP", EncodingKind::MultiByte},
    {Replacement, "replacement", EncodingKind::Replacement},
    {Utf16Be, "UTF-16BE", EncodingKind::Utf16Be},
    {Utf16Le, "UTF-16LE", EncodingKind::Utf16Le},
    {XUserDefined, "x-user-defined", EncodingKind::UserDefined},
};

TEST(Encodings, CarryTheirNamesAndKinds) {
    for (const NameRow &row : kNameRows) {
        // The comparison is exact, case included: "Shift_JIS" and "gb18030" must come back spelled
        // just so, although labels are matched without regard to case.
        EXPECT_EQ(EncodingName(row.encoding), row.name);
        EXPECT_EQ(KindOf(row.encoding), row.kind) << row.name;
    }
}

// Every encoding's name is one of its labels, and names that encoding: the names and the
// labels come from one table, in the same order as the enumeration.
TEST(Encodings, EachNameIsALabelOfItsOwn) {
    // Walks the enumeration by its integer values, both ends included. This relies on Utf8 being
    // the first enumerator, XUserDefined the last, and the values between them having no gaps; an
    // encoding added outside these bounds would go unchecked.
    for (auto position = static_cast<int>(Utf8); position <= static_cast<int>(XUserDefined);
         ++position) {
        const auto encoding = static_cast<Encoding>(position);
        const std::optional<LabelledEncoding> named = GetEncoding(EncodingName(encoding));
        // ASSERT leaves the test here, before the empty optional would be dereferenced below; the
        // encodings after the failing one are then not checked.
        ASSERT_TRUE(named) << EncodingName(encoding);
        EXPECT_EQ(named->encoding, encoding) << EncodingName(encoding);
        // IsSingleByte and KindOf answer the same question in two ways, so they must agree for
        // each encoding, not just for the sample in kNameRows.
        EXPECT_EQ(IsSingleByte(encoding), KindOf(encoding) == EncodingKind::SingleByte);
    }
}

TEST(WritableBytes, KeepBackWhatReadersDisagreeOn) {
    // The counter is an int because an unsigned char would wrap from 255 to 0 and the loop would
    // never end.
    for (int byte = 0; byte < 256; ++byte) {
        const auto value = static_cast<unsigned char>(byte);
        EXPECT_TRUE(MayWrite(Every, value));
        // Only 0x80 to 0x9F are held back: 0x7F and 0xA0, the bytes on either side, may both be
        // written.
        EXPECT_EQ(MayWrite(NoC1Range, value), byte < 0x80 || byte > 0x9F) << byte;
        // Stricter than NoC1Range: 0xA0 and above are refused as well, so 0xE9 passes the check
        // above but not this one.
        EXPECT_EQ(MayWrite(AsciiOnly, value), byte < 0x80) << byte;
    }
}

} // namespace
