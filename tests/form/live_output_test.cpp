// The live output on its own: what Out_Memo holds after each result, in the units of the box
// of each kind, and the span it asks the window to replace.
#include "fake_controls.h"
#include "form/line_breaks.h"
#include "form/live_output.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>

using namespace std::string_literals;

namespace {

std::u16string HeldBy(BoxKind box, std::u16string_view text) {
    std::u16string held;
    return HeldAs(box, text, held) ? held : std::u16string(text);
}

// ---- The line-break rules ------------------------------------------------------------

struct BreakRow {
    const char *name;
    std::u16string text;
    std::u16string qt;
    std::u16string win32;
    std::u16string textArea;
};

void PrintTo(const BreakRow &row, std::ostream *out) {
    *out << row.name;
}

const BreakRow kBreakRows[] = {
    {"Empty", u"", u"", u"", u""},
    {"NoBreak", u"αβ γ", u"αβ γ", u"αβ γ", u"αβ γ"},
    {"LineFeed", u"a\nb", u"a\nb", u"a\r\nb", u"a\nb"},
    {"CrLf", u"a\r\nb", u"a\nb", u"a\r\nb", u"a\nb"},
    {"LoneCr", u"a\rb", u"a\nb", u"a\r\nb", u"a\nb"},
    {"CrAtTheEnd", u"a\r", u"a\n", u"a\r\n", u"a\n"},
    {"LfCr", u"\n\r", u"\n\n", u"\r\n\r\n", u"\n\n"},
    {"CrCrLf", u"\r\r\n", u"\n\n", u"\r\n\r\n", u"\n\n"},
    {"LineSeparator", u"a\u2028b", u"a\u2028b", u"a\r\nb", u"a\u2028b"},
    {"ParagraphSeparator", u"a\u2029b", u"a\nb", u"a\r\nb", u"a\u2029b"},
    {"ParagraphSeparatorThenLf", u"a\u2029\nb", u"a\n\nb", u"a\r\n\r\nb", u"a\u2029\nb"},
    {"QtFrameMarks", u"a\uFDD0b\uFDD1", u"a\nb\n", u"a\uFDD0b\uFDD1", u"a\uFDD0b\uFDD1"},
    // A Win32 edit ends its text at U+0000: U+2400 stands in for it, one unit for one.
    {"NulAndLoneSurrogates", u"\0\xD800x\xDC00"s, u"\0\xD800x\xDC00"s, u"\u2400\xD800x\xDC00"s,
     u"\0\xD800x\xDC00"s},
    {"NulAtTheEnd", u"ab\0"s, u"ab\0"s, u"ab\u2400", u"ab\0"s},
    {"NulsBesideCrLfAndTwiceInARow", u"\0\r\n\0\0b"s, u"\0\n\0\0b"s, u"\u2400\r\n\u2400\u2400b",
     u"\0\n\0\0b"s},
    {"ByteOrderMark", u"\uFEFFa", u"\uFEFFa", u"\uFEFFa", u"\uFEFFa"},
    // Long texts are searched a block at a time: units at the ends of blocks and after them.
    {"FrameMarkEndingTheFirstBlock", std::u16string(63, u'a') + u"\uFDD1" + u"b",
     std::u16string(63, u'a') + u"\nb", std::u16string(63, u'a') + u"\uFDD1b",
     std::u16string(63, u'a') + u"\uFDD1b"},
    {"CrInTheThirdBlock", std::u16string(130, u'a') + u"\r", std::u16string(130, u'a') + u"\n",
     std::u16string(130, u'a') + u"\r\n", std::u16string(130, u'a') + u"\n"},
    {"LongTextWithoutBreaks", std::u16string(200, u'\uFDCF'), std::u16string(200, u'\uFDCF'),
     std::u16string(200, u'\uFDCF'), std::u16string(200, u'\uFDCF')},
};

class BreakTable : public testing::TestWithParam<BreakRow> {};

TEST_P(BreakTable, EachKindOfBoxHoldsLineBreaksItsOwnWay) {
    const BreakRow &row = GetParam();
    std::u16string held = u"untouched";
    EXPECT_EQ(HeldAsQtDocument(row.text, held), row.qt != row.text);
    EXPECT_EQ(row.qt != row.text ? held : row.text, row.qt);
    held = u"untouched";
    EXPECT_EQ(HeldAsWin32Edit(row.text, held), row.win32 != row.text);
    EXPECT_EQ(row.win32 != row.text ? held : row.text, row.win32);
    held = u"untouched";
    EXPECT_EQ(HeldAsTextArea(row.text, held), row.textArea != row.text);
    EXPECT_EQ(row.textArea != row.text ? held : row.text, row.textArea);
}

INSTANTIATE_TEST_SUITE_P(LineBreaks, BreakTable, testing::ValuesIn(kBreakRows),
                         [](const auto &info) { return info.param.name; });

// ---- FindDifferingSpan -----------------------------------------------------------------

struct SpanRow {
    const char *name;
    std::u16string old;
    std::u16string text;
    std::size_t samePrefix;
    std::size_t sameSuffix;
    DifferingSpan span;
};

void PrintTo(const SpanRow &row, std::ostream *out) {
    *out << row.name;
}

const SpanRow kSpanRows[] = {
    {"Same", u"abc", u"abc", 0, 0, {3, 3, 3}},
    {"Middle", u"abc", u"aXc", 0, 0, {1, 2, 2}},
    {"Inserted", u"ac", u"abc", 0, 0, {1, 1, 2}},
    {"Removed", u"abc", u"ac", 0, 0, {1, 2, 1}},
    {"RepeatedUnitsSplitOnce", u"aaa", u"aaaa", 0, 0, {3, 3, 4}},
    {"FromEmpty", u"", u"ab", 0, 0, {0, 0, 2}},
    // The texts share a high surrogate and differ in the low one: the pair goes whole.
    {"SurrogatePairAtTheStart", u"x\U0001F600", u"x\U0001F601", 0, 0, {1, 3, 3}},
    {"SurrogatePairAtTheEnd", u"\xD83C\xDE00y"s, u"\xD83D\xDE00y"s, 0, 0, {0, 2, 2}},
    {"HintsSpareComparing", u"abcdef", u"abXdef", 2, 3, {2, 3, 3}},
    // Counts beyond the shorter text are cut to it.
    {"HintsTooLong", u"ab", u"abc", 5, 5, {2, 2, 3}},
    {"LongRunsCompared",
     std::u16string(1000, u'a') + u"b" + std::u16string(700, u'c'),
     std::u16string(1000, u'a') + u"d" + std::u16string(700, u'c'),
     0,
     0,
     {1000, 1001, 1001}},
};

class SpanTable : public testing::TestWithParam<SpanRow> {};

TEST_P(SpanTable, FindsTheOneSpanThatDiffers) {
    const SpanRow &row = GetParam();
    EXPECT_EQ(FindDifferingSpan(row.old, row.text, row.samePrefix, row.sameSuffix), row.span);
}

INSTANTIATE_TEST_SUITE_P(LiveOutput, SpanTable, testing::ValuesIn(kSpanRows),
                         [](const auto &info) { return info.param.name; });

// ---- LiveOutput ----------------------------------------------------------------------

struct ShowRow {
    const char *name;
    BoxKind box;
    std::u16string before;
    std::u16string result;
    std::size_t samePrefix;
    std::size_t sameSuffix;
    // What the window is asked to replace; an unchanged box is asked for nothing.
    std::size_t start;
    std::size_t end;
    std::u16string with;
};

void PrintTo(const ShowRow &row, std::ostream *out) {
    *out << row.name;
}

const std::u16string kLong(40, u'x');

const ShowRow kShowRows[] = {
    {"OnlyTheChangeIsReplaced", BoxKind::QtDocument, kLong + u"ab" + kLong, kLong + u"aXb" + kLong,
     0, 0, 41, 41, u"X"},
    {"SameResultAsksForNothing", BoxKind::QtDocument, kLong, kLong, 0, 0, 0, 0, u""},
    {"MostlyNewIsReplacedWhole", BoxKind::QtDocument, u"ab", u"cdef", 0, 0, 0, 2, u"cdef"},
    {"SurrogatePairAtTheEdge", BoxKind::QtDocument, kLong + u"\U0001F600" + kLong,
     kLong + u"\U0001F601" + kLong, 0, 0, 40, 42, u"\U0001F601"},
    {"CrThenLfIsOneBreakInQt", BoxKind::QtDocument, kLong + u"\r", kLong + u"\r\n", 0, 0, 0, 0,
     u""},
    {"CrThenLfIsOneBreakInWin32", BoxKind::Win32Edit, kLong + u"\r", kLong + u"\r\n", 0, 0, 0, 0,
     u""},
    {"CrLfBeforeTheChangeCountedOnceInQt", BoxKind::QtDocument, kLong + u"\r\nab",
     kLong + u"\r\naXb", 0, 0, 42, 42, u"X"},
    {"LoneLfBecomesCrLfInWin32", BoxKind::Win32Edit, kLong + u"a", kLong + u"\na", 0, 0, 40, 40,
     u"\r\n"},
    {"ParagraphSeparatorInTheChange", BoxKind::QtDocument, kLong + u"ab", kLong + u"a\u2029b", 41,
     1, 41, 41, u"\n"},
    // U+0000 is the unit that changed, and then the unit beside the change: in Win32 every
    // unit after it keeps its place.
    {"NulIsTheChangedUnitInWin32", BoxKind::Win32Edit, kLong + u"a" + kLong, kLong + u"\0"s + kLong,
     0, 0, 40, 41, u"\u2400"},
    {"NulBeforeTheChangeInWin32", BoxKind::Win32Edit, kLong + u"\0b"s + kLong,
     kLong + u"\0c"s + kLong, 41, 40, 41, 42, u"c"},
    {"NulInQtIsKept", BoxKind::QtDocument, kLong + u"a", kLong + u"\0a"s, 40, 1, 40, 40, u"\0"s},
    {"CrThenLfIsOneBreakInATextArea", BoxKind::TextArea, kLong + u"\r", kLong + u"\r\n", 0, 0, 0, 0,
     u""},
    {"CrLfBeforeTheChangeCountedOnceInATextArea", BoxKind::TextArea, kLong + u"\r\nab",
     kLong + u"\r\naXb", 0, 0, 42, 42, u"X"},
    {"SeparatorsAndNulKeptInATextArea", BoxKind::TextArea, kLong + u"ab",
     kLong + u"a\u2028\u2029\0b"s, 41, 1, 41, 41, u"\u2028\u2029\0"s},
    // The hint claims the whole old text as prefix: more than the new text leaves room for.
    {"WrongHintIsIgnored", BoxKind::QtDocument, kLong + u"ab", kLong + u"a", 42, 1, 41, 42, u""},
    // The old result was held otherwise (CR LF as one unit), so its counts mean nothing here.
    {"HintAfterAChangedResultIsIgnored", BoxKind::QtDocument, u"\r\n" + kLong + u"a",
     u"\r\n" + kLong + u"b", 42, 0, 41, 42, u"b"},
};

class ShowTable : public testing::TestWithParam<ShowRow> {};

TEST_P(ShowTable, BoxHoldsWhatAWholeReplaceWouldHold) {
    const ShowRow &row = GetParam();
    FakeControls controls(row.box);
    LiveOutput output(controls, row.box);
    std::u16string result = row.before;
    output.Show(result);
    ASSERT_EQ(controls.Text(TextBox::Out_Memo), HeldBy(row.box, row.before));
    const int replacesBefore = controls.outputReplaces;
    controls.replacedWith = u"nothing asked";

    result = row.result;
    output.Show(result, row.samePrefix, row.sameSuffix);
    EXPECT_EQ(controls.Text(TextBox::Out_Memo), HeldBy(row.box, row.result));
    EXPECT_EQ(controls.caret[TextBox::Out_Memo], 0u);
    if (row.start == row.end && row.with.empty()) {
        EXPECT_EQ(controls.outputReplaces, replacesBefore);
    } else {
        EXPECT_EQ(controls.replacedStart, row.start);
        EXPECT_EQ(controls.replacedEnd, row.end);
        EXPECT_EQ(controls.replacedWith, row.with);
    }
}

INSTANTIATE_TEST_SUITE_P(LiveOutput, ShowTable, testing::ValuesIn(kShowRows),
                         [](const auto &info) { return info.param.name; });

// Random results built of every unit a decoder can yield that a box may hold otherwise, each
// shown with the true counts of its unchanged start and end: the box always holds what a
// whole replace would.
TEST(LiveOutput, FollowsRandomResultsInEveryKindOfBox) {
    const std::u16string pieces[] = {u"a",       u"β",          u"\r",     u"\n",  u"\r\n",
                                     u"\u2028",  u"\u2029",     u"\uFDD0", u"\0"s, u"\xD800"s,
                                     u"\xDC00"s, u"\U0001F600", u"&#945;", u"xyz"};
    for (const BoxKind box : {BoxKind::QtDocument, BoxKind::Win32Edit, BoxKind::TextArea}) {
        FakeControls controls(box);
        LiveOutput output(controls, box);
        std::mt19937 draws(20261215);
        auto below = [&draws](std::size_t bound) {
            return static_cast<std::size_t>(draws() % static_cast<std::uint32_t>(bound));
        };
        std::u16string last;
        for (int step = 0; step < 3000; ++step) {
            std::u16string next = last;
            const std::size_t at = below(next.size() + 1);
            next.erase(at, below(std::min<std::size_t>(6, next.size() - at) + 1));
            std::u16string inserted;
            for (std::size_t count = below(4); count > 0; --count)
                inserted += pieces[below(std::size(pieces))];
            next.insert(at, inserted);
            if (next.size() > 400) next.erase(0, 100);
            const DifferingSpan span = FindDifferingSpan(last, next);
            // Counts true of the units, not of characters: they may cut a pair on purpose.
            std::size_t prefix = 0;
            while (prefix < std::min(last.size(), next.size()) && last[prefix] == next[prefix])
                ++prefix;
            const std::size_t suffix =
                step % 3 == 0 ? 0 : std::min(next.size() - span.newEnd, next.size() - prefix);
            std::u16string result = next;
            output.Show(result, step % 2 == 0 ? prefix : 0, suffix);
            ASSERT_EQ(controls.Text(TextBox::Out_Memo), HeldBy(box, next))
                << "step " << step << " in box kind " << static_cast<int>(box);
            last = next;
        }
    }
}

} // namespace
