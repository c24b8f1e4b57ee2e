// The form's handlers on a window without a toolkit: rows of events in, the texts, flags and
// keys the window would show out.
#include "convert/entities.h"
#include "convert/exceptions.h"
#include "fake_controls.h"
#include "form/form1.h"
#include "form/window_description.h"
#include "keyboard/key_rows.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

using namespace std::string_literals;

namespace {

// The two spaces before "here" belong to the text, because the tests compare the box with it
// exactly. Decoding it gives "Η ζωή": the words before the first reference and after the last one
// leave nothing behind.
constexpr std::u16string_view kSample = u"Paste HTML code like: &#919; &#950;&#969;&#942;  here...";

// A window and its form, as the program opens it.
struct Window {
    // The same box kind goes to the fake and to the form, so both agree on how line breaks are
    // held. The back pointer is set in the body, when the form exists; through it the text typed
    // by UserTypes reaches the form's handlers.
    explicit Window(BoxKind box = BoxKind::QtDocument)
        : controls(box)
        , form(controls, box) {
        controls.form = &form;
    }
    // Declared before the form because members are built in this order and the form's constructor
    // is handed these controls. They are also destroyed after it. The controls keep a pointer into
    // this object, so a Window must stay where it was built.
    FakeControls controls;
    TForm1 form;
};

// Runs a handler as the window's guard does: what it throws ends it and is kept.
template <class Body> std::optional<std::u16string> Guard(Body body) {
    // Exception and what derives from it are turned into a message; anything else escapes and
    // fails the test. An empty optional means that the handler ran to its end, which differs from
    // an exception with an empty message.
    try {
        body();
    } catch (const Exception &error) {
        return error.Message();
    }
    return std::nullopt;
}

TEST(Form, OpensWithTheModeChoiceOnly) {
    Window window;
    // Building the form also sets the global pointer to it.
    EXPECT_EQ(Form1, &window.form);
    EXPECT_TRUE(window.controls.visible[Control::GroupBox1]);
    EXPECT_FALSE(window.controls.visible[Control::In_Memo]);
    EXPECT_FALSE(window.controls.visible[Control::Type_Edit]);
    EXPECT_EQ(window.controls.Text(TextBox::Out_Memo), u"");
    EXPECT_EQ(window.controls.caret[TextBox::In_Memo], 0u);
    EXPECT_EQ(window.controls.KeyTotal(), 0u);
    EXPECT_FALSE(window.form.DecodeMode);
    EXPECT_FALSE(window.form.PlaceholderCleared);
}

// ---- Mode selection -------------------------------------------------------------------

struct ModeRow {
    const char *name;
    // A pointer to member, so that one test body can run all three mode handlers.
    void (TForm1::*handler)();
    Control button;
    bool decodeMode;
    bool inMemoShown;
    bool typeEditShown;
    std::u16string_view inMemo;
    int outerWidth;
    TextBox focus;
    // The number of key controls that exist afterwards: 29 in the typing mode, for 25 letter keys
    // plus Shift, Tonos, Space and Backspace, and 0 in the other two.
    std::size_t keys;
    bool inMemoSelected;
};

// GoogleTest finds this by argument-dependent lookup and prints a failing row by its name instead
// of its bytes.
void PrintTo(const ModeRow &row, std::ostream *out) {
    *out << row.name;
}

const ModeRow kModeRows[] = {
    {"CopyPasteShowsAnEmptyInput", &TForm1::RadioButton1Click, Control::RadioButton1, false, true,
     false, u"", 420, TextBox::In_Memo, 0, false},
    {"TypingWidensTheWindowAndBuildsTheKeys", &TForm1::RadioButton2Click, Control::RadioButton2,
     false, false, true, u"", 490, TextBox::Type_Edit, 29, false},
    {"HtmlShowsTheSampleSelected", &TForm1::RadioButton3Click, Control::RadioButton3, true, true,
     false, kSample, 420, TextBox::In_Memo, 0, true},
};

class ModeTable : public testing::TestWithParam<ModeRow> {};

// Each row gets a new window, so no mode sees what another one left. The handler call needs its
// inner parentheses because a call binds tighter than the member pointer operator.
TEST_P(ModeTable, LeavesTheWindowReadyForItsMode) {
    const ModeRow &row = GetParam();
    Window window;
    FakeControls &controls = window.controls;
    (window.form.*row.handler)();
    EXPECT_EQ(window.form.DecodeMode, row.decodeMode);
    // Choosing a mode does not count as the first click into the input, even where the sample has
    // just been written there.
    EXPECT_FALSE(window.form.PlaceholderCleared);
    EXPECT_EQ(controls.checked, row.button);
    EXPECT_FALSE(controls.visible[Control::GroupBox1]);
    EXPECT_EQ(controls.visible[Control::In_Memo], row.inMemoShown);
    EXPECT_EQ(controls.visible[Control::Type_Edit], row.typeEditShown);
    EXPECT_EQ(controls.Text(TextBox::In_Memo), row.inMemo);
    // HTML -> Greek decodes its sample while writing it, then empties the output again.
    EXPECT_EQ(controls.Text(TextBox::Out_Memo), u"");
    EXPECT_EQ(controls.outerWidth, row.outerWidth);
    EXPECT_EQ(controls.focus, row.focus);
    EXPECT_EQ(controls.KeyTotal(), row.keys);
    EXPECT_EQ(controls.allSelected, row.inMemoSelected);
    EXPECT_EQ(controls.caret[TextBox::Type_Edit], 0u);
}

// The row names become parts of the test names, so they must be unique and hold just letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Form, ModeTable, testing::ValuesIn(kModeRows),
                         [](const auto &info) { return info.param.name; });

TEST(Form, HtmlSampleIsDecodedWhileWrittenThenDropped) {
    Window window;
    window.form.RadioButton3Click();
    // One change writes "Η ζωή" and the second writes the empty text. The final text alone could
    // not tell this from a sample that was not decoded at all.
    EXPECT_EQ(window.controls.changes[TextBox::Out_Memo], 2);
}

// ---- Input: first click and change ------------------------------------------------------

struct Event {
    // Types replaces the whole input by the text, so an empty text means emptying the box. Clicks
    // carries no text.
    enum Kind { Types, Clicks } kind;
    std::u16string_view text;
};
Event Types(std::u16string_view text) {
    return {Event::Types, text};
}
constexpr Event kClick{Event::Clicks, {}};

// The expected values describe the window after the last event. The mode is chosen before the
// first one, so a decoding row starts with the sample in the input.
struct InputRow {
    const char *name;
    bool decode;
    std::vector<Event> events;
    std::u16string_view inMemo;
    std::u16string_view outMemo;
    bool placeholderCleared;
    std::u16string_view error; // shown by the last event, if any
};

void PrintTo(const InputRow &row, std::ostream *out) {
    *out << row.name;
}

// PlaceholderCleared decides what an emptied input does when encoding: after typing "αβ" and
// emptying, the output stays "&#945;&#946;" before the first click, but is emptied after it. In
// the first line break row the last event turns CR LF into a lone CR. The box holds either as one
// line feed, so the output is "&#945;\n&#946;&#947;\n" both before and after that change.
const InputRow kInputRows[] = {
    {"CopyPasteEncodesEveryChange",
     false,
     {Types(u"Η ζωή!")},
     u"Η ζωή!",
     u"&#919; &#950;&#969;&#942;!",
     false,
     u""},
    {"EncodedLineBreaksAsTheBoxHoldsThem",
     false,
     {Types(u"α\r\nβ\u2029"), Types(u"α\r\nβγ\u2029"), Types(u"α\rβγ\u2029")},
     u"α\rβγ\u2029",
     u"&#945;\n&#946;&#947;\n",
     false,
     u""},
    {"NoGreekCopiedUnchanged",
     false,
     {Types(u"plain <b>text</b>")},
     u"plain <b>text</b>",
     u"plain <b>text</b>",
     false,
     u""},
    {"EmptyingBeforeTheFirstClickKeepsTheOutput",
     false,
     {Types(u"αβ"), Types(u"")},
     u"",
     u"&#945;&#946;",
     false,
     u""},
    {"FirstClickEmptiesTheStaleOutput",
     false,
     {Types(u"α"), Types(u""), kClick},
     u"",
     u"",
     true,
     u""},
    {"FirstClickKeepsTheUsersText",
     false,
     {Types(u"αβ"), kClick},
     u"αβ",
     u"&#945;&#946;",
     true,
     u""},
    {"EmptyingAfterTheFirstClickEmptiesTheOutput",
     false,
     {kClick, Types(u"α"), Types(u"")},
     u"",
     u"",
     true,
     u""},
    {"LaterClicksChangeNothing", false, {kClick, Types(u"ω"), kClick}, u"ω", u"&#969;", true, u""},
    {"FirstClickEmptiesTheSample", true, {kClick}, u"", u"", true, u""},
    {"PastedSampleDecodes", true, {kClick, Types(kSample)}, kSample, u"Η ζωή", true, u""},
    {"PasteOverTheSampleSurvivesTheFirstClick",
     true,
     {Types(u"&#945;&#946;"), kClick},
     u"&#945;&#946;",
     u"αβ",
     true,
     u""},
    // Emptied by the user, the box holds nothing of theirs: the click empties the output too.
    {"FirstClickAfterEmptyingDropsTheDecodedOutput",
     true,
     {Types(u"&#945;&#946;"), Types(u""), kClick},
     u"",
     u"",
     true,
     u""},
    {"NoResultKeepsTheOutput",
     true,
     {kClick, Types(u"&#937;"), Types(u"Note; &#945;")},
     u"Note; &#945;",
     u"Ω",
     true,
     u""},
    {"InvalidNumberThrowsBeforeWriting",
     true,
     {kClick, Types(u"&#937;"), Types(u"&#93a7;")},
     u"&#93a7;",
     u"Ω",
     true,
     u"''93a7'' is not a valid integer value"},
    {"DecodedLineBreaksAsTheBoxHoldsThem",
     true,
     {kClick, Types(u"&#945;&#13;&#10;&#946;"), Types(u"&#945;&#13;&#10;&#946;&#947;"),
      Types(u"&#945;&#13;&#10;&#946;&#947;&#948;")},
     u"&#945;&#13;&#10;&#946;&#947;&#948;",
     u"α\nβγδ",
     true,
     u""},
    {"CrThenLfTypedAreOneLineBreak",
     true,
     {kClick, Types(u"&#945;&#13;"), Types(u"&#945;&#13;&#10;")},
     u"&#945;&#13;&#10;",
     u"α\n",
     true,
     u""},
};

class InputTable : public testing::TestWithParam<InputRow> {};

TEST_P(InputTable, OutMemoFollowsTheInput) {
    const InputRow &row = GetParam();
    Window window;
    // The mode comes first: its handler sets DecodeMode, which settles what the later changes do.
    if (row.decode)
        window.form.RadioButton3Click();
    else
        window.form.RadioButton1Click();
    std::optional<std::u16string> error;
    for (const Event &event : row.events) {
        // Each event is guarded by itself, so a throw does not keep the later events from running.
        // The result is overwritten each time, and the last event's error is the one compared.
        error = Guard([&] {
            if (event.kind == Event::Types)
                window.controls.UserTypes(TextBox::In_Memo, event.text);
            else
                window.form.In_MemoClick();
        });
    }
    // The input is expected to hold the typed text even when the handler threw, since the box
    // changes before the form hears of it.
    EXPECT_EQ(window.controls.Text(TextBox::In_Memo), row.inMemo);
    EXPECT_EQ(window.controls.Text(TextBox::Out_Memo), row.outMemo);
    EXPECT_EQ(window.form.PlaceholderCleared, row.placeholderCleared);
    // No exception counts as an empty text, which is how the rows write it.
    EXPECT_EQ(error.value_or(u""), row.error);
    EXPECT_EQ(window.form.DecodeMode, row.decode);
}

INSTANTIATE_TEST_SUITE_P(Form, InputTable, testing::ValuesIn(kInputRows),
                         [](const auto &info) { return info.param.name; });

// ---- Keys -----------------------------------------------------------------------------

struct KeyEvent {
    enum Kind { Click, Down, Move, Leave } kind;
    // A zero-based key index: 0 to 24 are the letter keys, and the named constants stand for the
    // other four.
    std::size_t key;
};

struct KeyRow {
    const char *name;
    std::vector<KeyEvent> events;
    std::u16string_view typed;
    bool shiftOn;
    bool tonosOn;
    // Expected number of writes to the typing line, and to the output as well. "α", "αβ" and "α"
    // again make three for the first row, while toggles and pointer events add none.
    int typeEditChanges;
};

void PrintTo(const KeyRow &row, std::ostream *out) {
    *out << row.name;
}

constexpr KeyEvent Click(std::size_t key) {
    return {KeyEvent::Click, key};
}

// A letter depends on both toggles at the time of the click. With Shift and Tonos on, key 19 types
// "Ύ", and since the two toggle clicks leave the text alone, that row counts one change. A second
// Shift click takes away just Shift: the row with Tonos on goes back to the lower letters with
// tonos.
const KeyRow kKeyRows[] = {
    {"AlphaBetaBackspace", {Click(0), Click(1), Click(BackspaceKey)}, u"α", false, false, 3},
    {"SpaceTypesABlank", {Click(0), Click(SpaceKey), Click(1)}, u"α β", false, false, 3},
    {"BothSigmas", {Click(17), Click(18)}, u"σς", false, false, 2},
    {"ShiftedWithTonos", {Click(ShiftKey), Click(TonosKey), Click(19)}, u"Ύ", true, true, 1},
    {"ShiftStaysOn", {Click(ShiftKey), Click(0), Click(1)}, u"ΑΒ", true, false, 2},
    {"SecondShiftRestoresTheRow",
     {Click(TonosKey), Click(ShiftKey), Click(ShiftKey)},
     u"",
     false,
     true,
     0},
    {"BackspaceOnEmptyTextChangesNothing", {Click(BackspaceKey)}, u"", false, false, 0},
    {"ShiftedKey24TypesTheTonosSign", {Click(ShiftKey), Click(24)}, u"΄", true, false, 1},
    {"PressMoveAndLeaveTypeNothing",
     {{KeyEvent::Down, 0}, {KeyEvent::Move, 0}, {KeyEvent::Leave, 0}},
     u"",
     false,
     false,
     0},
};

class KeyTable : public testing::TestWithParam<KeyRow> {};

TEST_P(KeyTable, ClicksTypeAndSwitchRows) {
    const KeyRow &row = GetParam();
    Window window;
    FakeControls &controls = window.controls;
    window.form.RadioButton2Click();
    // Focus and selection are put in the wrong state on purpose. The checks at the end then prove
    // that a key click itself brings the focus back to the typing line and drops the selection.
    controls.Focus(TextBox::Out_Memo);
    controls.SelectAll(TextBox::Type_Edit);
    for (const KeyEvent &event : row.events) {
        switch (event.kind) {
        case KeyEvent::Click:
            window.form.KeyClick(event.key);
            break;
        case KeyEvent::Down:
            window.form.KeyMouseDown(event.key);
            break;
        case KeyEvent::Move:
            window.form.KeyMouseMove(event.key);
            break;
        case KeyEvent::Leave:
            window.form.KeyMouseLeave(event.key);
            break;
        }
    }
    // The keyboard state owns the typed text and Type_Edit mirrors it, so both are compared with
    // the same expected value.
    EXPECT_EQ(window.form.Keyboard.TypedText, row.typed);
    EXPECT_EQ(controls.Text(TextBox::Type_Edit), row.typed);
    EXPECT_EQ(controls.Text(TextBox::Out_Memo), EncodeEntities(row.typed));
    // The typing line is written, and the output renewed, only when the text changes.
    EXPECT_EQ(controls.changes[TextBox::Type_Edit], row.typeEditChanges);
    EXPECT_EQ(controls.changes[TextBox::Out_Memo], row.typeEditChanges);
    EXPECT_EQ(window.form.Keyboard.ShiftOn, row.shiftOn);
    EXPECT_EQ(window.form.Keyboard.TonosOn, row.tonosOn);
    // The toggle keys show their toggles, for assistive technology.
    EXPECT_EQ(controls.keys[ShiftKey].checked, row.shiftOn);
    EXPECT_EQ(controls.keys[TonosKey].checked, row.tonosOn);
    // Pointer movement and presses are not expected to move the focus, so this applies to rows
    // that end with a click. The test for an empty list must come first, because back() needs an
    // element.
    if (!row.events.empty() && row.events.back().kind == KeyEvent::Click) {
        EXPECT_EQ(controls.focus, TextBox::Type_Edit);
        // The caret stands after the last code unit, ready for typing on from the real keyboard.
        EXPECT_EQ(controls.caret[TextBox::Type_Edit], row.typed.size());
        EXPECT_FALSE(controls.allSelected);
    }
    // The expected captions are worked out from the final toggles, so a row that was switched in
    // the state but not on the keys fails here.
    const std::u16string_view shown = KeyRowFor(row.shiftOn, row.tonosOn);
    for (std::size_t index = 0; index < LetterKeyCount; ++index)
        EXPECT_EQ(controls.keys[index].caption, shown.substr(index, 1)) << "key " << index;
    // Space and Tonos lie outside the letter rows, so no toggle may relabel them. The space key
    // shows "_" although it types a blank.
    EXPECT_EQ(controls.keys[SpaceKey].caption, u"_");
    EXPECT_EQ(controls.keys[TonosKey].caption, u"Tonos");
}

INSTANTIATE_TEST_SUITE_P(Form, KeyTable, testing::ValuesIn(kKeyRows),
                         [](const auto &info) { return info.param.name; });

TEST(Keys, PlacedByTheirRoles) {
    Window window;
    window.form.RadioButton2Click();
    // Index by index, so that a key placed by another key's role is reported with its number.
    for (std::size_t index = 0; index < KeyCount; ++index)
        EXPECT_EQ(window.controls.keys[index].place, KeyPlaceOf(index)) << "key " << index;
}

TEST(Keys, ColoursFollowThePointer) {
    Window window;
    window.form.RadioButton2Click();
    // A reference to the live key, not a copy, so each check below sees the colours after the
    // latest event. It holds as long as the keys are not destroyed.
    const auto &key = window.controls.keys[5];
    EXPECT_EQ(key.face, KeyColor::ButtonFace);
    EXPECT_EQ(key.captionColor, KeyColor::Blue);
    window.form.KeyMouseMove(5);
    EXPECT_EQ(key.face, KeyColor::Blue);
    EXPECT_EQ(key.captionColor, KeyColor::ButtonFace);
    // A press changes the caption to red and keeps the blue face which the pointer's move gave.
    // Leaving then resets both colours, even straight from the pressed state.
    window.form.KeyMouseDown(5);
    EXPECT_EQ(key.face, KeyColor::Blue);
    EXPECT_EQ(key.captionColor, KeyColor::Red);
    window.form.KeyMouseLeave(5);
    EXPECT_EQ(key.face, KeyColor::ButtonFace);
    EXPECT_EQ(key.captionColor, KeyColor::Blue);
}

TEST(Keys, RelabelKeysChecksTheRowsLength) {
    Window window;
    window.form.RadioButton2Click();
    const std::u16string upper(KeyRowUpper);
    // 28 units for 25 letter keys: the three extra ones must be ignored and not spill over onto
    // the keys after the letters. The row is copied into a string first because a view cannot be
    // joined with "+".
    window.form.RelabelKeys(upper + u"xyz");
    EXPECT_EQ(window.controls.keys[18].caption, u"Τ");
    EXPECT_EQ(window.controls.keys[24].caption, u"΄");
    // Keys before the missing position are relabelled, the rest keep their captions.
    EXPECT_EQ(Guard([&] { window.form.RelabelKeys(KeyRowLower.substr(0, 10)); }),
              u"Range check error"s);
    // Ten units cover keys 0 to 9, so key 9 has its lower letter. Key 10 is where the error arose,
    // and it still shows the upper letter of the call before.
    EXPECT_EQ(window.controls.keys[9].caption, u"κ");
    EXPECT_EQ(window.controls.keys[10].caption, u"Λ");
    EXPECT_EQ(window.controls.keys[SpaceKey].caption, u"_");
}

TEST(Keys, EventsOfAMissingKeyAreRangeErrors) {
    Window window;
    // Keys exist in the typing mode alone, so before a mode is chosen even index 0 is missing.
    EXPECT_EQ(Guard([&] { window.form.KeyClick(0); }), u"Range check error"s);
    window.form.RadioButton2Click();
    // KeyCount is one past the last key, the smallest index that is out of range while the keys
    // exist.
    EXPECT_EQ(Guard([&] { window.form.KeyMouseMove(KeyCount); }), u"Range check error"s);
    window.form.FormClose();
    EXPECT_EQ(window.controls.KeyTotal(), 0u);
    EXPECT_EQ(Guard([&] { window.form.KeyMouseDown(3); }), u"Range check error"s);
    // FormClose has already destroyed the keys, so this checks that freeing them again is
    // accepted. The refused events must not have typed anything either.
    window.form.FreeKeys();
    EXPECT_EQ(window.form.Keyboard.TypedText, u"");
}

TEST(Form, ClosingBeforeAnyModeDestroysNothing) {
    Window window;
    // Closing must cope with having no keys, and with being called twice.
    window.form.FormClose();
    window.form.FormClose();
    EXPECT_EQ(window.controls.KeyTotal(), 0u);
}

} // namespace
