// The page's encoder and decoder: what each changes and keeps, whole and cut at every point;
// the places they report; a single-byte charset through the same rewriters.
#include "page_pieces.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

// `result` is the whole output, so a row also pins the bytes that must stay as they were.
struct RewriteRow {
    const char *name;
    std::string page;
    std::string result;
};

void PrintTo(const RewriteRow &row, std::ostream *out) {
    *out << row.name;
}

// Ω is U+03A9, and 3 * 256 + 10 * 16 + 9 = 937 gives its reference. The ϊ that stays shows that
// not all Greek letters are selected. Where the readings part, encoding stops for the rest of the
// page: in the last row the Ω before <select> changes, and the one after </style> does not.
const RewriteRow kEncodeRows[] = {
    {"EmptyPage", "", ""},
    {"PageWithoutGreekByteForByte", "\xEF\xBB\xBF<!DOCTYPE html>\r\n<p class=x>ϊ Ж\x01</p>",
     "\xEF\xBB\xBF<!DOCTYPE html>\r\n<p class=x>ϊ Ж\x01</p>"},
    {"TextAndEveryAttributeValue", "<p a=\"Ω\" b='Ω' c=Ω>Ωμέγα</p>",
     "<p a=\"&#937;\" b='&#937;' c=&#937;>&#937;&#956;&#941;&#947;&#945;</p>"},
    {"RcdataElements", "<title>Ω</title><textarea>Ω</textarea>",
     "<title>&#937;</title><textarea>&#937;</textarea>"},
    {"RawTextAndScriptsKept", "<style>a{content:\"Ω\"}</style><script>x='Ω'</script><xmp>Ω</xmp>",
     "<style>a{content:\"Ω\"}</style><script>x='Ω'</script><xmp>Ω</xmp>"},
    {"CommentsAndCdataKept", "<!-- Ω --><svg><![CDATA[Ω]]></svg><?Ω>",
     "<!-- Ω --><svg><![CDATA[Ω]]></svg><?Ω>"},
    {"SvgStyleIsText", "<svg><style>Ω</style></svg>", "<svg><style>&#937;</style></svg>"},
    {"NoscriptIsMarkup", "<noscript>Ω</noscript>", "<noscript>&#937;</noscript>"},
    {"TagNamesAndAttributeNamesKept", "<pΩ Ωx=1>", "<pΩ Ωx=1>"},
    {"EndTagAttributesKept", "</p title=Ω>", "</p title=Ω>"},
    {"ExistingReferencesKept", "&#937;&amp;Ω", "&#937;&amp;&#937;"},
    {"FramesetTextKept", "<frameset>Ω</frameset>", "<frameset>Ω</frameset>"},
    {"CutOffInTag", "<p title=\"Ω", "<p title=\"&#937;"},
    {"ReadingsPartedKept", "Ω<select><style>Ω</style>Ω", "&#937;<select><style>Ω</style>Ω"},
};

// A reference is decoded only where the raw character would mean the same to a browser. Decoding
// &#35; in "&&#35;945;" would leave "&&#945;", which reads as "&α". In "?x&copy&#61;2" a raw "="
// would turn the © before it into plain "&copy", since a name without ';' is not a reference
// there. "\r&#10;" would become a single CR LF line break instead of two breaks. Bytes that are
// not valid UTF-8 pass through, where the encoder throws.
const RewriteRow kDecodeRows[] = {
    {"EmptyPage", "", ""},
    {"TextAndEveryAttributeValue", "<p a=\"&#937;\" b='&#x3a9;' c=&#937>&#937;&#X3A9</p>",
     "<p a=\"Ω\" b='Ω' c=Ω>ΩΩ</p>"},
    {"RcdataElements", "<title>&#937;</title><textarea>&#937;</textarea>",
     "<title>Ω</title><textarea>Ω</textarea>"},
    {"LeadingZeros", "&#00000937;&#x0000003a9;", "ΩΩ"},
    // 30 bytes or more before the ';': the tokenizer does not keep these whole at a cut.
    {"TooLongStays", "&#0000000000000000000000000937;", "&#0000000000000000000000000937;"},
    {"Windows1252Table", "&#150;&#128;&#x9f;", "–€Ÿ"},
    {"ControlsOfTheTableStay", "&#129;&#141;&#143;&#144;&#157;", "&#129;&#141;&#143;&#144;&#157;"},
    {"NulSurrogatesAndTooLargeStay", "&#0;&#xD800;&#57343;&#1114112;&#99999999999;",
     "&#0;&#xD800;&#57343;&#1114112;&#99999999999;"},
    {"CarriageReturnStays", "a&#13;b", "a&#13;b"},
    {"C0ControlsStayButTabLineFeedFormFeed", "&#1;&#11;&#127;&#9;&#10;&#12;",
     "&#1;&#11;&#127;\t\n\f"},
    {"NoncharactersStay", "&#xFDD0;&#xFFFE;&#x1FFFF;&#x10FFFF;",
     "&#xFDD0;&#xFFFE;&#x1FFFF;&#x10FFFF;"},
    {"SyntaxOfTextStays", "&#60;p&#62; &#38;amp; &#34;&#39;", "&#60;p&#62; &#38;amp; \"'"},
    {"OwnQuoteStays", "<p a=\"&#34;&#39;\" b='&#34;&#39;'>", "<p a=\"&#34;'\" b='\"&#39;'>"},
    {"UnquotedSpecialsStay", "<p a=&#32;&#9;&#10;&#12;&#62;&#34;&#39;&#60;&#61;&#96;&#38;&#97;>",
     "<p a=&#32;&#9;&#10;&#12;&#62;&#34;&#39;&#60;&#61;&#96;&#38;a>"},
    {"QuotedValueTakesSpaceAndLessThan", "<p a=\"&#32;&#60;&#62;\">", "<p a=\" <>\">"},
    // Joined to a raw "&" or reference before it, the character would begin or end another;
    // a reference decoded just before leaves nothing to join.
    {"WouldJoinAnAmpersand", "&&#35;945; &amp&#59; &#13&#59; &#937&#59;",
     "&&#35;945; &amp&#59; &#13&#59; Ω;"},
    {"WouldJoinANameInAnAttribute", "<a href=\"?x&copy&#61;2\">", "<a href=\"?x&copy&#61;2\">"},
    {"WouldBeginATag", "<&#112;> <&#33;-- <&#47;p> <&#63;", "<&#112;> <&#33;-- <&#47;p> <&#63;"},
    {"WouldCloseRcdata", "<title></tit&#108;e&#62;</title>", "<title></tit&#108;e&#62;</title>"},
    {"LineFeedAfterCarriageReturnStays", "a\r&#10;b\n&#10;", "a\r&#10;b\n\n"},
    {"AsciiLettersAwayFromMarkup", "x&#97;&#x62; &#65;", "xab A"},
    // A byte order mark at the very start would be dropped; after one, it is a character.
    {"ByteOrderMarkAtStartStays", "&#65279;x&#65279;", "&#65279;x\xEF\xBB\xBF"},
    {"ByteOrderMarkAfterOne", "\xEF\xBB\xBF&#65279;", "\xEF\xBB\xBF\xEF\xBB\xBF"},
    // The charset's prescan reads a <meta>'s attributes: no new ASCII there.
    {"MetaKeepsAscii", "<meta content=\"&#99;harset=&#945;\">", "<meta content=\"&#99;harset=α\">"},
    {"NamedReferencesStay", "&amp;&eacute;&copy &alpha;", "&amp;&eacute;&copy &alpha;"},
    {"NoNumberStays", "&#; &#x; &#a; &# 937; &#-1;", "&#; &#x; &#a; &# 937; &#-1;"},
    // "&#0" is a reference to U+0000 (shown as U+FFFD), then the text "x3A9;".
    {"HexPrefixIsNotDecimal", "&#0x3A9;", "&#0x3A9;"},
    {"RawPlacesKeepReferences",
     "<script>&#937;</script><style>&#937;</style><!--&#937;--><svg><![CDATA[&#937;]]></"
     "svg><plaintext>&#937;",
     "<script>&#937;</script><style>&#937;</style><!--&#937;--><svg><![CDATA[&#937;]]></"
     "svg><plaintext>&#937;"},
    {"EndTagAttributesKept", "</p a=&#937;>", "</p a=&#937;>"},
    {"FramesetTextKept", "<frameset>&#937; </frameset>", "<frameset>&#937; </frameset>"},
    {"InvalidUtf8Passes", "\xCE&#937;\xA9\xFF", "\xCEΩ\xA9\xFF"},
};

// The two fixtures are separate because an instantiation runs its rows through all the tests of
// its fixture; with one shared class the encoder's rows would go through the decoder as well.
class PageEncoderTable : public testing::TestWithParam<RewriteRow> {};
class PageDecoderTable : public testing::TestWithParam<RewriteRow> {};

// A page of n bytes, n at least 1, is run in n + 1 cuts: whole, at n - 1 points, and byte by byte.
// ASSERT ends the row at its first wrong cut, so one fault does not repeat for each of the others.
// The word "pieces" or "batches" in the message tells whether the single rewriter or the reader
// and writer apart gave the wrong result.
TEST_P(PageEncoderTable, EncodesWhereReferencesWorkHoweverCut) {
    for (const auto &pieces : EveryCut(GetParam().page)) {
        ASSERT_EQ(Encoded(pieces), GetParam().result) << pieces.size() << " pieces";
        ASSERT_EQ(EncodedInBatches(pieces), GetParam().result) << pieces.size() << " batches";
    }
}

TEST_P(PageDecoderTable, DecodesWhereThePageMeansTheSameHoweverCut) {
    for (const auto &pieces : EveryCut(GetParam().page)) {
        // The decoder has to hold back a reference that a cut splits: "&#9" and "37;" must still
        // give Ω, not two runs of text.
        ASSERT_EQ(Decoded(pieces), GetParam().result) << pieces.size() << " pieces";
        ASSERT_EQ(DecodedInBatches(pieces), GetParam().result) << pieces.size() << " batches";
    }
}

INSTANTIATE_TEST_SUITE_P(Rules, PageEncoderTable, testing::ValuesIn(kEncodeRows),
                         [](const auto &info) { return std::string(info.param.name); });
// Both tables have rows such as EmptyPage and use the prefix Rules; the names do not clash,
// because the fixture's name is part of the full test name.
INSTANTIATE_TEST_SUITE_P(Rules, PageDecoderTable, testing::ValuesIn(kDecodeRows),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace
