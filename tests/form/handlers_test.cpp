// The form's handlers on a window without a toolkit: rows of events in, the texts, flags and
// keys the window would show out.
#include "convert/entities.h"
#include "exceptions/exceptions.h"
#include "fake_controls.h"
#include "form/exception_text.h"
#include "form/form1.h"
#include "form/guard.h"
#include "form/window_description.h"
#include "keyboard/key_rows.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

using namespace std::string_literals;

namespace {

// The expected text repeats the form's sample character for character, with the two spaces before
// "here", because the tables compare In_Memo with it exactly. Decoding it gives u"Η ζωή": the four
// references and the blank between the first two come through, and the plain words around them do
// not.
constexpr std::u16string_view kSample = u"Paste HTML code like: &#919; &#950;&#969;&#942;  here...";

// A window and its form, as the program opens it.
struct Window {
    // The form is built while controls.form is still null, so a text written during its
    // construction changes the fake box without running BoxChanged. The pointer is set only when
    // the form is whole; from then on each changed text calls back into it from inside the write.
    explicit Window(BoxKind box = BoxKind::QtDocument)
        : controls(box)
        , form(controls, box) {
        controls.form = &form;
    }
    // Declared before the form because the form's constructor takes it: members are built in this
    // order and destroyed in reverse, so the controls outlive the form. A Window must stay where
    // it was made, since a copy's controls.form would still point to the first window's form.
    FakeControls controls;
    TForm1 form;
};

// Runs a handler as the window's guard does: what it throws ends it and is kept.
template <class Body> std::optional<std::u16string> Caught(Body body) {
    // Only the program's own Exception family is turned into a message. Anything else, such as the
    // std::logic_error the fake throws for a key created twice, passes through to the test
    // framework and fails the test instead of being compared as an expected error.
    try {
        body();
    } catch (const Exception &error) {
        return error.Message();
    }
    // An empty optional means that the body ran to its end, which keeps "nothing thrown" apart
    // from an exception whose message has to be compared.
    return std::nullopt;
}

TEST(Form, OpensWithTheModeChoiceOnly) {
    Window window;
    // Building the form also publishes it through the global Form1, so the tests keep one Window
    // alive at a time.
    EXPECT_EQ(Form1, &window.form);
    EXPECT_TRUE(window.controls.visible[Control::GroupBox1]);
    EXPECT_FALSE(window.controls.visible[Control::In_Memo]);
    EXPECT_FALSE(window.controls.visible[Control::Type_Edit]);
    EXPECT_EQ(window.controls.Text(TextBox::Out_Memo), u"");
    // The caret map makes an entry of 0 for a box that no one has placed a caret in, so this holds
    // both when the form puts the caret at the start and when it leaves the box alone.
    EXPECT_EQ(window.controls.caret[TextBox::In_Memo], 0u);
    EXPECT_EQ(window.controls.KeyTotal(), 0u);
    EXPECT_FALSE(window.form.DecodeMode);
    EXPECT_FALSE(window.form.PlaceholderCleared);
}

// ---- Mode selection -------------------------------------------------------------------

struct ModeRow {
    const char *name;
    // A pointer to a member function lets one test body run all three radio button handlers; it is
    // called as (window.form.*row.handler)() on the row's own window.
    void (TForm1::*handler)();
    Control button;
    bool decodeMode;
    bool inMemoShown;
    bool typeEditShown;
    std::u16string_view inMemo;
    // The fake starts at 420, so a row with 420 expects the width to be left alone or set to the
    // same value, and 490 can only come from a SetOuterWidth call.
    int outerWidth;
    TextBox focus;
    // Typing expects 29 keys, numbered 0 to 28: the 25 letter places 0 to 24 plus Shift, Tonos,
    // Space and Backspace. Later tests use 29 as the first index without a key.
    std::size_t keys;
    // Selecting has to come after the sample is written, because the fake drops the selection
    // whenever a box's text changes or its caret is set.
    bool inMemoSelected;
};

// GoogleTest finds this overload by argument-dependent lookup and uses it in failure messages.
// Without it a row would be printed as its raw bytes.
void PrintTo(const ModeRow &row, std::ostream *out) {
    *out << row.name;
}

// One row for each mode. Only the HTML row sets DecodeMode and only the typing row builds keys and
// widens the window, so a handler that did another mode's work would fail in at least one column.
const ModeRow kModeRows[] = {
    {"CopyPasteShowsAnEmptyInput", &TForm1::RadioButton1Click, Control::RadioButton1, false, true,
     false, u"", 420, TextBox::In_Memo, 0, false},
    {"TypingWidensTheWindowAndBuildsTheKeys", &TForm1::RadioButton2Click, Control::RadioButton2,
     false, false, true, u"", 490, TextBox::Type_Edit, 29, false},
    {"HtmlShowsTheSampleSelected", &TForm1::RadioButton3Click, Control::RadioButton3, true, true,
     false, kSample, 420, TextBox::In_Memo, 0, true},
};

class ModeTable : public testing::TestWithParam<ModeRow> {};

// Runs one handler on a freshly opened window and then reads everything the user would see. The
// fake runs BoxChanged inside SetText, so by the time the handler returns, the effects of writing
// the sample have already happened too.
TEST_P(ModeTable, LeavesTheWindowReadyForItsMode) {
    const ModeRow &row = GetParam();
    Window window;
    FakeControls &controls = window.controls;
    (window.form.*row.handler)();
    EXPECT_EQ(window.form.DecodeMode, row.decodeMode);
    EXPECT_FALSE(window.form.PlaceholderCleared);
    // The fake starts with GroupBox1 standing for "none yet", so this can only match when the
    // handler has called Check on its own button.
    EXPECT_EQ(controls.checked, row.button);
    EXPECT_FALSE(controls.visible[Control::GroupBox1]);
    EXPECT_EQ(controls.visible[Control::In_Memo], row.inMemoShown);
    EXPECT_EQ(controls.visible[Control::Type_Edit], row.typeEditShown);
    EXPECT_EQ(controls.Text(TextBox::In_Memo), row.inMemo);
    // HTML -> Greek decodes its sample while writing it, then empties the output again.
    EXPECT_EQ(controls.Text(TextBox::Out_Memo), u"");
    EXPECT_EQ(controls.outerWidth, row.outerWidth);
    // The fake starts with the focus in Out_Memo, which no row expects; a handler that forgot to
    // move the focus would fail here in every mode.
    EXPECT_EQ(controls.focus, row.focus);
    EXPECT_EQ(controls.KeyTotal(), row.keys);
    EXPECT_EQ(controls.allSelected, row.inMemoSelected);
    EXPECT_EQ(controls.caret[TextBox::Type_Edit], 0u);
}

// The lambda's result becomes part of the test's name, so row names must be unique within the
// table and hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Form, ModeTable, testing::ValuesIn(kModeRows),
                         [](const auto &info) { return info.param.name; });

TEST(Form, HtmlSampleIsDecodedWhileWrittenThenDropped) {
    Window window;
    window.form.RadioButton3Click();
    // The mode table sees only the empty output at the end. The count shows the way there: one
    // change when writing the sample decodes it to u"Η ζωή", and a second when the handler empties
    // Out_Memo. A count of 0 would mean that the sample was written without being decoded.
    EXPECT_EQ(window.controls.changes[TextBox::Out_Memo], 2);
}

// ---- Input: first click and change ------------------------------------------------------

struct Event {
    enum Kind { Types, Clicks } kind;
    // A view, so it must point to text that outlives the row; the literals in the table do. It
    // stays empty for a click, which carries no text.
    std::u16string_view text;
};
Event Types(std::u16string_view text) {
    return {Event::Types, text};
}
constexpr Event kClick{Event::Clicks, {}};

struct InputRow {
    const char *name;
    // Chooses the mode the window is put into before the first event: true runs RadioButton3Click,
    // which leaves the sample in In_Memo, and false runs RadioButton1Click, which leaves it empty.
    // Decoding rows therefore start with a text that the user has not typed.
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

// Many rows turn on PlaceholderCleared. Typing "α" and then nothing before the first click keeps
// "&#945;", since an emptied box only empties the output once the flag is set; the click then sets
// the flag and drops the stale output. The first click spares text that the user put in, but
// removes the untouched sample. The line break rows change the text in steps, so that a partial
// update of Out_Memo is tried against breaks it already holds: "\r\n", "\r" and U+2029 each become
// one "\n".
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

// Plays the row's events against one window in order, so each event starts from the texts and
// flags the one before it left. Only the state after the last event is compared.
TEST_P(InputTable, OutMemoFollowsTheInput) {
    const InputRow &row = GetParam();
    Window window;
    if (row.decode)
        window.form.RadioButton3Click();
    else
        window.form.RadioButton1Click();
    std::optional<std::u16string> error;
    for (const Event &event : row.events) {
        // The variable is overwritten by each event, so an error of an earlier event is forgotten
        // when a later one succeeds. That is why a row gives only its last event's message.
        error = Caught([&] {
            if (event.kind == Event::Types)
                window.controls.UserTypes(TextBox::In_Memo, event.text);
            else
                window.form.In_MemoClick();
        });
    }
    // UserTypes stores the new text first and then runs the change handler, so a handler that
    // throws leaves the input as typed. For "&#93a7;" In_Memo holds the bad reference while
    // Out_Memo still shows the Ω of the event before, because the number is refused before any
    // output is written.
    EXPECT_EQ(window.controls.Text(TextBox::In_Memo), row.inMemo);
    EXPECT_EQ(window.controls.Text(TextBox::Out_Memo), row.outMemo);
    EXPECT_EQ(window.form.PlaceholderCleared, row.placeholderCleared);
    EXPECT_EQ(error.value_or(u""), row.error);
    // No event in the table may switch the mode; clicking the sample away empties the box but goes
    // on decoding.
    EXPECT_EQ(window.form.DecodeMode, row.decode);
}

INSTANTIATE_TEST_SUITE_P(Form, InputTable, testing::ValuesIn(kInputRows),
                         [](const auto &info) { return info.param.name; });

// ---- Keys -----------------------------------------------------------------------------

struct KeyEvent {
    // Inside this unnamed namespace the type hides the global KeyEvent that BoxKey takes. Code
    // further down has to write ::KeyEvent to reach the global one.
    enum Kind { Click, Down, Move, Leave } kind;
    std::size_t key;
};

struct KeyRow {
    const char *name;
    std::vector<KeyEvent> events;
    std::u16string_view typed;
    bool shiftOn;
    bool tonosOn;
    // Counts real changes of the line, not clicks. Shift, Tonos and α are three clicks but one
    // change, and a backspace on an empty line is a click without any.
    int typeEditChanges;
};

void PrintTo(const KeyRow &row, std::ostream *out) {
    *out << row.name;
}

constexpr KeyEvent Click(std::size_t key) {
    return {KeyEvent::Click, key};
}

// The numbers are places on the on-screen keyboard, and what a place types depends on the toggles.
// Key 19 is τ in the plain lower row, but with Shift and Tonos on it types Ύ: the upper rows have
// no final sigma, so the letters after Σ stand one place earlier. That shift also frees place 24,
// which types the tonos sign there. Typing α, β and then backspace changes the line three times:
// "α", "αβ", "α".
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

// Clicks keys by index through the form's handlers and checks three results that must agree: the
// keyboard's own text, the typing line, and the references in Out_Memo that follow from it.
TEST_P(KeyTable, ClicksTypeAndSwitchRows) {
    const KeyRow &row = GetParam();
    Window window;
    FakeControls &controls = window.controls;
    window.form.RadioButton2Click();
    // The focus and the selection are deliberately put wrong before the events, so that the checks
    // after a last click show that the click itself brought the focus back and ended the
    // selection. A toggle click changes no text, so there the selection cannot end as a side
    // effect of a write.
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
    EXPECT_EQ(window.form.Keyboard.TypedText, row.typed);
    EXPECT_EQ(controls.Text(TextBox::Type_Edit), row.typed);
    // The expected output comes from EncodeEntities itself, so this checks that the form passes
    // the line on, not the conversion. The input table holds the literal references.
    EXPECT_EQ(controls.Text(TextBox::Out_Memo), EncodeEntities(row.typed));
    // The typing line is written, and the output renewed, only when the text changes.
    EXPECT_EQ(controls.changes[TextBox::Type_Edit], row.typeEditChanges);
    // One change of the line must give exactly one change of the output. A higher count would mean
    // that the output is rewritten in several steps or written again with the same text.
    EXPECT_EQ(controls.changes[TextBox::Out_Memo], row.typeEditChanges);
    EXPECT_EQ(window.form.Keyboard.ShiftOn, row.shiftOn);
    EXPECT_EQ(window.form.Keyboard.TonosOn, row.tonosOn);
    // The toggle keys show their toggles, for assistive technology.
    EXPECT_EQ(controls.keys[ShiftKey].checked, row.shiftOn);
    EXPECT_EQ(controls.keys[TonosKey].checked, row.tonosOn);
    // The row of press, move and leave is left out here: those handlers colour a key, and nothing
    // is expected of them for the focus or the caret.
    if (!row.events.empty() && row.events.back().kind == KeyEvent::Click) {
        EXPECT_EQ(controls.focus, TextBox::Type_Edit);
        // Writing a text puts the fake's caret back to 0, so a caret at the end shows that the
        // form placed it again after its write.
        EXPECT_EQ(controls.caret[TextBox::Type_Edit], row.typed.size());
        EXPECT_FALSE(controls.allSelected);
    }
    const std::u16string_view shown = KeyRowFor(row.shiftOn, row.tonosOn);
    for (std::size_t index = 0; index < LetterKeyCount; ++index)
        EXPECT_EQ(controls.keys[index].caption, shown.substr(index, 1)) << "key " << index;
    // These two captions are not part of the letter rows and must stay the same under all four
    // combinations of the toggles.
    EXPECT_EQ(controls.keys[SpaceKey].caption, u"_");
    EXPECT_EQ(controls.keys[TonosKey].caption, u"Tonos");
}

INSTANTIATE_TEST_SUITE_P(Form, KeyTable, testing::ValuesIn(kKeyRows),
                         [](const auto &info) { return info.param.name; });

TEST(Keys, PlacedByTheirRoles) {
    Window window;
    window.form.RadioButton2Click();
    for (std::size_t index = 0; index < KeyCount; ++index)
        EXPECT_EQ(window.controls.keys[index].place, KeyPlaceOf(index)) << "key " << index;
}

TEST(Keys, ColoursFollowThePointer) {
    Window window;
    window.form.RadioButton2Click();
    // A reference into the fake's fixed array, so each check below reads the key's present
    // colours. It stays valid because keys are created and destroyed in place.
    const auto &key = window.controls.keys[5];
    EXPECT_EQ(key.face, KeyColor::ButtonFace);
    EXPECT_EQ(key.captionColor, KeyColor::Blue);
    window.form.KeyMouseMove(5);
    // Hovering swaps the two colours: the face takes the blue of the caption and the caption takes
    // the colour of the face.
    EXPECT_EQ(key.face, KeyColor::Blue);
    EXPECT_EQ(key.captionColor, KeyColor::ButtonFace);
    window.form.KeyMouseDown(5);
    EXPECT_EQ(key.face, KeyColor::Blue);
    // A press changes only the caption; the face keeps the hover's blue, since the pointer is
    // still over the key.
    EXPECT_EQ(key.captionColor, KeyColor::Red);
    window.form.KeyMouseLeave(5);
    // Leaving restores both colours even though the mouse was pressed and no click followed. A
    // keystroke's red is different: the stroke rows expect it to survive the pointer's leaving.
    EXPECT_EQ(key.face, KeyColor::ButtonFace);
    EXPECT_EQ(key.captionColor, KeyColor::Blue);
}

TEST(Keys, RelabelKeysChecksTheRowsLength) {
    Window window;
    window.form.RadioButton2Click();
    // KeyRowUpper is a view, so it is copied into a string to have three characters added. A row
    // longer than the keyboard is accepted and its surplus ignored: the last letter key, 24, still
    // gets its own sign.
    const std::u16string upper(KeyRowUpper);
    window.form.RelabelKeys(upper + u"xyz");
    EXPECT_EQ(window.controls.keys[18].caption, u"Τ");
    EXPECT_EQ(window.controls.keys[24].caption, u"΄");
    // Keys before the missing position are relabelled, the rest keep their captions.
    EXPECT_EQ(Caught([&] { window.form.RelabelKeys(KeyRowLower.substr(0, 10)); }),
              u"Range check error"s);
    // Ten characters fill keys 0 to 9, so key 9 has already become κ when key 10 finds nothing and
    // the call throws. Key 10 keeps the Λ from the upper row above: a failed relabelling is not
    // undone.
    EXPECT_EQ(window.controls.keys[9].caption, u"κ");
    EXPECT_EQ(window.controls.keys[10].caption, u"Λ");
    EXPECT_EQ(window.controls.keys[SpaceKey].caption, u"_");
}

// Goes through the three times a key can be missing: before typing is chosen, past the last index
// while the keys exist, and after the form has closed. Each must end in the same error rather than
// an access outside the keys.
TEST(Keys, EventsOfAMissingKeyAreRangeErrors) {
    Window window;
    EXPECT_EQ(Caught([&] { window.form.KeyClick(0); }), u"Range check error"s);
    window.form.RadioButton2Click();
    EXPECT_EQ(Caught([&] { window.form.KeyMouseMove(KeyCount); }), u"Range check error"s);
    window.form.FormClose();
    EXPECT_EQ(window.controls.KeyTotal(), 0u);
    EXPECT_EQ(Caught([&] { window.form.KeyMouseDown(3); }), u"Range check error"s);
    // The keys are already gone here. The fake throws when told to destroy a key that does not
    // exist, so this call passes only if the form asks for nothing once its keys are freed.
    window.form.FreeKeys();
    EXPECT_EQ(window.form.Keyboard.TypedText, u"");
}

// Closes twice, so that neither a form without keys nor one already closed asks the window to
// destroy a key; the fake would answer such a request with an exception.
TEST(Form, ClosingBeforeAnyModeDestroysNothing) {
    Window window;
    window.form.FormClose();
    window.form.FormClose();
    EXPECT_EQ(window.controls.KeyTotal(), 0u);
}

} // namespace

// ---- Keystrokes -----------------------------------------------------------------------

namespace {

using P = KeyPosition;

// One event of a keystroke row, as a window reports it: a key of the computer's keyboard in a
// box (Type_Edit unless told), the focus leaving the typing line, or the mouse on an
// on-screen key (its direct handlers, or a pointer event that the form judges).
struct Stroke {
    enum Kind { Key, Exit, Click, Move, Leave, MouseDown, Pointer } kind;
    // None stands for keys that typing has no use for, modifiers pressed alone among them. The
    // stroke rows expect it to be passed on and to leave a waiting accent in place.
    KeyPosition position = P::None;
    KeyAction action = KeyAction::Down;
    Modifiers held{};
    std::size_t key = 0;
    TextBox box = TextBox::Type_Edit;
    // The default is a complete click: a row with {} types its letter. A row names only the
    // property that spoils it, such as another button, a release off the key or a different click
    // count.
    PointerEvent pointer{};
};

constexpr Stroke Press(KeyPosition position, bool shift = false, bool capsLock = false) {
    return {Stroke::Key, position, KeyAction::Down, {.shift = shift, .capsLock = capsLock}};
}
constexpr Stroke PressWith(KeyPosition position, Modifiers held, TextBox box = TextBox::Type_Edit) {
    // Filled by position, so the order of Stroke's fields matters: kind, position, action, held
    // keys, on-screen key, box. The 0 only fills the on-screen key's place to reach the box.
    return {Stroke::Key, position, KeyAction::Down, held, 0, box};
}
constexpr Stroke Repeat(KeyPosition position, bool shift = false) {
    return {Stroke::Key, position, KeyAction::Repeat, {.shift = shift}};
}
constexpr Stroke Release(KeyPosition position) {
    return {Stroke::Key, position, KeyAction::Up};
}
constexpr Stroke ClickKey(std::size_t key) {
    // Calls the click handler without a mouse press before it, so the key's caption does not turn
    // red. Rows that need the colour of a real mouse click use MouseClick.
    return {.kind = Stroke::Click, .key = key};
}
constexpr Stroke Leave() {
    return {Stroke::Exit};
}
constexpr Stroke MouseOver(std::size_t key) {
    return {.kind = Stroke::Move, .key = key};
}
constexpr Stroke MouseOut(std::size_t key) {
    return {.kind = Stroke::Leave, .key = key};
}
constexpr Stroke PointerOn(std::size_t key, PointerEvent pointer) {
    return {.kind = Stroke::Pointer, .key = key, .pointer = pointer};
}
// The mouse's press and release on an on-screen key.
std::vector<Stroke> MouseClick(std::size_t key) {
    // The press turns the caption red and the click does not turn it back, because the pointer is
    // still on the key. The rows that click the tonos key this way therefore expect it to be held
    // red at the end.
    return {{.kind = Stroke::MouseDown, .key = key}, ClickKey(key)};
}

// A press and release of each key in turn.
std::vector<Stroke> Keys(std::initializer_list<Stroke> presses) {
    // The release between presses matters. A second Down of a key that is still down counts as a
    // held key's repeat, so two `;` presses give the tonos sign only when a release comes between
    // them; without it the wait simply goes on. The releases also end the red on every struck key.
    std::vector<Stroke> strokes;
    for (const Stroke &press : presses) {
        strokes.push_back(press);
        strokes.push_back(Release(press.position));
    }
    return strokes;
}

struct StrokeRow {
    // A string of its own rather than a pointer, because LetterRows puts names together at run
    // time.
    std::string name;
    std::vector<Stroke> strokes;
    // Only the first three fields must be given. The defaults describe the plain case: toggles
    // off, no wait, the last key swallowed, no key still red, nothing selected and nothing copied.
    std::u16string typed;
    // The toggles as the clicks of the row leave them; keystrokes never change them.
    bool shiftOn = false;
    bool tonosOn = false;
    // A dead key's wait is still on.
    bool waiting = false;
    // What the last key down or repeat was answered: whether the toolkit must not see it
    // (true in a row without one).
    bool lastTaken = true;
    // An on-screen key that a keystroke still holds at the end: its caption is red.
    std::optional<std::size_t> held = std::nullopt;
    // The box whose whole text a key selected, and how many copies keys asked for.
    std::optional<TextBox> selected = std::nullopt;
    int copies = 0;
};

void PrintTo(const StrokeRow &row, std::ostream *out) {
    *out << row.name;
}

// The Greek layout on the US keys, written out: every letter in both cases.
std::vector<StrokeRow> LetterRows() {
    // The three lists run in parallel, so position n must mean the same letter in each: n = 21 is
    // V, ω and Ω. Q is missing because it types nothing. W and S differ in lower case, ς and σ,
    // but share Σ in upper case.
    const P places[] = {P::W, P::E, P::R, P::T, P::Y, P::U, P::I, P::O, P::P,
                        P::A, P::S, P::D, P::F, P::G, P::H, P::J, P::K, P::L,
                        P::Z, P::X, P::C, P::V, P::B, P::N, P::M};
    const std::u16string_view lower = u"ςερτυθιοπασδφγηξκλζχψωβνμ";
    const std::u16string_view upper = u"ΣΕΡΤΥΘΙΟΠΑΣΔΦΓΗΞΚΛΖΧΨΩΒΝΜ";
    std::vector<StrokeRow> rows;
    for (std::size_t n = 0; n < std::size(places); ++n) {
        // The position's name becomes a test name, with a prefix for the case variants: W, ShiftW
        // and CapsLockW. That makes 75 rows out of 25 keys, none of which may share its name with
        // a row written by hand below.
        const std::string name(KeyPositionName(places[n]));
        rows.push_back({name, Keys({Press(places[n])}), std::u16string(1, lower[n])});
        rows.push_back(
            {"Shift" + name, Keys({Press(places[n], true)}), std::u16string(1, upper[n])});
        rows.push_back({"CapsLock" + name, Keys({Press(places[n], false, true)}),
                        std::u16string(1, upper[n])});
    }
    return rows;
}

std::vector<StrokeRow> StrokeRows() {
    // The letters come first and the hand-written rows follow in the same table, so all of them
    // pass through the same checks of captions, colours and toggles.
    std::vector<StrokeRow> rows = LetterRows();
    const std::vector<StrokeRow> more = {
        // Case: the on-screen Shift, a held Shift and Caps Lock each reverse it.
        {"ShiftTIsTauOfTheUpperRows", Keys({Press(P::T, true)}), u"Τ"},
        {"ShiftWAndShiftSAreSigma", Keys({Press(P::W, true), Press(P::S, true)}), u"ΣΣ"},
        {"OnScreenShiftAndShiftAreLower",
         {ClickKey(ShiftKey), Press(P::A, true), Release(P::A), Press(P::W, true)},
         u"ας",
         true},
        {"CapsLockAndShiftAreLower", Keys({Press(P::A, true, true), Press(P::W, true, true)}),
         u"ας"},
        {"OnScreenShiftAndCapsLockAreLower",
         {ClickKey(ShiftKey), Press(P::A, false, true)},
         u"α",
         true},
        {"OnScreenShiftTypesCapitals", {ClickKey(ShiftKey), Press(P::T)}, u"Τ", true},
        {"SpaceAndBackspace",
         Keys({Press(P::A), Press(P::Space), Press(P::B), Press(P::Backspace)}), u"α "},
        {"BackspaceOnNothingDeletesNothing", Keys({Press(P::Backspace)}), u""},
        // The one-shot tonos.
        {"TonosThenAlpha", Keys({Press(P::Semicolon), Press(P::A)}), u"ά"},
        {"TonosThenShiftAlpha", Keys({Press(P::Semicolon), Press(P::A, true)}), u"Ά"},
        {"TonosThenCapsLockOmega", Keys({Press(P::Semicolon), Press(P::V, false, true)}), u"Ώ"},
        {"TonosOnEveryVowel",
         Keys({Press(P::Semicolon), Press(P::E), Press(P::Semicolon), Press(P::H),
               Press(P::Semicolon), Press(P::I), Press(P::Semicolon), Press(P::O),
               Press(P::Semicolon), Press(P::Y), Press(P::Semicolon), Press(P::V)}),
         u"έήίόύώ"},
        {"TonosOnEveryCapitalVowel",
         Keys({Press(P::Semicolon), Press(P::E, true), Press(P::Semicolon), Press(P::H, true),
               Press(P::Semicolon), Press(P::I, true), Press(P::Semicolon), Press(P::O, true),
               Press(P::Semicolon), Press(P::Y, true), Press(P::Semicolon), Press(P::V, true)}),
         u"ΈΉΊΌΎΏ"},
        {"TonosThenSpaceIsTheSign", Keys({Press(P::Semicolon), Press(P::Space)}), u"΄"},
        {"TonosTwiceIsTheSign", Keys({Press(P::Semicolon), Press(P::Semicolon)}), u"΄"},
        {"TonosThenBetaIsPlain", Keys({Press(P::Semicolon), Press(P::B), Press(P::A)}), u"βα"},
        {"TonosTakesOneVowelOnly", Keys({Press(P::Semicolon), Press(P::A), Press(P::A)}), u"άα"},
        {"TonosWaits", Keys({Press(P::Semicolon)}), u"", false, false, true},
        {"TonosWithOnScreenShiftAndCapsLock",
         {ClickKey(ShiftKey), Press(P::Semicolon, false, true), Release(P::Semicolon),
          Press(P::A, false, true)},
         u"ά",
         true},
        // The dialytika, as X11's Greek layout types it: Shift+`;`, alone or with `;` in
        // either order.
        {"DialytikaThenIota", Keys({Press(P::Semicolon, true), Press(P::I)}), u"ϊ"},
        {"DialytikaThenUpsilon", Keys({Press(P::Semicolon, true), Press(P::Y)}), u"ϋ"},
        {"DialytikaThenShiftIota", Keys({Press(P::Semicolon, true), Press(P::I, true)}), u"Ϊ"},
        {"DialytikaThenCapsLockUpsilon",
         Keys({Press(P::Semicolon, true, true), Press(P::Y, false, true)}), u"Ϋ"},
        {"TonosDialytikaThenIota",
         Keys({Press(P::Semicolon), Press(P::Semicolon, true), Press(P::I)}), u"ΐ"},
        {"DialytikaTonosThenIota",
         Keys({Press(P::Semicolon, true), Press(P::Semicolon), Press(P::I)}), u"ΐ"},
        {"TonosDialytikaThenUpsilon",
         Keys({Press(P::Semicolon), Press(P::Semicolon, true), Press(P::Y)}), u"ΰ"},
        {"DialytikaTonosThenUpsilon",
         Keys({Press(P::Semicolon, true), Press(P::Semicolon), Press(P::Y)}), u"ΰ"},
        {"BothThenCapitalIotaDropsTheTonos",
         Keys({Press(P::Semicolon), Press(P::Semicolon, true), Press(P::I, true)}), u"Ϊ"},
        {"BothThenCapitalUpsilonDropsTheTonos",
         Keys({Press(P::Semicolon, true), Press(P::Semicolon), Press(P::Y, true)}), u"Ϋ"},
        {"DialytikaTwiceIsTheSign", Keys({Press(P::Semicolon, true), Press(P::Semicolon, true)}),
         u"¨"},
        {"DialytikaThenSpaceIsTheSign", Keys({Press(P::Semicolon, true), Press(P::Space)}),
         u"¨"},
        {"BothThenSpaceIsTheSign",
         Keys({Press(P::Semicolon), Press(P::Semicolon, true), Press(P::Space)}), u"΅"},
        {"BothTheOtherWayThenSpaceIsTheSign",
         Keys({Press(P::Semicolon, true), Press(P::Semicolon), Press(P::Space)}), u"΅"},
        {"DialytikaThenAlphaIsPlain", Keys({Press(P::Semicolon, true), Press(P::A)}), u"α"},
        {"BothThenEpsilonIsPlain",
         Keys({Press(P::Semicolon), Press(P::Semicolon, true), Press(P::E)}), u"ε"},
        {"DialytikaThenConsonantIsPlain",
         Keys({Press(P::Semicolon, true), Press(P::B), Press(P::I)}), u"βι"},
        {"DialytikaTakesOneLetterOnly",
         Keys({Press(P::Semicolon, true), Press(P::I), Press(P::I)}), u"ϊι"},
        {"DialytikaWithTheTonosToggle",
         {ClickKey(TonosKey), Press(P::Semicolon, true), Release(P::Semicolon), Press(P::I),
          Release(P::I), Press(P::I, true)},
         u"ΐΊ",
         false,
         true},
        {"ThirdDeadKeyEndsTheWait",
         Keys({Press(P::Semicolon), Press(P::Semicolon, true), Press(P::Semicolon), Press(P::I)}),
         u"ι"},
        {"DialytikaWaits", Keys({Press(P::Semicolon, true)}), u"", false, false, true},
        {"BothWait", Keys({Press(P::Semicolon), Press(P::Semicolon, true)}), u"", false, false,
         true},
        {"EscapeEndsTheDialytika",
         Keys({Press(P::Semicolon, true), Press(P::Escape), Press(P::I)}), u"ι"},
        {"BackspaceEndsTheDialytikaAndDeletesNothing",
         Keys({Press(P::B), Press(P::Semicolon, true), Press(P::Backspace), Press(P::I)}), u"βι"},
        {"BackspaceTakesTheComposedLetterAway",
         Keys({Press(P::A), Press(P::Semicolon, true), Press(P::I), Press(P::Backspace)}), u"α"},
        {"LeavingTheLineEndsTheDialytika",
         {Press(P::Semicolon, true), Release(P::Semicolon), Leave(), Press(P::I)},
         u"ι"},
        {"ClickEndsTheDialytika",
         {Press(P::Semicolon, true), Release(P::Semicolon), ClickKey(8), Press(P::I)},
         u"ιι"},
        {"AltGrEndsTheDialytika",
         {Press(P::Semicolon, true), Release(P::Semicolon), PressWith(P::Q, {.altGr = true}),
          Release(P::Q), Press(P::I)},
         u"ι"},
        {"HeldDialytikaStartsTheWaitOnce",
         {Press(P::Semicolon, true), Repeat(P::Semicolon, true), Repeat(P::Semicolon, true),
          Release(P::Semicolon), Press(P::I)},
         u"ϊ"},
        {"RepeatOfTheDialytikaAfterItsReleaseTypesNoSign",
         {Press(P::Semicolon, true), Release(P::Semicolon), Repeat(P::Semicolon, true),
          Release(P::Semicolon), Press(P::Y)},
         u"ϋ"},
        // Words that need it, from the keyboard alone.
        {"Evropaiki",
         Keys({Press(P::E, true), Press(P::Y), Press(P::R), Press(P::V), Press(P::P), Press(P::A),
               Press(P::Semicolon, true), Press(P::I), Press(P::K), Press(P::Semicolon),
               Press(P::H)}),
         u"Ευρωπαϊκή"},
        {"Proypothesi",
         Keys({Press(P::P), Press(P::R), Press(P::O), Press(P::Semicolon, true), Press(P::Y),
               Press(P::P), Press(P::Semicolon), Press(P::O), Press(P::U), Press(P::E),
               Press(P::S), Press(P::H)}),
         u"προϋπόθεση"},
        {"Proteini",
         Keys({Press(P::P), Press(P::R), Press(P::V), Press(P::T), Press(P::E), Press(P::Semicolon),
               Press(P::Semicolon, true), Press(P::I), Press(P::N), Press(P::H)}),
         u"πρωτεΐνη"},
        {"ProiontaInCapitals",
         Keys({Press(P::P, false, true), Press(P::R, false, true), Press(P::O, false, true),
               Press(P::Semicolon, true, true), Press(P::I, false, true),
               Press(P::O, false, true), Press(P::N, false, true), Press(P::T, false, true),
               Press(P::A, false, true)}),
         u"ΠΡΟΪΟΝΤΑ"},
        {"Taygetos",
         Keys({Press(P::T, true), Press(P::A), Press(P::Semicolon, true), Press(P::Semicolon),
               Press(P::Y), Press(P::G), Press(P::E), Press(P::T), Press(P::O), Press(P::W)}),
         u"Ταΰγετος"},
        {"UnmatchedKeyEndsTheWait", Keys({Press(P::Semicolon), Press(P::Unmatched), Press(P::A)}),
         u"α"},
        {"QEndsTheWait", Keys({Press(P::Semicolon), Press(P::Q), Press(P::A)}), u"α"},
        {"BackspaceEndsTheWaitAndDeletesNothing",
         Keys({Press(P::B), Press(P::Semicolon), Press(P::Backspace), Press(P::A)}), u"βα"},
        {"EscapeEndsTheWait", Keys({Press(P::Semicolon), Press(P::Escape), Press(P::A)}), u"α"},
        {"LeavingTheLineEndsTheWait",
         {Press(P::Semicolon), Release(P::Semicolon), Leave(), Press(P::A)},
         u"α"},
        {"ModifiersAloneKeepTheWait",
         {Press(P::Semicolon), Release(P::Semicolon), Press(P::None), Release(P::None),
          Press(P::A)},
         u"ά"},
        {"ClickEndsTheWaitThenClicks",
         {Press(P::Semicolon), Release(P::Semicolon), ClickKey(0), Press(P::A)},
         u"αα"},
        {"ClickOnTonosWhileWaitingTogglesOnly",
         {Press(P::Semicolon), Release(P::Semicolon), ClickKey(TonosKey), Press(P::B), Press(P::A)},
         u"βά",
         false,
         true},
        // The mouse's click on the tonos key leaves it red, as a click does without the wait.
        {"MouseClickOnTonosWhileWaitingLeavesItRed",
         [] {
             // The row needs two lists joined into one, which a braced list cannot do, so a lambda
             // called on the spot builds it. The pressed and released `;` leaves the tonos waiting
             // before the mouse arrives.
             std::vector<Stroke> strokes = Keys({Press(P::Semicolon)});
             const std::vector<Stroke> click = MouseClick(TonosKey);
             // The click ends the wait and switches the toggle on. The red that remains then comes
             // from the mouse press alone, which is why the row expects no wait but a held tonos
             // key.
             strokes.insert(strokes.end(), click.begin(), click.end());
             return strokes;
         }(),
         u"",
         false,
         true,
         false,
         true,
         TonosKey},
        {"MouseClickOnTonosLeavesItRed", MouseClick(TonosKey), u"", false, true, false, true,
         TonosKey},
        {"WaitAndToggleNeverCancelOut",
         {ClickKey(TonosKey), Press(P::Semicolon), Release(P::Semicolon), Press(P::A),
          Release(P::A), Press(P::E)},
         u"άέ",
         false,
         true},
        {"HeldTonosStartsTheWaitOnce",
         {Press(P::Semicolon), Press(P::Semicolon), Press(P::Semicolon), Release(P::Semicolon),
          Press(P::A)},
         u"ά"},
        {"HeldLetterRepeats", {Press(P::A), Press(P::A), Press(P::A), Release(P::A)}, u"ααα"},
        // The mouse passing over a key leaves a keystroke's red on its caption.
        {"MouseOverAStruckKeyKeepsItRed",
         {Press(P::A), MouseOver(0), MouseOut(0), MouseOver(0), MouseOut(0)},
         u"α",
         false,
         false,
         false,
         true,
         0},
        {"MouseOverTheWaitingTonosKeyKeepsItRed",
         {Press(P::Semicolon), Release(P::Semicolon), MouseOver(TonosKey), MouseOut(TonosKey)},
         u"",
         false,
         false,
         true},
        // Keys with no on-screen key type nothing and are swallowed.
        {"QTypesNothing", Keys({Press(P::Q)}), u""},
        {"UnmatchedTypesNothing", {Press(P::Unmatched)}, u""},
        {"DialytikaTypesNothingYet", {Press(P::Semicolon, true)}, u"", false, false, true},
        {"OtherKeysAreLeftToTheWindow", {Press(P::None)}, u"", false, false, false, false},
        // A held key, as each system reports its repeats.
        {"RepeatedTonosStartsTheWaitOnce",
         {Press(P::Semicolon), Repeat(P::Semicolon), Repeat(P::Semicolon), Release(P::Semicolon),
          Press(P::A)},
         u"ά"},
        {"RepeatAfterItsReleaseTypesNoSign",
         {Press(P::Semicolon), Release(P::Semicolon), Repeat(P::Semicolon),
          Release(P::Semicolon), Press(P::E)},
         u"έ"},
        {"RepeatedLetterTypesAgain", {Press(P::A), Repeat(P::A), Repeat(P::A), Release(P::A)},
         u"ααα"},
        {"RepeatedBackspaceDeletesAgain",
         Keys({Press(P::A), Press(P::B), Press(P::E), Press(P::Backspace)}),
         u"αβ"},
        // Ctrl, Alt, AltGr and Meta type nothing; Ctrl+A and Ctrl+C select and copy by place.
        {"AltGrTypesNothingAndEndsTheWait",
         {Press(P::Semicolon), Release(P::Semicolon), PressWith(P::A, {.altGr = true}),
          Release(P::A), Press(P::E)},
         u"ε"},
        {"AltGrAloneIsPassedOnAndKeepsTheWait",
         {Press(P::Semicolon), Release(P::Semicolon), PressWith(P::None, {.altGr = true}),
          Release(P::None), Press(P::E)},
         u"έ"},
        {"AltGrWithAKeyIsSwallowed", {PressWith(P::A, {.altGr = true})}, u""},
        {"AltGrItselfIsPassedOn", {PressWith(P::None, {.altGr = true})}, u"", false, false, false,
         false},
        {"CtrlAIsSelectAll", {Press(P::A), Release(P::A), PressWith(P::A, {.control = true})},
         u"α", false, false, false, true, std::nullopt, TextBox::Type_Edit},
        {"CtrlShiftAIsSelectAll",
         {Press(P::A), Release(P::A), PressWith(P::A, {.shift = true, .control = true})},
         u"α", false, false, false, true, std::nullopt, TextBox::Type_Edit},
        {"CtrlCIsCopy", {PressWith(P::C, {.control = true})}, u"", false, false, false, true,
         std::nullopt, std::nullopt, 1},
        {"CtrlCKeepsTheWait",
         {Press(P::Semicolon), Release(P::Semicolon), PressWith(P::C, {.control = true}),
          Release(P::C), Press(P::A)},
         u"ά", false, false, false, true, std::nullopt, std::nullopt, 1},
        {"CtrlWithAnotherKeyIsPassedOn", {PressWith(P::V, {.control = true})}, u"", false, false,
         false, false},
        {"AltAIsPassedOn", {PressWith(P::A, {.alt = true})}, u"", false, false, false, false},
        {"CtrlAltAIsPassedOn", {PressWith(P::A, {.control = true, .alt = true})}, u"", false,
         false, false, false},
        {"MetaAIsPassedOn", {PressWith(P::A, {.meta = true})}, u"", false, false, false, false},
        {"MetaCtrlAIsPassedOn", {PressWith(P::A, {.control = true, .meta = true})}, u"", false,
         false, false, false},
        {"CtrlAInOutMemoSelectsIt", {PressWith(P::A, {.control = true}, TextBox::Out_Memo)}, u"",
         false, false, false, true, std::nullopt, TextBox::Out_Memo},
        {"CtrlCInOutMemoCopies", {PressWith(P::C, {.control = true}, TextBox::Out_Memo)}, u"",
         false, false, false, true, std::nullopt, std::nullopt, 1},
        {"LettersInOutMemoArePassedOn", {PressWith(P::A, {}, TextBox::Out_Memo)}, u"", false,
         false, false, false},
        // A position that no window can make is a key that typing does not know.
        {"PositionOutsideTheVocabularyIsPassedOn", {Press(static_cast<KeyPosition>(200))}, u"",
         false, false, false, false},
        // The mouse's clicks as the platforms report them.
        {"ClickOfTheLeftButtonTypes", {PointerOn(0, {})}, u"α"},
        {"ClickOfAssistiveTechnologyTypes", {PointerOn(0, {.clickCount = 0})}, u"α"},
        {"ClickOfAnotherButtonTypesNothing", {PointerOn(0, {.leftButton = false})}, u""},
        {"SecondClickOfADoubleClickTypesNothing",
         {PointerOn(0, {}), PointerOn(0, {.clickCount = 2}), PointerOn(0, {.clickCount = 3})},
         u"αα"},
        {"ClickReleasedOffTheKeyTypesNothing", {PointerOn(0, {.inside = false})}, u""},
        {"PressOfAnyButtonTurnsTheCaptionRed",
         {PointerOn(1, {.action = PointerAction::Press, .leftButton = false})}, u"", false, false,
         false, true, 1},
        // Keystrokes among clicks, with the toggles on.
        {"KeystrokesAmongClicks",
         {ClickKey(ShiftKey), Press(P::A), Release(P::A), ClickKey(1), ClickKey(TonosKey),
          Press(P::E), Release(P::E), ClickKey(ShiftKey), Press(P::O), ClickKey(BackspaceKey),
          Press(P::Space)},
         u"ΑΒΈ ",
         false,
         true},
    };
    rows.insert(rows.end(), more.begin(), more.end());
    return rows;
}

class StrokeTable : public testing::TestWithParam<StrokeRow> {};

// Checks after every stroke that line, caret and output agree, and at the end that the toggles,
// captions and colours are what the row says. Keystrokes and clicks go to one form, so each sees
// the state the other left.
TEST_P(StrokeTable, KeystrokesTypeAsClicksWould) {
    const StrokeRow &row = GetParam();
    Window window;
    FakeControls &controls = window.controls;
    window.form.RadioButton2Click();
    // Starts as true to match the default of rows that send no key. Releases do not touch it, so
    // it keeps the answer to the last Down or Repeat.
    bool taken = true;
    for (const Stroke &stroke : row.strokes) {
        switch (stroke.kind) {
        case Stroke::Key: {
            const bool swallowed =
                window.form.BoxKey(stroke.box, ::KeyEvent(stroke.position, stroke.action,
                                                          stroke.held)) == KeyAnswer::Swallow;
            // A key's coming up is always the toolkit's too.
            if (stroke.action == KeyAction::Up)
                EXPECT_FALSE(swallowed);
            else
                taken = swallowed;
            break;
        }
        case Stroke::Exit:
            window.form.BoxLeft(TextBox::Type_Edit);
            break;
        case Stroke::Pointer:
            // Here the form decides whether the event is a click at all, unlike the direct
            // KeyClick below. The row with click counts 1, 2 and 3 types two letters, because the
            // second click of a double click does not count.
            window.form.KeyPointer(stroke.key, stroke.pointer);
            break;
        case Stroke::Click:
            window.form.KeyClick(stroke.key);
            break;
        case Stroke::Move:
            window.form.KeyMouseMove(stroke.key);
            break;
        case Stroke::Leave:
            window.form.KeyMouseLeave(stroke.key);
            break;
        case Stroke::MouseDown:
            window.form.KeyMouseDown(stroke.key);
            break;
        }
        // The line always holds what the keyboard typed, the caret after it, its references
        // in Out_Memo.
        const std::u16string &typed = window.form.Keyboard.TypedText;
        // Asserting inside the loop stops the row at the first stroke that breaks the agreement,
        // before later strokes can hide it or add failures of their own.
        ASSERT_EQ(controls.Text(TextBox::Type_Edit), typed);
        // Also holds after Ctrl+A, since selecting all puts the fake's caret at the end of the
        // text, and after pointer moves, which must leave the line alone.
        ASSERT_EQ(controls.caret[TextBox::Type_Edit], typed.size());
        ASSERT_EQ(controls.Text(TextBox::Out_Memo), EncodeEntities(typed));
    }
    EXPECT_EQ(window.form.Keyboard.TypedText, row.typed);
    EXPECT_EQ(taken, row.lastTaken);
    // The flag must match in both directions: a row that names no box also checks that no key
    // selected anything by accident.
    EXPECT_EQ(controls.allSelected, row.selected.has_value());
    if (row.selected) {
        EXPECT_EQ(controls.selected, *row.selected);
    }
    EXPECT_EQ(controls.copies, row.copies);
    // Keystrokes press no toggle and relabel nothing: the captions follow the toggles alone.
    EXPECT_EQ(window.form.Keyboard.ShiftOn, row.shiftOn);
    EXPECT_EQ(window.form.Keyboard.TonosOn, row.tonosOn);
    EXPECT_EQ(controls.keys[ShiftKey].checked, row.shiftOn);
    EXPECT_EQ(controls.keys[TonosKey].checked, row.tonosOn);
    const std::u16string_view shown = KeyRowFor(row.shiftOn, row.tonosOn);
    for (std::size_t index = 0; index < LetterKeyCount; ++index)
        EXPECT_EQ(controls.keys[index].caption, shown.substr(index, 1)) << "key " << index;
    // The wait shows on the tonos key, in the pressed colour, and to assistive technology.
    EXPECT_EQ(window.form.Waiting() != DeadKeyWait::None, row.waiting);
    EXPECT_EQ(controls.keys[TonosKey].waiting, row.waiting);
    // An equality, so the caption must also not be red when there is neither a wait nor a held
    // tonos key. An empty held compares unequal to every key, which lets rows without one use the
    // same check.
    EXPECT_EQ(controls.keys[TonosKey].captionColor == KeyColor::Red,
              row.waiting || row.held == TonosKey);
    if (row.held) {
        EXPECT_EQ(controls.keys[*row.held].captionColor, KeyColor::Red);
    }
    // Also true of the rows that send keys to Out_Memo: handling a key there selects or copies but
    // does not move the focus from where choosing the typing mode put it.
    EXPECT_EQ(controls.focus, TextBox::Type_Edit);
    // Keystrokes colour captions only. The faces can be checked for every key because each row
    // that moves the pointer onto a key also moves it off again.
    for (std::size_t index = 0; index < KeyCount; ++index)
        EXPECT_EQ(controls.keys[index].face, KeyColor::ButtonFace) << "key " << index;
}

// ValuesIn copies the rows, so the temporary vector may go away once the statement is done.
INSTANTIATE_TEST_SUITE_P(Form, StrokeTable, testing::ValuesIn(StrokeRows()),
                         [](const auto &info) { return info.param.name; });

// One key event on the typing line.
KeyAnswer Key(TForm1 &form, KeyPosition position, Modifiers held = {},
              KeyAction action = KeyAction::Down) {
    return form.BoxKey(TextBox::Type_Edit, ::KeyEvent(position, action, held));
}

// Each letter key's description names the key of the computer's keyboard that types the
// letter it shows, and changes with the captions where Shift moves the letters (keys 18 to 24);
// the Tonos key tells what the `;` key does. The window's own texts are Russian.
TEST(Keys, DescriptionsNameTheKeyThatTypesEachLetter) {
    Window window;
    FakeControls &controls = window.controls;
    window.form.RadioButton2Click();
    // In the lower row, key 23 shows ψ, typed with C, and key 18 shows ς, typed with W. Once Shift
    // is clicked the same places show Ω and Τ, so their descriptions have to become V and T.
    EXPECT_EQ(controls.keys[23].description, u"клавиша C");
    EXPECT_EQ(controls.keys[18].description, u"клавиша W");
    EXPECT_EQ(controls.keys[0].description, u"клавиша A");
    EXPECT_EQ(controls.keys[TonosKey].description,
              u"; на клавиатуре ставит тонос на следующую гласную, Shift+; — диалитику");
    EXPECT_EQ(controls.keys[SpaceKey].description, u"");
    window.form.KeyClick(ShiftKey);
    EXPECT_EQ(controls.keys[18].description, u"клавиша T");
    EXPECT_EQ(controls.keys[23].description, u"клавиша V");
    // Place 24 now shows the tonos sign, which no single key types, so its description tells of
    // two strokes: the dead key and then the space bar.
    EXPECT_EQ(controls.keys[24].description, u"; затем пробел");
    window.form.KeyClick(TonosKey);
    EXPECT_EQ(controls.keys[23].description, u"клавиша V");
    // A description is told again only when it changes.
    EXPECT_EQ(controls.keys[0].descriptionChanges, 1);
    EXPECT_EQ(controls.keys[18].descriptionChanges, 2);
}

// What a screen reader is told of the dead keys' waits: the dead key as a wait starts, that
// it is off as it ends without a letter, and nothing but the letter when one ends it.
TEST(Keystrokes, WaitsAreToldAsTheyStartAndEnd) {
    const std::u16string tonos = u"тонос", dialytika = u"диалитика";
    const std::u16string tonosOff = u"тонос отменён", dialytikaOff = u"диалитика отменена";
    // Each row lists every announcement in order, so the lengths matter as well. The held tonos
    // has a single entry because its repeat starts nothing new. When both accents wait, the second
    // press tells only the one that was added, and ending them tells both in one text, the tonos
    // first.
    const struct {
        const char *name;
        std::vector<::KeyEvent> keys;
        bool thenLeave;
        std::vector<std::u16string> told;
    } rows[] = {
        {"tonos, then the vowel",
         {{P::Semicolon, KeyAction::Down}, {P::A, KeyAction::Down}},
         false,
         {tonos, u""}},
        {"held tonos",
         {{P::Semicolon, KeyAction::Down}, {P::Semicolon, KeyAction::Repeat}},
         false,
         {tonos}},
        {"dialytika, then Escape",
         {{P::Semicolon, KeyAction::Down, {.shift = true}}, {P::Escape, KeyAction::Down}},
         false,
         {dialytika, dialytikaOff}},
        {"both, then Backspace",
         {{P::Semicolon, KeyAction::Down},
          {P::Semicolon, KeyAction::Up},
          {P::Semicolon, KeyAction::Down, {.shift = true}},
          {P::Backspace, KeyAction::Down}},
         false,
         {tonos, dialytika, tonosOff + u", " + dialytikaOff}},
        {"tonos twice is the sign",
         {{P::Semicolon, KeyAction::Down},
          {P::Semicolon, KeyAction::Up},
          {P::Semicolon, KeyAction::Down}},
         false,
         {tonos, u""}},
        {"dialytika, then the focus leaves",
         {{P::Semicolon, KeyAction::Down, {.shift = true}}},
         true,
         {dialytika, dialytikaOff}},
        {"AltGr ends it",
         {{P::Semicolon, KeyAction::Down}, {P::A, KeyAction::Down, {.altGr = true}}},
         false,
         {tonos, tonosOff}},
    };
    // A new window for each row, so that its announcements start from an empty list and no wait is
    // carried over from the row before.
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        Window window;
        window.form.RadioButton2Click();
        for (const ::KeyEvent &key : row.keys)
            window.form.BoxKey(TextBox::Type_Edit, key);
        if (row.thenLeave) window.form.BoxLeft(TextBox::Type_Edit);
        EXPECT_EQ(window.controls.announced, row.told);
    }
    // A click ends the wait as a keystroke without a letter does.
    Window window;
    window.form.RadioButton2Click();
    window.form.BoxKey(TextBox::Type_Edit, {P::Semicolon, KeyAction::Down});
    // The clicked key types a letter, yet the wait is told as cancelled: a click types what its
    // caption shows and does not take the waiting accent, whereas a struck vowel would.
    window.form.KeyClick(0);
    // The extra parentheses keep the macro from splitting its arguments at the comma inside the
    // braces.
    EXPECT_EQ(window.controls.announced, (std::vector<std::u16string>{tonos, tonosOff}));
}

// Follows one window through a series of strokes, so the text builds up: Τ, α, a blank that the
// backspace removes, and at last ό, which gives the u"Ταό" checked at the end.
TEST(Keystrokes, StruckKeyShowsThePressedColourUntilReleased) {
    Window window;
    FakeControls &controls = window.controls;
    TForm1 &form = window.form;
    form.RadioButton2Click();
    // Shift+T strikes key 18, Τ of the upper rows, though the lower row is shown.
    Key(form, P::T, {.shift = true});
    EXPECT_EQ(controls.keys[18].captionColor, KeyColor::Red);
    // The release comes without Shift, as when Shift is let go first. An unshifted T would be key
    // 19, so the form has to let go of the key it struck, 18, instead of working it out again from
    // the release; otherwise 18 would stay red.
    Key(form, P::T, {}, KeyAction::Up);
    EXPECT_EQ(controls.keys[18].captionColor, KeyColor::Blue);
    // Under the mouse the face is blue, and the caption goes back to button face over it.
    form.KeyMouseMove(0);
    Key(form, P::A);
    EXPECT_EQ(controls.keys[0].captionColor, KeyColor::Red);
    EXPECT_EQ(controls.keys[0].face, KeyColor::Blue);
    Key(form, P::A, {}, KeyAction::Up);
    EXPECT_EQ(controls.keys[0].captionColor, KeyColor::ButtonFace);
    EXPECT_EQ(controls.keys[0].face, KeyColor::Blue);
    form.KeyMouseLeave(0);
    // Space and backspace strike their keys.
    Key(form, P::Space);
    EXPECT_EQ(controls.keys[SpaceKey].captionColor, KeyColor::Red);
    // Space has not been released, so two keys are down at the same time and both must be shown as
    // pressed. The focus then leaves before either release arrives, which is why leaving has to
    // clear them all.
    Key(form, P::Backspace);
    EXPECT_EQ(controls.keys[BackspaceKey].captionColor, KeyColor::Red);
    // The focus leaving lets every struck key go.
    form.BoxLeft(TextBox::Type_Edit);
    EXPECT_EQ(controls.keys[SpaceKey].captionColor, KeyColor::Blue);
    EXPECT_EQ(controls.keys[BackspaceKey].captionColor, KeyColor::Blue);
    // The tonos key stays red while the wait is on, past the `;` key's release, and goes back
    // when a vowel takes the tonos.
    Key(form, P::Semicolon);
    Key(form, P::Semicolon, {}, KeyAction::Up);
    EXPECT_EQ(controls.keys[TonosKey].captionColor, KeyColor::Red);
    EXPECT_TRUE(controls.keys[TonosKey].waiting);
    Key(form, P::O);
    EXPECT_EQ(controls.keys[TonosKey].captionColor, KeyColor::Blue);
    EXPECT_FALSE(controls.keys[TonosKey].waiting);
    // The accented letter has no place of its own in the lower row, so ό strikes the key of ο,
    // place 14. It is still red because O has not been released.
    EXPECT_EQ(controls.keys[14].captionColor, KeyColor::Red);
    EXPECT_EQ(form.Keyboard.TypedText, u"Ταό");
}

TEST(Keystrokes, BeforeTypingIsChosenNoKeyIsTaken) {
    Window window;
    // The answer must be to pass the key on, as there is no keyboard yet to take it. The release
    // and the loss of focus that follow must not ask for any key either, since the fake throws for
    // a key that does not exist.
    EXPECT_EQ(Key(window.form, P::A), KeyAnswer::PassOn);
    Key(window.form, P::A, {}, KeyAction::Up);
    window.form.BoxLeft(TextBox::Type_Edit);
    EXPECT_EQ(window.form.Keyboard.TypedText, u"");
    EXPECT_EQ(window.controls.KeyTotal(), 0u);
}

// The guard that each window runs its events in, with a display that records what it shows,
// or that fails itself.
TEST(Guard, ShowsWhatEscapesAndStopsWhatTheDisplayThrows) {
    std::vector<std::u16string> shown;
    const auto record = [&](std::exception_ptr error) {
        // ExceptionBoxText gives no text for an exception that the user should not see, which is
        // recorded as "(dropped)". That keeps such a case apart from a box that is shown.
        shown.push_back(ExceptionBoxText(std::move(error)).value_or(u"(dropped)"));
    };
    EXPECT_TRUE(Guard(record, [] {}));
    EXPECT_TRUE(shown.empty());
    Window window;
    // No mode has been chosen, so key 3 does not exist and the handler throws. The box text ends
    // in a full stop that the message itself does not have.
    EXPECT_FALSE(Guard(record, [&] { window.form.KeyClick(3); }));
    EXPECT_FALSE(Guard(record, [] { throw EAbort(u"quiet"); }));
    // Even a thrown int, which carries no message, must stop at the guard and reach the display;
    // its entry differs from the dropped one of EAbort.
    EXPECT_FALSE(Guard(record, [] { throw 7; }));
    EXPECT_EQ(shown, (std::vector<std::u16string>{u"Range check error.", u"(dropped)", u""}));
    // A display can fail too, for instance for want of memory. Guard still has to return false: an
    // exception that got out here would fail the test, and in a window it would run on into the
    // toolkit's code.
    const auto failing = [](std::exception_ptr) { throw std::bad_alloc(); };
    EXPECT_FALSE(Guard(failing, [] { throw ERangeError(u"Range check error"); }));
}

// Every key request and event of a key that does not exist throws the one error.
TEST(Keys, AMissingKeyIsOneErrorInEveryRequest) {
    Window window;
    FakeControls &controls = window.controls;
    // The "(none)" makes a request that wrongly succeeds show up as a readable difference instead
    // of an empty optional.
    const auto message = [](auto body) { return Caught(body).value_or(u"(none)"); };
    EXPECT_EQ(message([&] { controls.SetKeyCaption(0, u"α"); }), u"Range check error");
    EXPECT_EQ(message([&] { window.form.KeyPointer(40, {}); }), u"Range check error");
    window.form.RadioButton2Click();
    // A click of another button would type nothing, but the index is checked all the same: 29 is
    // one past the last key and must not pass unnoticed because the event would be ignored.
    EXPECT_EQ(message([&] { window.form.KeyPointer(29, {.leftButton = false}); }),
              u"Range check error");
    EXPECT_EQ(message([&] { controls.DestroyKey(29); }), u"Range check error");
}

// The other boxes' keys and clicks: Ctrl+A and Ctrl+C by place, every other key the toolkit's;
// the first left click over In_Memo's text.
TEST(Form, InMemoKeysAndClicks) {
    Window window;
    FakeControls &controls = window.controls;
    window.form.RadioButton1Click();
    controls.UserTypes(TextBox::In_Memo, u"Καλή");
    EXPECT_EQ(window.form.BoxKey(TextBox::In_Memo, ::KeyEvent(P::A, KeyAction::Down)),
              KeyAnswer::PassOn);
    // Shift held as well makes no difference to Ctrl+A. The answer is to swallow the key, so that
    // the toolkit does not act on it a second time.
    EXPECT_EQ(window.form.BoxKey(TextBox::In_Memo, ::KeyEvent(P::A, KeyAction::Down,
                                                              {.shift = true, .control = true})),
              KeyAnswer::Swallow);
    EXPECT_TRUE(controls.allSelected);
    EXPECT_EQ(controls.selected, TextBox::In_Memo);
    // A held Ctrl+C arrives as a repeat and is answered like the first press.
    EXPECT_EQ(window.form.BoxKey(TextBox::In_Memo,
                                 ::KeyEvent(P::C, KeyAction::Repeat, {.control = true})),
              KeyAnswer::Swallow);
    // The fake fills its clipboard only when all of this same box is selected, so the text shows
    // that Ctrl+A and Ctrl+C worked together on In_Memo.
    EXPECT_EQ(controls.clipboard, u"Καλή");
    // A click off the text, or of another button, is no click into the box.
    window.form.BoxPointer(TextBox::In_Memo, {.inside = false});
    window.form.BoxPointer(TextBox::In_Memo, {.leftButton = false});
    EXPECT_FALSE(window.form.PlaceholderCleared);
    window.form.BoxPointer(TextBox::In_Memo, {});
    EXPECT_TRUE(window.form.PlaceholderCleared);
    // The first click clears only the form's own sample; text that the user typed before it stays.
    EXPECT_EQ(controls.Text(TextBox::In_Memo), u"Καλή");
}

// The typing line takes no text but the keyboard's: a change of another's is put back.
TEST(Form, TypingLineChangedByTheSystemIsPutBack) {
    Window window;
    FakeControls &controls = window.controls;
    window.form.RadioButton2Click();
    Key(window.form, P::A);
    // Written straight into the map and not through SetText, so no handler runs, as when something
    // outside the form alters the line. The report of the edit is then made by hand below.
    controls.texts[TextBox::Type_Edit] = u"αά";
    window.form.BoxEdited(TextBox::Type_Edit);
    // The form restores the line from the keyboard's own text, which still holds the single α.
    // That write puts the fake's caret at 0, so the caret has to be set behind the letter again,
    // at 1.
    EXPECT_EQ(controls.Text(TextBox::Type_Edit), u"α");
    EXPECT_EQ(controls.caret[TextBox::Type_Edit], 1u);
    EXPECT_EQ(controls.Text(TextBox::Out_Memo), u"&#945;");
}

} // namespace
