/*
 * Runs PrescanForEncoding and SniffByteOrderMark over small pages held in memory. For each row of
 * the large table, the test first checks the label that was passed over, then the declaration that
 * was found, and then scans the page again, cut at the reported end and one byte before it.
 * Results carry byte offsets rather than text, so the tests cut the labels out of the row's own
 * page to compare them. Separate tests cover what the table has no column for, namely the writable
 * bytes and exact offsets.
 */
#include "charset/encoding.h"
#include "charset/prescan.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <string_view>

using namespace std::string_literals;

namespace {

using enum Encoding;
using enum Declaration;

struct PrescanRow {
    // Used as the test's name as well as in failure messages, so it must be unique in its table
    // and free of spaces and punctuation.
    const char *name;
    // An owning string, since some pages are joined together at start-up and others contain NUL
    // bytes.
    std::string page;
    // The encoding found, or std::nullopt; where found, what named it and the label's text.
    std::optional<Encoding> encoding;
    // Compared only when an encoding is expected. Rows are filled in by position, so a row that
    // expects none but names an unknown label still has to write MetaCharset and "" here to reach
    // the last field.
    Declaration declaration = MetaCharset;
    // The text as it stands in the page, neither trimmed nor folded: the row with spaces inside
    // the quotes expects " windows-1253 " with both spaces.
    std::string_view label = {};
    // The label that browsers pass over, where the row has one.
    std::string_view unknown = {};
};

// Keeps the page itself out of failure messages; some pages are over a thousand bytes long.
void PrintTo(const PrescanRow &row, std::ostream *out) {
    *out << row.name;
}

// Many rows hold two declarations, a decoy that must be skipped and the one that must be found,
// usually greek and then cp1253. Reading the decoy gives Iso8859_7 instead of Windows1253, so the
// failure shows which tag was taken. The boundary rows add up by hand: 4 bytes of "<!--", 997 of
// filler, 3 of "-->" and 20 of the tag make 1024, and one more filler byte moves the ">" out of
// reach. Pages with NUL bytes need the s suffix, as a plain literal would end at the first NUL.
const PrescanRow kPrescanRows[] = {
    {"NoMeta", "<p>Καλημέρα</p>", std::nullopt},
    {"Empty", "", std::nullopt},
    {"MetaCharsetQuoted", "<meta charset=\"windows-1253\">", Windows1253, MetaCharset,
     "windows-1253"},
    {"MetaCharsetSingleQuoted", "<meta charset='ISO-8859-7'>", Iso8859_7, MetaCharset,
     "ISO-8859-7"},
    {"MetaCharsetUnquoted", "<meta charset=greek>", Iso8859_7, MetaCharset, "greek"},
    {"MetaCharsetUnquotedEndsAtSpace", "<meta charset=cp1253 >", Windows1253, MetaCharset,
     "cp1253"},
    {"MetaUpperCase", "<META CHARSET=\"WINDOWS-1253\">", Windows1253, MetaCharset, "WINDOWS-1253"},
    {"SpacesAroundEquals", "<meta charset \t=\n 'latin1'>", Windows1252, MetaCharset, "latin1"},
    {"SpacesInsideQuotesTrimmedByTheLabel", "<meta charset=\" windows-1253 \">", Windows1253,
     MetaCharset, " windows-1253 "},
    {"SlashAfterMeta", "<meta/charset=windows-1253>", Windows1253, MetaCharset, "windows-1253"},
    {"SelfClosingMeta", "<meta charset=\"windows-1253\"/>", Windows1253, MetaCharset,
     "windows-1253"},
    {"AfterHeadAndTitle",
     "<!DOCTYPE html><html lang=el><head><title>Τίτλος</title><meta charset=\"iso-8859-7\">",
     Iso8859_7, MetaCharset, "iso-8859-7"},
    // A <meta> that is not followed by a space or "/" is another tag.
    {"MetaNotFollowedBySpace", "<metacharset=windows-1253><meta charset=cp1253>", Windows1253,
     MetaCharset, "cp1253"},
    {"MetaWithoutCharset", "<meta name=description content=\"x\"><meta charset=greek>", Iso8859_7,
     MetaCharset, "greek"},
    // http-equiv and content, in either order; content alone declares nothing.
    {"HttpEquivThenContent",
     "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=windows-1253\">", Windows1253,
     MetaContent, "windows-1253"},
    {"ContentThenHttpEquiv",
     "<meta content=\"text/html; charset=ISO-8859-7\" http-equiv=\"content-type\">", Iso8859_7,
     MetaContent, "ISO-8859-7"},
    {"ContentWithoutPragma",
     "<meta content=\"text/html; charset=windows-1253\"><meta charset=greek>", Iso8859_7,
     MetaCharset, "greek"},
    {"PragmaOfAnotherKind", "<meta http-equiv=refresh content=\"0; charset=windows-1253\">",
     std::nullopt},
    {"ContentCharsetQuotedInside",
     "<meta http-equiv=content-type content='text/html; charset=\"cp1253\"'>", Windows1253,
     MetaContent, "cp1253"},
    {"ContentCharsetEndsAtSemicolon",
     "<meta http-equiv=content-type content=\"text/html;charset=greek;x=y\">", Iso8859_7,
     MetaContent, "greek"},
    {"ContentCharsetSpacesAroundEquals",
     "<meta http-equiv=content-type content=\"text/html; CHARSET = greek\">", Iso8859_7,
     MetaContent, "greek"},
    {"ContentUnmatchedQuote", "<meta http-equiv=content-type content='text/html; charset=\"greek'>",
     std::nullopt},
    {"ContentCharsetWordWithoutEquals",
     "<meta http-equiv=content-type content=\"charsetx; charset=greek\">", Iso8859_7, MetaContent,
     "greek"},
    {"ContentCharsetEqualsAtTheEnd",
     "<meta http-equiv=content-type content=\"text/html; charset=\">", std::nullopt},
    // A charset attribute wins over an earlier content one, even one of an unknown label.
    {"CharsetAttributeWinsOverContent",
     "<meta http-equiv=content-type content=\"text/html; charset=greek\" charset=cp1253>",
     Windows1253, MetaCharset, "cp1253"},
    {"UnknownCharsetAttributeVoidsTheTag",
     "<meta content=\"text/html; charset=greek\" http-equiv=content-type charset=x-bogus>"
     "<meta charset=cp1253>",
     Windows1253, MetaCharset, "cp1253", "x-bogus"},
    {"ContentAfterCharsetIgnored",
     "<meta charset=greek http-equiv=content-type content=\"text/html; charset=cp1253\">",
     Iso8859_7, MetaCharset, "greek"},
    // Only the first attribute of a name counts.
    {"FirstCharsetAttributeCounts", "<meta charset=greek charset=cp1253>", Iso8859_7, MetaCharset,
     "greek"},
    {"FirstHttpEquivCounts",
     "<meta http-equiv=refresh http-equiv=content-type content=\"charset=greek\">"
     "<meta charset=cp1253>",
     Windows1253, MetaCharset, "cp1253"},
    {"UnknownLabelPassedOver", "<meta charset=\"utf-7\"><meta charset=\"windows-1253\">",
     Windows1253, MetaCharset, "windows-1253", "utf-7"},
    {"UnknownContentLabelPassedOver",
     "<meta http-equiv=content-type content=\"text/html; charset=klingon\">", std::nullopt,
     MetaCharset, "", "klingon"},
    // What a <meta> says that the page cannot be.
    {"Utf16MeansUtf8", "<meta charset=utf-16>", Utf8, MetaCharset, "utf-16"},
    {"Utf16BeMeansUtf8", "<meta charset=\"UTF-16BE\">", Utf8, MetaCharset, "UTF-16BE"},
    {"UserDefinedMeansWindows1252", "<meta charset=x-user-defined>", Windows1252, MetaCharset,
     "x-user-defined"},
    {"ShiftJisIsFound", "<meta charset=shift_jis>", ShiftJis, MetaCharset, "shift_jis"},
    {"ReplacementIsFound", "<meta charset=iso-2022-kr>", Replacement, MetaCharset, "iso-2022-kr"},
    // Comments hide a <meta>, and end at the first "-->", whose dashes may be their own.
    {"MetaInComment", "<!-- <meta charset=greek> --><meta charset=cp1253>", Windows1253,
     MetaCharset, "cp1253"},
    {"ShortestComment", "<!--><meta charset=cp1253>", Windows1253, MetaCharset, "cp1253"},
    {"CommentOfThreeDashes", "<!---><meta charset=cp1253>", Windows1253, MetaCharset, "cp1253"},
    {"CommentEndsAtFirstClose", "<!-- a --> <meta charset=cp1253> -->", Windows1253, MetaCharset,
     "cp1253"},
    {"UnclosedComment", "<!-- <meta charset=cp1253>", std::nullopt},
    {"CommentCloseNeedsTwoDashes", "<!-- -> <meta charset=greek> --><meta charset=cp1253>",
     Windows1253, MetaCharset, "cp1253"},
    // Other tags are read with their attributes, so a <meta> inside a value is no tag.
    {"MetaInAttributeValue", "<p title=\"<meta charset=greek>\"><meta charset=cp1253>", Windows1253,
     MetaCharset, "cp1253"},
    {"MetaInSingleQuotedValue", "<a href='<meta charset=greek>'><meta charset=cp1253>", Windows1253,
     MetaCharset, "cp1253"},
    {"EndTagAttributesRead", "</p title=\"<meta charset=greek>\"><meta charset=cp1253>",
     Windows1253, MetaCharset, "cp1253"},
    // A tag's name runs to a space or ">", "<" included.
    {"LessThanInsideTagName", "<a<meta charset=greek>x<meta charset=cp1253>", Windows1253,
     MetaCharset, "cp1253"},
    {"UnquotedValueEndsAtGreaterThan", "<p title=a>x<meta charset=cp1253>", Windows1253,
     MetaCharset, "cp1253"},
    {"EqualsStartsAnAttributeName", "<p =\"<meta charset=greek>\"><meta charset=cp1253>",
     Windows1253, MetaCharset, "cp1253"},
    // "<!", "</" not followed by a letter, and "<?" run to the first ">".
    {"DoctypeSkipped", "<!DOCTYPE html><meta charset=cp1253>", Windows1253, MetaCharset, "cp1253"},
    {"BogusCommentSkipped", "<! <meta charset=greek> --><meta charset=cp1253>", Windows1253,
     MetaCharset, "cp1253"},
    {"EndTagOfNoLetterSkipped", "</ <meta charset=greek><meta charset=cp1253>", Windows1253,
     MetaCharset, "cp1253"},
    {"ProcessingInstructionSkipped", "<?php echo '<meta charset=greek>'?><meta charset=cp1253>",
     Windows1253, MetaCharset, "cp1253"},
    {"LoneLessThanIsText", "a < b <meta charset=cp1253>", Windows1253, MetaCharset, "cp1253"},
    {"LessThanDigitIsText", "<3 <meta charset=cp1253>", Windows1253, MetaCharset, "cp1253"},
    // Script and style text is read as any other bytes: a "<meta" in a script counts.
    {"MetaInScriptStillCounts", "<script>document.write('<meta charset=greek>')</script>",
     Iso8859_7, MetaCharset, "greek"},
    // A page cut anywhere in the tag declares nothing.
    {"CutInValue", "<meta charset=\"windows-1253", std::nullopt},
    {"CutAfterValue", "<meta charset=\"windows-1253\"", std::nullopt},
    {"CutInUnquotedValue", "<meta charset=windows-1253", std::nullopt},
    {"CutInOtherTag", "<p title=\"x", std::nullopt},
    // Only the first 1,024 bytes are read: the tag's ">" must be within them.
    {"MetaEndsAtByte1024", "<!--" + std::string(997, 'x') + "-->" + "<meta charset=greek>",
     Iso8859_7, MetaCharset, "greek"},
    {"MetaEndsAtByte1025", "<!--" + std::string(998, 'x') + "-->" + "<meta charset=greek>",
     std::nullopt},
    // XML declarations, where no <meta> says anything.
    {"XmlDeclaration", "<?xml version=\"1.0\" encoding=\"ISO-8859-7\"?><p>", Iso8859_7,
     XmlDeclaration, "ISO-8859-7"},
    {"XmlDeclarationSingleQuoted", "<?xml version='1.0' encoding = 'cp1253'?>", Windows1253,
     XmlDeclaration, "cp1253"},
    {"XmlDeclarationUtf16MeansUtf8", "<?xml version=\"1.0\" encoding=\"UTF-16\"?>", Utf8,
     XmlDeclaration, "UTF-16"},
    {"MetaWinsOverXmlDeclaration",
     "<?xml version=\"1.0\" encoding=\"ISO-8859-7\"?><meta charset=cp1253>", Windows1253,
     MetaCharset, "cp1253"},
    {"XmlDeclarationNotAtTheStart", " <?xml version=\"1.0\" encoding=\"ISO-8859-7\"?>",
     std::nullopt},
    {"XmlDeclarationSpaceInLabel", "<?xml version=\"1.0\" encoding=\"ISO 8859-7\"?>", std::nullopt},
    {"XmlEncodingPastTheDeclaration", "<?xml version=\"1.0\"?><p encoding=\"greek\">",
     std::nullopt},
    {"XmlDeclarationUnknownLabel", "<?xml version=\"1.0\" encoding=\"x-bogus\"?>", std::nullopt,
     MetaCharset, "", "x-bogus"},
    {"Utf16LeXmlDeclaration", "<\0?\0x\0m\0l\0"s, Utf16Le, Utf16XmlDeclaration},
    {"Utf16BeXmlDeclaration", "\0<\0?\0x\0m\0l"s, Utf16Be, Utf16XmlDeclaration},
    {"NulInPage", "\0<meta charset=cp1253>"s, Windows1253, MetaCharset, "cp1253"},
};

class PrescanTable : public testing::TestWithParam<PrescanRow> {};

// Each row is a test of its own, so returning early or failing an ASSERT ends that row alone.
TEST_P(PrescanTable, FindsWhatBrowsersFind) {
    const PrescanRow &row = GetParam();
    const PrescanResult result = PrescanForEncoding(row.page);
    // An empty text means that no label may be reported as unknown. A row therefore cannot express
    // that an empty label was passed over.
    if (row.unknown.empty()) {
        EXPECT_FALSE(result.unknownLabel);
    } else {
        // Stops the row before the missing span would be dereferenced.
        ASSERT_TRUE(result.unknownLabel);
        // Spans are half-open, begin included and end not, so their difference is the length that
        // substr takes.
        EXPECT_EQ(row.page.substr(result.unknownLabel->begin,
                                  result.unknownLabel->end - result.unknownLabel->begin),
                  row.unknown);
    }
    if (!row.encoding) {
        // The message dereferences the optional, which is sound because GoogleTest evaluates it
        // only on failure, and failure here means that there is a value.
        EXPECT_FALSE(result.declared) << EncodingName(result.declared->encoding);
        // The checks below need a declaration to look at. The unknown label has to be checked
        // before this point, as a page can have one and still declare nothing.
        return;
    }
    ASSERT_TRUE(result.declared);
    // Refers into result, which therefore has to outlive it.
    const DeclaredEncoding &declared = *result.declared;
    EXPECT_EQ(declared.encoding, *row.encoding) << EncodingName(declared.encoding);
    EXPECT_EQ(declared.declaration, row.declaration);
    // For the two UTF-16 rows the expected label is empty, so the span must be empty too: those
    // pages are recognised by their first bytes and not by a label.
    EXPECT_EQ(row.page.substr(declared.label.begin, declared.label.end - declared.label.begin),
              row.label);
    // The end is one past the last byte needed, so it may equal the limit: in MetaEndsAtByte1024
    // the ">" is at offset 1023 and the end is 1024.
    EXPECT_LE(declared.end, kPrescanBytes);
    // What the prescan needed of the page is enough: cut just after it, the page declares the
    // same; cut one byte before, the tag is unfinished.
    const PrescanResult cut =
        PrescanForEncoding(std::string_view(row.page).substr(0, declared.end));
    // Cutting the tail leaves all earlier offsets as they were, so the two results can be compared
    // whole, spans included.
    EXPECT_EQ(cut.declared, result.declared);
    // The UTF-16 pages stop after "<?xml" and hold no ">", so neither check below applies to them.
    if (row.declaration != Utf16XmlDeclaration) {
        // For "<meta charset=greek>" the end is 20 and the byte at 19 is the closing ">".
        EXPECT_EQ(row.page[declared.end - 1], '>');
        // Asks for a different result and not for an empty one, since a shorter page may still
        // declare something else. In MetaWinsOverXmlDeclaration, losing the last ">" leaves the
        // <meta> unfinished, and the XML declaration before it then counts with ISO-8859-7.
        EXPECT_NE(
            PrescanForEncoding(std::string_view(row.page).substr(0, declared.end - 1)).declared,
            result.declared);
    }
}

INSTANTIATE_TEST_SUITE_P(Pages, PrescanTable, testing::ValuesIn(kPrescanRows),
                         [](const auto &info) { return info.param.name; });

// PrescanRow has no field for writable bytes, so this test checks that they get from the label to
// the result. The labels here all name windows-1252 and differ only in what may be written.
TEST(Prescan, GivesTheLabelsWritableBytes) {
    // Calling value() throws when nothing was declared, so the test fails rather than reading an
    // empty optional. The lambda returns a copy because the result is a temporary that is gone
    // when the call returns.
    const auto declared = [](std::string_view page) {
        return PrescanForEncoding(page).declared.value().writable;
    };
    EXPECT_EQ(declared("<meta charset=latin1>"), WritableBytes::NoC1Range);
    EXPECT_EQ(declared("<meta charset=us-ascii>"), WritableBytes::AsciiOnly);
    EXPECT_EQ(declared("<meta charset=windows-1252>"), WritableBytes::Every);
    // The same must hold for a label taken from a content attribute, which is extracted in another
    // way than a charset attribute.
    EXPECT_EQ(declared("<meta http-equiv=content-type content=\"text/html; charset=iso-8859-1\">"),
              WritableBytes::NoC1Range);
}

TEST(Prescan, GivesByteOffsetsInThePage) {
    const PrescanResult result =
        PrescanForEncoding("<title>x</title><meta charset=\"ISO-8859-7\">");
    ASSERT_TRUE(result.declared);
    // The title takes 16 bytes and the tag up to and including its opening quote 15, so the label
    // begins at 31. It is 10 bytes long and ends at 41, with neither quote in the span.
    EXPECT_EQ(result.declared->label, (ByteSpan{31, 41}));
    // The closing quote is at 41 and ">" at 42, so the end is 43, one past the tag.
    EXPECT_EQ(result.declared->end, 43U);
}

struct BomRow {
    const char *name;
    std::string page;
    // The encoding and the mark's length in bytes, which is how much a reader has to skip;
    // std::nullopt where the page starts with no complete mark.
    std::optional<ByteOrderMark> expected;
};

void PrintTo(const BomRow &row, std::ostream *out) {
    *out << row.name;
}

// A mark counts only when it is whole and at offset 0: two of the three UTF-8 bytes give nothing,
// nor does a mark after a space. FF FE 00 00 also begins with the UTF-16LE mark, so it is reported
// with length 2 and the two zero bytes are left as content.
const BomRow kBomRows[] = {
    {"Utf8", "\xEF\xBB\xBF<p>", ByteOrderMark{Utf8, 3}},
    {"Utf16Le", "\xFF\xFE<\0"s, ByteOrderMark{Utf16Le, 2}},
    {"Utf16Be", "\xFE\xFF\0<"s, ByteOrderMark{Utf16Be, 2}},
    {"Utf8MarkAlone", "\xEF\xBB\xBF", ByteOrderMark{Utf8, 3}},
    {"Utf32LeReadsAsUtf16Le", "\xFF\xFE\0\0"s, ByteOrderMark{Utf16Le, 2}},
    {"CutUtf8Mark", "\xEF\xBB", std::nullopt},
    {"NoMark", "<meta charset=utf-8>", std::nullopt},
    {"Empty", "", std::nullopt},
    {"MarkNotAtStart", " \xEF\xBB\xBF", std::nullopt},
};

class ByteOrderMarkTable : public testing::TestWithParam<BomRow> {};

TEST_P(ByteOrderMarkTable, SniffsTheMark) {
    // The mark is sniffed by a call of its own, with no prescan before it.
    EXPECT_EQ(SniffByteOrderMark(GetParam().page), GetParam().expected);
}

// The names Empty and Utf16Be-like entries cannot clash with rows of the other table, because the
// full test name includes the fixture's name as well as the prefix Pages.
INSTANTIATE_TEST_SUITE_P(Pages, ByteOrderMarkTable, testing::ValuesIn(kBomRows),
                         [](const auto &info) { return info.param.name; });

} // namespace
