#pragma once

#include "form/controls.h"
#include "form/line_breaks.h"
#include "form/live_output.h"
#include "form/window_input.h"
#include "keyboard/key_positions.h"
#include "keyboard/key_rows.h"
#include "keyboard/keyboard_state.h"
#include "keyboard/keystrokes.h"

#include <array>
#include <bitset>
#include <cstddef>
#include <string>
#include <string_view>

// The main window's handlers and their state. The handlers read whole control texts, call the
// conversions (convert/) and the keyboard (keyboard/), and write In_Memo and Type_Edit whole,
// all through the window's Controls; Out_Memo they show through LiveOutput, which asks the
// window to replace only the span of the box that differs from the new result. They keep no
// toolkit object. A window realising Controls calls them, by name, when its events happen.
// They are ordinary members: they throw what they meet, and the window's one guard around
// each event (form/guard.h) shows it. What the window's events mean (a key, a click, the
// focus leaving) is decided here too, from the window's reports in form/window_input.h.
class TForm1 {
public:
    static constexpr std::size_t KeyCount = ::KeyCount;

    // Sets Form1 to the new form and sets the controls up as the window opens: In_Memo hidden
    // with its caret at the start, Out_Memo empty, no key. The controls outlive the form;
    // `output` is the kind of box the window shows Out_Memo in.
    TForm1(Controls &controls, BoxKind output);
    ~TForm1();
    TForm1(const TForm1 &) = delete;
    TForm1 &operator=(const TForm1 &) = delete;

    // The first left click into In_Memo: while In_Memo holds no text of the user's (the
    // mode's own text, or nothing), it empties both boxes; afterwards clicks change nothing.
    void In_MemoClick();
    // Copy -> Paste: In_Memo shown empty, Out_Memo emptied.
    void RadioButton1Click();
    // Typing: Type_Edit shown, the window widened to 490 pixels, the keys built.
    void RadioButton2Click();
    // The window is closing: the keys go.
    void FormClose();
    // In_Memo changed: read, convert, show. An invalid reference in HTML -> Greek throws
    // EConvertError before Out_Memo is written; without a result Out_Memo keeps its text.
    void In_MemoChange();
    // Type_Edit changed: its text encoded into Out_Memo.
    void Type_EditChange();
    // HTML -> Greek: In_Memo shows the sample, selected, and Out_Memo is emptied.
    void RadioButton3Click();

    // Creates the 29 keys, each set up completely before the next, and labels the letter keys
    // with KeyRowLower. Expects every slot to be empty.
    void BuildKeys();
    // Gives letter key i the caption row[i], for i from 0 to 24; later units of the row are
    // ignored. A row shorter than 25 throws ERangeError at the first missing position, after
    // the keys before it have been relabelled. Example: RelabelKeys(KeyRowUpper) shows Τ on
    // key 18 and keeps "_", the arrows and "Tonos" on keys 25-28.
    void RelabelKeys(std::u16string_view row);

    // The keys' handlers, given the index (Tag) of the key that raised the event. An index
    // with no key in its slot throws ERangeError "Range check error".
    void KeyClick(std::size_t tag);
    void KeyMouseDown(std::size_t tag);
    void KeyMouseMove(std::size_t tag);
    void KeyMouseLeave(std::size_t tag);

    // ---- The window's events (form/window_input.h): what they mean is decided here ----

    // A key event in a box that has the focus. In every box Ctrl+A and Ctrl+C select all and
    // copy by their places, with Shift or without, whatever the layout puts there (a toolkit
    // that matches shortcuts by letter finds none under a layout without Latin letters); any
    // other key with Ctrl, Alt or Meta is passed on and types nothing: Meta's combinations
    // are the system's (Cmd+A in a browser on macOS selects as the browser does). On the
    // typing line, once the keys exist, AltGr's layer types nothing, whatever the layout puts
    // there, and ends a wait, and every other key of typing's types as a click on the key
    // that shows its letter would (see KeystrokeReader): the line rewritten whole with the
    // caret at its end, Out_Memo renewed through the line's change, the struck key's caption
    // in the pressed colour until the key comes up; it never relabels the keys nor changes a
    // toggle; the dead keys' letters enter through KeyboardState::TypeComposed. A repeat (or
    // a second down without an up) of a letter, Space or Backspace types again; of `;` or
    // Shift+`;` it does nothing, so a held dead key starts its wait once. Keys that typing
    // does not know (None) are passed on, and leave a wait on.
    // Example: BoxKey(Type_Edit, {A, Down, {.shift = true}}) types Α and answers Swallow;
    // BoxKey(Out_Memo, {A, Down, {.control = true}}) selects Out_Memo's text.
    KeyAnswer BoxKey(TextBox box, const KeyEvent &event);
    // A box's text changed, by the user or by a write of the program's: In_MemoChange or
    // Type_EditChange.
    void BoxChanged(TextBox box);
    // The user changed a box's text in a way the toolkit tells apart from the program's
    // writes (a browser's input event): In_Memo's change runs In_MemoChange; the typing
    // line, which only the keyboard writes, is put back to what the keyboard typed (a
    // browser's composition), caret at its end.
    void BoxEdited(TextBox box);
    // The focus left a box; leaving Type_Edit runs Type_EditExit.
    void BoxLeft(TextBox box);
    // The mouse on a box: a left click over In_Memo's text runs In_MemoClick.
    void BoxPointer(TextBox box, const PointerEvent &event);
    // The mouse on on-screen key `tag`: a press of any button runs KeyMouseDown, a move
    // KeyMouseMove, leaving KeyMouseLeave; a click of the left button (or assistive
    // technology's) runs KeyClick, but not the second click of a double-click, nor one whose
    // button went up off the key. A tag with no key throws ERangeError.
    void KeyPointer(std::size_t tag, const PointerEvent &event);

    // The focus left Type_Edit: a wait ends and every struck key's caption goes back.
    void Type_EditExit();
    // A dead key's wait (the `;` key's tonos, Shift+`;`'s dialytika, or both) is on.
    DeadKeyWait Waiting() const { return keystrokes_.Wait(); }

    // Destroys every key and empties its slot; a second run does nothing.
    void FreeKeys();

    // In_MemoChange decodes references instead of encoding Greek.
    bool DecodeMode = false;
    // The first left click into In_Memo has been handled.
    bool PlaceholderCleared = false;
    // What has been typed on the keys in this run, and the shift and tonos toggles.
    KeyboardState Keyboard;

private:
    struct Key {
        bool exists = false;
        // The caption the form gave it (empty for the shift and backspace keys, whose arrows
        // the window draws), which a click types.
        std::u16string caption;
        // The pointer is over the key (its face blue, its caption button face at rest).
        bool hovered = false;
        // The mouse went down on the key and has not moved since: its caption is red.
        bool mousePressed = false;
        // What assistive technology reads as its description.
        std::u16string description;
    };

    // Whether key `index` exists.
    bool HasKey(std::size_t index) const;
    // The slot of the key that raised an event; ERangeError when there is none.
    Key &KeyFor(std::size_t tag);
    void SetKeyCaption(std::size_t index, std::u16string_view caption);
    void SetModeText(std::u16string_view text);
    // A keystroke has started a wait, or added the other dead key to it: the tonos key shows
    // it, and a screen reader is told the dead key that it added.
    void ShowWait();
    // The keystrokes' wait is over: the tonos key no longer shows it, and its caption goes
    // back to its face's colour unless `recolour` is false. A screen reader is told that the
    // wait is off, unless a letter ended it (`byLetter`), which it hears itself.
    void EndWait(bool recolour = true, bool byLetter = false);
    // A key of typing's went down on the typing line (a repeat when `repeat`); whether it is
    // one of typing's.
    bool Type_EditKeyDown(KeyPosition position, bool shift, bool capsLock, bool repeat);
    // That key came up: its key's caption goes back to blue, or to button face under the
    // mouse, unless it is the tonos key of a wait still on.
    void Type_EditKeyUp(KeyPosition position);
    // A key struck by a keystroke is no longer held: its caption takes the colour of its face.
    void ReleaseStruckKey(std::size_t index);
    // A keystroke holds the key's caption in the pressed colour: it is struck, or it is the
    // tonos key while the wait is on.
    bool KeyHeldPressed(std::size_t index) const;

    Controls &controls_;
    LiveOutput output_;
    std::array<Key, KeyCount> keys_{};
    KeystrokeReader keystrokes_;
    // The keystrokes' wait that the tonos key shows and a screen reader was told.
    DeadKeyWait shownWait_ = DeadKeyWait::None;
    // The keys of the computer's keyboard that are down, and the on-screen key each struck.
    std::bitset<KeyPositionCount> down_;
    std::array<std::size_t, KeyPositionCount> struck_ = [] {
        std::array<std::size_t, KeyPositionCount> none{};
        none.fill(NoKey);
        return none;
    }();
    // What the chosen mode put into In_Memo: until the first click the user has not typed
    // into the box as long as it holds this text (or nothing).
    std::u16string modeText_;
    // The input read on each change; its storage is reused.
    std::u16string input_;
    // The next result is built here; after it is shown, this holds the storage of the one
    // before, which the next result reuses.
    std::u16string result_;
};

// The one form of the process, set by its constructor.
extern TForm1 *Form1;
