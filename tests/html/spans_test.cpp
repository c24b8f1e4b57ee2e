// The page's tokenizer: what each span of a page is, for every tokenizer state and every
// piece of tree knowledge it depends on, whole and cut at every point.
#include "page_pieces.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct SpansRow {
    const char *name;
    std::string page;
    // One line per run of a kind, "Kind:bytes".
    std::string spans;
};

void PrintTo(const SpansRow &row, std::ostream *out) {
    *out << row.name;
}

const SpansRow kSpansRows[] = {
    // Text and tags; a reference is text like the bytes around it.
    {"TextBetweenTags", "Α<p>β</p>", "Text:Α\nCopy:<p>\nText:β\nCopy:</p>\n"},
    {"ReferencesStayInTheirText", "<p>a &#937; &amp; &#x3a9</p>",
     "Copy:<p>\nText:a &#937; &amp; &#x3a9\nCopy:</p>\n"},
    // A '<' that begins no tag is text to a browser; it is copied as markup is.
    {"LessThanThatBeginsNoTag", "a < b<1<>c",
     "Text:a \nCopy:<\nText: b\nCopy:<\nText:1\nCopy:<>\nText:c\n"},
    // RCDATA: <title> and <textarea>, ended only by their own end tag.
    {"TitleIsRcdata", "<title>Ω <b> &amp;</tit</title >x",
     "Copy:<title>\nRcdata:Ω <b> &amp;</tit\nCopy:</title >\nText:x\n"},
    {"TextareaIsRcdata", "<textarea>a</textareaz>Ω</TEXTAREA>",
     "Copy:<textarea>\nRcdata:a</textareaz>Ω\nCopy:</TEXTAREA>\n"},
    // RAWTEXT and script data show their text as it stands.
    {"RawtextElements",
     "<style>Ω&#937;</style><xmp>Ω</xmp><iframe>Ω</iframe><noembed>Ω</noembed><noframes>Ω</"
     "noframes>Α",
     "Copy:<style>Ω&#937;</style><xmp>Ω</xmp><iframe>Ω</iframe><noembed>Ω</noembed><noframes>Ω</"
     "noframes>\nText:Α\n"},
    {"ScriptDoubleEscape", "<script>a=\"Ω\"<!--<script>x</script>--></script>Α",
     "Copy:<script>a=\"Ω\"<!--<script>x</script>--></script>\nText:Α\n"},
    {"ScriptEscapeEndsAtEndTag", "<script><!--Ω</script>Α",
     "Copy:<script><!--Ω</script>\nText:Α\n"},
    {"ScriptDoubleEscapeEndsTwice", "<script><!--<script></script>Ω</script>Α",
     "Copy:<script><!--<script></script>Ω</script>\nText:Α\n"},
    {"ScriptEscapeDashes", "<script><!-- a --->Ω</script>Α",
     "Copy:<script><!-- a --->Ω</script>\nText:Α\n"},
    {"PlaintextToTheEnd", "<plaintext>Ω</plaintext><b>Ω", "Copy:<plaintext>Ω</plaintext><b>Ω\n"},
    // Comments in each form that ends one, and bogus comments.
    {"Comments", "<!--Ω-->Α<!-->Β<!--->Γ<!--a--!>Δ<!-- a -- b -->Ε",
     "Copy:<!--Ω-->\nText:Α\nCopy:<!-->\nText:Β\nCopy:<!--->\nText:Γ\nCopy:<!--a--!>\nText:Δ\nCopy:"
     "<!-- a -- b -->\nText:Ε\n"},
    {"BogusComments", "<?xml Ω?>Α</ Ω>Β<!Ω>Γ<![CDATA[Ω]]>Δ",
     "Copy:<?xml Ω?>\nText:Α\nCopy:</ Ω>\nText:Β\nCopy:<!Ω>\nText:Γ\nCopy:<![CDATA[Ω]]>\nText:Δ\n"},
    // A doctype ends at a '>' even inside its quotes.
    {"DoctypeEndsAtAnyGreaterThan", "<!DOCTYPE html PUBLIC \"a>Ω\">",
     "Copy:<!DOCTYPE html PUBLIC \"a>\nText:Ω\">\n"},
    // CDATA sections in SVG and MathML; in HTML content the same bytes are a bogus comment.
    {"CdataInSvg", "<svg><![CDATA[Ω<b>]]>Α</svg>",
     "Copy:<svg><![CDATA[Ω<b>]]>\nText:Α\nCopy:</svg>\n"},
    {"CdataInMath", "<math><![CDATA[Ω]]]>Α", "Copy:<math><![CDATA[Ω]]]>\nText:Α\n"},
    // Attribute values in every quoting; an end tag's attributes show nowhere.
    {"AttributeValues", "<p a=\"Ω>\" b='Ω' c=Ω d=&#937; e>",
     "Copy:<p a=\"\nDoubleQuoted:Ω>\nCopy:\" b='\nSingleQuoted:Ω\nCopy:' c=\nUnquoted:Ω\nCopy: "
     "d=\nUnquoted:&#937;\nCopy: e>\n"},
    {"EndTagAttributesAreCopied", "<p></p title=\"Ω\">", "Copy:<p></p title=\"Ω\">\n"},
    {"MetaValuesAreMarked", "<meta content=\"Ω\" name=x>",
     "Copy:<meta content=\"\nDoubleQuoted(meta):Ω\nCopy:\" name=\nUnquoted(meta):x\nCopy:>\n"},
    // SVG and MathML: their <style> and <script> are elements with text.
    {"SvgStyleAndScriptAreText", "<svg><style>Ω</style><script>Ω</script></svg>",
     "Copy:<svg><style>\nText:Ω\nCopy:</style><script>\nText:Ω\nCopy:</script></svg>\n"},
    {"BreakoutTagLeavesSvg", "<svg><p><style>Ω</style>", "Copy:<svg><p><style>Ω</style>\n"},
    {"FontWithColorLeavesSvg", "<svg><font color=red><style>Ω</style>",
     "Copy:<svg><font color=\nUnquoted:red\nCopy:><style>Ω</style>\n"},
    {"FontWithoutColorStays", "<svg><font><style>Ω</style>",
     "Copy:<svg><font><style>\nText:Ω\nCopy:</style>\n"},
    {"ForeignObjectIsHtml", "<svg><foreignObject><style>Ω</style>",
     "Copy:<svg><foreignObject><style>Ω</style>\n"},
    {"AnnotationXmlByEncoding",
     "<math><annotation-xml "
     "encoding=\"text/html\"><style>Ω</style></annotation-xml><annotation-xml><style>Ω</style>",
     "Copy:<math><annotation-xml "
     "encoding=\"\nDoubleQuoted:text/html\nCopy:\"><style>Ω</style></"
     "annotation-xml><annotation-xml><style>\nText:Ω\nCopy:</style>\n"},
    {"MathTextIntegrationPoint", "<math><mi><style>Ω</style><mglyph><style>Ω</style>",
     "Copy:<math><mi><style>Ω</style><mglyph><style>\nText:Ω\nCopy:</style>\n"},
    {"EndTagClosesSvg", "<p><svg></p><style>Ω</style>", "Copy:<p><svg></p><style>Ω</style>\n"},
    {"SvgEndTagClosesSvg", "<svg></svg><![CDATA[Ω]]>", "Copy:<svg></svg><![CDATA[Ω]]>\n"},
    // Scripting is off: <noscript> holds markup, in the head as in the body.
    {"NoscriptHoldsMarkup",
     "<head><noscript><style>Ω</style></noscript></head><noscript>Ω</noscript>",
     "Copy:<head><noscript><style>Ω</style></noscript></head><noscript>\nText:Ω\nCopy:</"
     "noscript>\n"},
    {"TemplateHoldsMarkup", "<template><p>Ω</p><style>Ω</style></template>",
     "Copy:<template><p>\nText:Ω\nCopy:</p><style>Ω</style></template>\n"},
    {"OptionTextInSelect", "<select><option>Ω</option></select>",
     "Copy:<select><option>\nText:Ω\nCopy:</option></select>\n"},
    {"TextareaClosesSelect", "<select><textarea>Ω</textarea>",
     "Copy:<select><textarea>\nRcdata:Ω\nCopy:</textarea>\n"},
    {"TableText", "<table>Ω<style>Ω</style><tr><td>Ω</td></tr></table>",
     "Copy:<table>\nText:Ω\nCopy:<style>Ω</style><tr><td>\nText:Ω\nCopy:</td></tr></table>\n"},
    // A frameset page drops text that is not whitespace: a reference there is no character.
    {"FramesetTextIsCopied", "<frameset>Ω</frameset>Ω", "Copy:<frameset>Ω</frameset>Ω\n"},
    // A page cut off inside a tag.
    {"CutOffInAttributeValue", "<p title=\"Ω", "Copy:<p title=\"\nDoubleQuoted:Ω\n"},
    {"CutOffInTagName", "Ω<pΩ", "Text:Ω\nCopy:<pΩ\n"},
    // Where html5lib 1.1 and today's browsers read a page differently, all is copied.
    {"ReadingsPartAtStyleInSelect", "Ω<select><style>Ω</style></select>Ω",
     "Text:Ω\nCopy:<select><style>Ω</style></select>Ω\n"},
};

class PageSpansTable : public testing::TestWithParam<SpansRow> {};

TEST_P(PageSpansTable, GivesEachSpanItsKindHoweverCut) {
    for (const auto &pieces : EveryCut(GetParam().page))
        ASSERT_EQ(SpansOf(pieces), GetParam().spans) << pieces.size() << " pieces";
}

INSTANTIATE_TEST_SUITE_P(States, PageSpansTable, testing::ValuesIn(kSpansRows),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace
