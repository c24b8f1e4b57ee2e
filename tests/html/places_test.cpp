// The places that the rewriters report: bytes that cannot be encoded, and where html5lib 1.1
// and today's browsers part in their reading; each the same however the page is cut.
#include "page_pieces.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The place is {offset, line, column}: the offset counts bytes from 0, the line and the column
// count from 1. In "a\nb\nc\xC3(" the bad byte follows five bytes and two line feeds, hence {5, 3,
// 2}.
struct InvalidRow {
    const char *name;
    std::string page;
    PagePlace place;
};

// GoogleTest finds this overload by the row's type and prints the name in place of the object's
// raw bytes.
void PrintTo(const InvalidRow &row, std::ostream *out) {
    *out << row.name;
}

// The place is the first byte of the bad sequence, even where a later byte or the page's end
// proves it bad: "x\xED\xBF\xBF" is reported at offset 1, "<p>Ω\xCE" at 3 + 2 = 5. A byte order
// mark takes up three columns, so \xF5 after it and an "x" stands in column 5.
const InvalidRow kInvalidRows[] = {
    {"FirstByte", "\xFF", {0, 1, 1}},
    {"AfterLineFeeds", "a\nb\nc\xC3(", {5, 3, 2}},
    // CR LF is one line break, a CR alone another.
    {"AfterCarriageReturns", "a\r\nb\rcd\xE2\x82", {7, 3, 3}},
    {"ColumnsAreBytes", "αβ\xC0\x80", {4, 1, 5}},
    {"InsideScript", "<script>\n'\xED\xA0\x80'</script>", {10, 2, 2}},
    {"AfterByteOrderMark", "\xEF\xBB\xBFx\xF5", {4, 1, 5}},
    {"ByteOrderMarkCut", "\xEF\xBB", {0, 1, 1}},
    {"PageEndsInCharacter", "<p>Ω\xCE", {5, 1, 6}},
    {"SurrogateInText", "x\xED\xBF\xBF", {1, 1, 2}},
    // A cut character followed by another lead, then line breaks.
    {"LeadAfterLead", "a\xCD\xCD\n\n", {1, 1, 2}},
};

class InvalidPageTable : public testing::TestWithParam<InvalidRow> {};

TEST_P(InvalidPageTable, EncoderNamesTheFirstBadByteHoweverCut) {
    for (const auto &pieces : EveryCut(GetParam().page)) {
        try {
            // Only the exception matters here, so the result is dropped. FAIL returns from the
            // test at once, while the EXPECTs below let the remaining cuts run.
            Encoded(pieces);
            FAIL() << "no error, " << pieces.size() << " pieces";
        } catch (const InvalidPageBytes &error) {
            EXPECT_EQ(error.Place(), GetParam().place) << pieces.size() << " pieces";
            EXPECT_STREQ(error.what(), "not valid UTF-8");
        }
    }
}

// Row names become part of the test names, so each must be unique in its table and hold only
// letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Places, InvalidPageTable, testing::ValuesIn(kInvalidRows),
                         [](const auto &info) { return std::string(info.param.name); });

struct NoticeRow {
    const char *name;
    std::string page;
    // "line:column: reason", the place being the token where the readings part.
    std::string notice;
};

void PrintTo(const NoticeRow &row, std::ostream *out) {
    *out << row.name;
}

// The place is where the parting shows, not where its cause stands: in "<p><template></p>" it is
// the "</p>", after 3 + 10 bytes, so column 14. The row with U+0000 gives its length, 4 + 1 + 3 =
// 8, because a string built from the bare literal would end at the NUL.
const NoticeRow kNoticeRows[] = {
    {"NoneOnAnOrdinaryPage", "<select><option>Ω</select><template><p>x</p></template><svg><p>", ""},
    {"StyleInSelect", "<p>\n<select>\n  <style>Ω</style>",
     "3:3: html5lib 1.1 ignores this tag inside <select>, today's browsers read it"},
    {"SvgInSelect", "<select><svg>",
     "1:9: html5lib 1.1 ignores this tag inside <select>, today's browsers read it"},
    {"TemplateClosedByAnotherTag", "<p><template></p>",
     "1:14: html5lib 1.1 reads <template> as an ordinary element, today's browsers do not"},
    // html5lib's end tag stops at the open <p>: the template stays open.
    {"TemplateLeftOpenByHtml5lib", "<template><p>x</template>",
     "1:15: html5lib 1.1 reads <template> as an ordinary element, today's browsers do not"},
    {"ColumnFirstInTemplate", "<template><col>",
     "1:11: html5lib 1.1 reads <template> as an ordinary element, today's browsers do not"},
    {"FramesetAfterTemplate", "<template></template><frameset>",
     "1:22: html5lib 1.1 reads <template> as an ordinary element, today's browsers do not"},
    {"LineBreakEndTagInSvg", "<svg><g></br>",
     "1:9: html5lib 1.1 leaves SVG or MathML open at this </p> or </br>, today's browsers close "
     "it"},
    {"ParagraphEndTagInSvg", "<svg></p>",
     "1:6: html5lib 1.1 leaves SVG or MathML open at this </p> or </br>, today's browsers close "
     "it"},
    {"MisnestedThenSvg", "<b><main></b>\r\n<svg>",
     "2:1: html5lib 1.1 and today's browsers resolve misnested tags before this one differently"},
    {"CommentBeginningWithNul", std::string("<!--\0-->", 8),
     "1:1: html5lib 1.1 and today's browsers end a comment that begins with U+0000 differently"},
};

class PartingTable : public testing::TestWithParam<NoticeRow> {};

TEST_P(PartingTable, BothRewritersNameWhereTheReadingsPartHoweverCut) {
    for (const auto &pieces : EveryCut(GetParam().page)) {
        std::string notice;
        Encoded(pieces, &notice);
        EXPECT_EQ(notice, GetParam().notice) << "encode, " << pieces.size() << " pieces";
        // Each call overwrites `notice`, so the decoder's check cannot pass on what the encoder
        // left there.
        Decoded(pieces, &notice);
        EXPECT_EQ(notice, GetParam().notice) << "decode, " << pieces.size() << " pieces";
    }
}

INSTANTIATE_TEST_SUITE_P(Readings, PartingTable, testing::ValuesIn(kNoticeRows),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace
