// The one description of the window: the designed layout is pinned here, once; the window
// tests hold each real window to the description instead of to numbers of their own.
#include "form/window_description.h"
#include "form/window_input.h"
#include "keyboard/key_rows.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>

namespace {

// The layout as designed at 96 dpi, with the client area of 404 x 215.
TEST(WindowDescription, ArrangesTheDesignedLayoutAtTheDesignedSize) {
    const Arrangement designed = Arrange(DesignedClientSize, 89, 96);
    const std::pair<Control, Place> rows[] = {
        {Control::Splitter1, {3, 115, 398, 2}},      {Control::In_Memo, {3, 3, 398, 106}},
        {Control::Out_Memo, {3, 123, 398, 89}},      {Control::GroupBox1, {8, 10, 386, 55}},
        {Control::RadioButton1, {10, 15, 97, 17}},   {Control::RadioButton2, {130, 15, 71, 17}},
        {Control::RadioButton3, {240, 15, 105, 17}}, {Control::Type_Edit, {8, 71, 372, 21}},
    };
    for (const auto &[control, place] : rows) {
        EXPECT_EQ(designed[control], place) << DescriptionOf(control).name;
        // The table's designed places are the arrangement at the designed size.
        EXPECT_EQ(DescriptionOf(control).place, place) << DescriptionOf(control).name;
    }
}

struct ArrangeRow {
    const char *name;
    Size client;
    int outputHeight;
    int dpi;
    Control control;
    Place place;
};

void PrintTo(const ArrangeRow &row, std::ostream *out) {
    *out << row.name;
}

const ArrangeRow kArrangeRows[] = {
    // Out_Memo keeps its height at the bottom, In_Memo takes the rest; the widths stretch.
    {"WiderAndHigherOutMemoKeepsItsHeight",
     {600, 400},
     89,
     96,
     Control::Out_Memo,
     {3, 308, 594, 89}},
    {"WiderAndHigherSplitterAboveOutMemo",
     {600, 400},
     89,
     96,
     Control::Splitter1,
     {3, 300, 594, 2}},
    {"WiderAndHigherInMemoTakesTheRest", {600, 400}, 89, 96, Control::In_Memo, {3, 3, 594, 291}},
    {"WiderGroupKeepsItsGaps", {600, 400}, 89, 96, Control::GroupBox1, {8, 10, 582, 55}},
    {"WiderTypingLineKeepsItsGaps", {600, 400}, 89, 96, Control::Type_Edit, {8, 71, 568, 21}},
    {"RadioButtonsStayInTheGroup", {600, 400}, 89, 96, Control::RadioButton3, {240, 15, 105, 17}},
    {"SplitterSetsOutMemo", {404, 215}, 150, 96, Control::In_Memo, {3, 3, 398, 45}},
    // At 144 dpi every designed length is half as large again.
    {"ScaledOutMemo", {606, 323}, 134, 144, Control::Out_Memo, {5, 184, 596, 134}},
    {"ScaledSplitter", {606, 323}, 134, 144, Control::Splitter1, {5, 171, 596, 3}},
    {"ScaledInMemo", {606, 323}, 134, 144, Control::In_Memo, {5, 5, 596, 156}},
    {"ScaledGroup", {606, 323}, 134, 144, Control::GroupBox1, {12, 15, 579, 83}},
    {"ScaledRadioButton", {606, 323}, 134, 144, Control::RadioButton2, {195, 23, 107, 26}},
    // Too small a window gives In_Memo no height rather than a negative one.
    {"TooLowInMemoIsEmpty", {404, 60}, 89, 96, Control::In_Memo, {3, 3, 398, 0}},
};

class ArrangeTable : public testing::TestWithParam<ArrangeRow> {};

TEST_P(ArrangeTable, PlacesEachControlAsItFollowsTheWindow) {
    const ArrangeRow &row = GetParam();
    EXPECT_EQ(Arrange(row.client, row.outputHeight, row.dpi)[row.control], row.place);
}

INSTANTIATE_TEST_SUITE_P(WindowDescription, ArrangeTable, testing::ValuesIn(kArrangeRows),
                         [](const auto &info) { return info.param.name; });

TEST(WindowDescription, SplitterKeepsOutMemoBetweenItsLimits) {
    EXPECT_EQ(OutputHeightRange(215, 96).least, 50);
    EXPECT_EQ(OutputHeightRange(215, 96).most, 215 - 52);
    EXPECT_EQ(ClampOutputHeight(10, 215, 96), 50);
    EXPECT_EQ(ClampOutputHeight(500, 215, 96), 163);
    EXPECT_EQ(ClampOutputHeight(89, 215, 96), 89);
    // A window too low for both limits keeps Out_Memo at its least height.
    EXPECT_EQ(ClampOutputHeight(89, 80, 96), 50);
    EXPECT_EQ(OutputHeightRange(323, 144).least, 75);
    EXPECT_EQ(OutputHeightRange(323, 144).most, 323 - 75 - 3);
}

// The splitter's one formula in every window: Out_Memo grows as the pointer goes up from
// where the drag began, and stops at either limit.
TEST(WindowDescription, SplitterDragFollowsThePointerWithinTheLimits) {
    SplitterDrag drag;
    drag.Begin(89, 115);
    EXPECT_TRUE(drag.Dragging());
    EXPECT_EQ(drag.OutputHeight(115, 215, 96), 89);
    EXPECT_EQ(drag.OutputHeight(105, 215, 96), 99);
    EXPECT_EQ(drag.OutputHeight(140, 215, 96), 64);
    EXPECT_EQ(drag.OutputHeight(0, 215, 96), 163);
    EXPECT_EQ(drag.OutputHeight(400, 215, 96), 50);
    EXPECT_EQ(drag.OutputHeight(115, 323, 144), 89);
    drag.End();
    EXPECT_FALSE(drag.Dragging());
}

TEST(WindowDescription, ScalesLengthsToTheNearestPixel) {
    EXPECT_EQ(ScaleLength(404, 96), 404);
    EXPECT_EQ(ScaleLength(404, 144), 606);
    EXPECT_EQ(ScaleLength(3, 120), 4); // 3.75
    EXPECT_EQ(ScaleLength(2, 120), 3); // 2.5, away from zero
    EXPECT_EQ(ScaleLength(-2, 120), -3);
    EXPECT_EQ(ScaleLength(89, 192), 178);
}

TEST(WindowDescription, KeysStandInTwoRowsWithTheRoleKeysAtTheRight) {
    for (std::size_t index = 0; index < 13; ++index)
        EXPECT_EQ(KeyPlaceOf(index), (Place{10 + 30 * static_cast<int>(index), 10, 23, 22}));
    for (std::size_t index = 13; index < LetterKeyCount; ++index)
        EXPECT_EQ(KeyPlaceOf(index), (Place{10 + 30 * static_cast<int>(index - 13), 40, 23, 22}));
    EXPECT_EQ(KeyPlaceOf(SpaceKey), (Place{370, 40, 23, 22}));
    EXPECT_EQ(KeyPlaceOf(ShiftKey), (Place{400, 10, 23, 52}));
    EXPECT_EQ(KeyPlaceOf(TonosKey), (Place{430, 40, 38, 22}));
    EXPECT_EQ(KeyPlaceOf(BackspaceKey), (Place{430, 10, 38, 22}));
    EXPECT_THROW(KeyPlaceOf(KeyCount), std::out_of_range);
}

// Every control a screen reader can reach has a name, and names and ids are unique.
TEST(WindowDescription, EveryControlHasItsOwnNameAndAccessibleName) {
    std::set<std::string_view> names;
    std::set<std::u16string_view> accessibleNames;
    for (const ControlDescription &control : WindowControls) {
        EXPECT_TRUE(names.insert(control.name).second) << control.name;
        if (control.kind == ControlKind::Splitter) continue;
        EXPECT_FALSE(AccessibleNameOf(control.control).empty()) << control.name;
        EXPECT_TRUE(accessibleNames.insert(AccessibleNameOf(control.control)).second)
            << control.name;
    }
    EXPECT_EQ(AccessibleNameOf(Control::RadioButton3), u"HTML -> Greek");
    EXPECT_EQ(AccessibleDescriptionOf(Control::RadioButton1),
              u"Вставьте текст и получите HTML-код");
    EXPECT_EQ(KeyAccessibleName(ShiftKey), u"Shift");
    EXPECT_EQ(KeyAccessibleName(TonosKey), TonosCaption);
    EXPECT_TRUE(KeyAccessibleName(0).empty());
}

TEST(WindowDescription, EachTextHasTheLanguageItIsWrittenIn) {
    EXPECT_EQ(LanguageOf(Control::GroupBox1, TextField::Caption), u"ru");
    EXPECT_EQ(LanguageOf(Control::RadioButton3, TextField::AccessibleDescription), u"ru");
    EXPECT_EQ(LanguageOf(Control::RadioButton3, TextField::Caption), u"en");
    EXPECT_EQ(KeyAccessibleNameLanguage(TonosKey), WindowLanguage());
    // A text that is not there is in the window's language.
    EXPECT_EQ(LanguageOf(Control::In_Memo, TextField::Hint), u"en");
}

// With the window's own texts, each control's text in each field is in the language it is
// written in, whatever it holds: the group's caption (its accessible name too) and the hints
// in Russian, everything else in English, the fields without a text in the window's English.
TEST(WindowDescription, EveryControlsFieldsAreInTheLanguagesOfItsOwnTexts) {
    struct Row {
        Control control;
        std::u16string_view caption, hint, name, description;
    };
    const Row rows[] = {
        {Control::Splitter1, u"en", u"en", u"en", u"en"},
        {Control::In_Memo, u"en", u"en", u"en", u"en"},
        {Control::Out_Memo, u"en", u"en", u"en", u"en"},
        {Control::GroupBox1, u"ru", u"en", u"ru", u"en"},
        {Control::RadioButton1, u"en", u"ru", u"en", u"ru"},
        {Control::RadioButton2, u"en", u"ru", u"en", u"ru"},
        {Control::RadioButton3, u"en", u"ru", u"en", u"ru"},
        // The typing line's description, how to type, is written as the hints are.
        {Control::Type_Edit, u"en", u"en", u"en", u"ru"},
    };
    ASSERT_EQ(std::size(rows), WindowControls.size());
    for (const Row &row : rows) {
        SCOPED_TRACE(DescriptionOf(row.control).name);
        EXPECT_EQ(LanguageOf(row.control, TextField::Caption), row.caption);
        EXPECT_EQ(LanguageOf(row.control, TextField::Hint), row.hint);
        EXPECT_EQ(LanguageOf(row.control, TextField::AccessibleName), row.name);
        EXPECT_EQ(LanguageOf(row.control, TextField::AccessibleDescription), row.description);
    }
    for (std::size_t index = 0; index < KeyCount; ++index)
        EXPECT_EQ(KeyAccessibleNameLanguage(index), u"en") << "key " << index;
    EXPECT_EQ(KeyAccessibleDescriptionLanguage(TonosKey), u"ru");
    EXPECT_EQ(KeyAccessibleDescriptionLanguage(0), u"ru");
    EXPECT_EQ(WaitAnnouncementLanguage(), u"ru");
    EXPECT_EQ(HtmlSampleLanguage(), u"en");
    EXPECT_EQ(ErrorBoxButtonLanguage(), u"en");
    EXPECT_EQ(WindowCaptionLanguage, u"en");
    EXPECT_EQ(MessageLanguage, u"en");
}

// The two halves describe the same controls in the same order, and the description joins them.
TEST(WindowDescription, JoinsEachControlsLayoutAndTexts) {
    for (const ControlDescription &control : WindowControls) {
        SCOPED_TRACE(control.name);
        EXPECT_EQ(control.place, LayoutOf(control.control).place);
        EXPECT_EQ(control.name, LayoutOf(control.control).name);
        EXPECT_EQ(control.caption, OwnTextsOf(control.control).caption.text);
        EXPECT_EQ(control.hint, OwnTextsOf(control.control).hint.text);
        EXPECT_EQ(control.accessibleName, OwnTextsOf(control.control).accessibleName.text);
    }
    // The bottom controls from the bottom up, as their designed places stack them.
    EXPECT_EQ(BottomStack, (std::array{Control::Out_Memo, Control::Splitter1}));
}

bool Inside(const Place &inner, const Place &outer) {
    return inner.left >= outer.left && inner.top >= outer.top &&
           inner.left + inner.width <= outer.left + outer.width &&
           inner.top + inner.height <= outer.top + outer.height;
}

bool Overlap(const Place &a, const Place &b) {
    return a.left < b.left + b.width && b.left < a.left + a.width && a.top < b.top + b.height &&
           b.top < a.top + a.height;
}

// Below the least width, as on phones held upright: everything fits the width, one control
// above another, and every key and radio button is large enough for a finger.
TEST(WindowDescription, BelowTheLeastWidthEverythingFitsTheWidthAndTakesAFinger) {
    EXPECT_TRUE(IsNarrow(MinimumOuterSize.width - 1));
    EXPECT_FALSE(IsNarrow(MinimumOuterSize.width));
    EXPECT_EQ(NarrowLeastClientHeight(360), 288);
    EXPECT_EQ(ArrangeNarrow({360, 640}, 89).keys[0], (Place{8, 10, 30, 32}));
    EXPECT_EQ(ArrangeNarrow({360, 640}, 89).controls[Control::Type_Edit], (Place{8, 158, 344, 24}));
    EXPECT_EQ(ArrangeNarrow({360, 640}, 89).keys[BackspaceKey], (Place{269, 118, 83, 32}));
    for (const int width : {280, 320, 360, 390, 412, 419}) {
        SCOPED_TRACE(width);
        const Size client{width, std::max(640, NarrowLeastClientHeight(width))};
        const Place whole{0, 0, client.width, client.height};
        const NarrowArrangement narrow = ArrangeNarrow(client, 89);
        const Place group = narrow.controls[Control::GroupBox1];
        for (const ControlDescription &control : WindowControls) {
            Place place = narrow.controls[control.control];
            if (control.inGroup) {
                EXPECT_TRUE(Inside(place, {0, 0, group.width, group.height})) << control.name;
                EXPECT_GE(place.height, NarrowTargetSize) << control.name;
                place.left += group.left;
                place.top += group.top;
            }
            EXPECT_TRUE(Inside(place, whole)) << control.name;
        }
        const Place typeEdit = narrow.controls[Control::Type_Edit];
        EXPECT_GE(typeEdit.height, NarrowTargetSize);
        EXPECT_GE(typeEdit.top, group.top + group.height);
        EXPECT_FALSE(Overlap(typeEdit, narrow.controls[Control::Splitter1]));
        for (std::size_t index = 0; index < KeyCount; ++index) {
            SCOPED_TRACE(index);
            const Place &key = narrow.keys[index];
            EXPECT_TRUE(Inside(key, whole));
            EXPECT_GE(key.width, NarrowTargetSize);
            EXPECT_GE(key.height, NarrowTargetSize);
            EXPECT_LT(key.top + key.height, typeEdit.top);
            for (std::size_t other = index + 1; other < KeyCount; ++other)
                EXPECT_FALSE(Overlap(key, narrow.keys[other])) << other;
        }
    }
    // At the least height the splitter and Out_Memo at its designed height stand below the
    // typing line.
    const NarrowArrangement least = ArrangeNarrow({360, NarrowLeastClientHeight(360)}, 89);
    EXPECT_GT(least.controls[Control::Splitter1].top,
              least.controls[Control::Type_Edit].top + least.controls[Control::Type_Edit].height);
}

} // namespace
