#pragma once

#include "form/controls.h"
#include "form/line_breaks.h"
#include "form/live_output.h"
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
// each event shows it.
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

    // A key of the computer's keyboard went down (or repeated) while Type_Edit has the focus,
    // pressed without Ctrl, Alt, AltGr or Meta; `shift` is a held Shift key, `capsLock` Caps
    // Lock's state. It types as a click on the key that shows the letter would, by the rules
    // of KeystrokeReader: the line rewritten whole with the caret at its end, Out_Memo renewed
    // through the line's change, and the struck key's caption in the pressed colour; it never
    // relabels the keys nor changes a toggle. Returns whether the key is one of typing's,
    // which the window then swallows; the rest (None, or no keyboard yet) it leaves to its
    // toolkit. A held `;` starts the tonos once; its repeats are ignored.
    bool Type_EditKeyDown(KeyPosition position, bool shift, bool capsLock);
    // That key came up: its key's caption goes back to blue, or to button face under the
    // mouse, unless it is the tonos key of a wait still on.
    void Type_EditKeyUp(KeyPosition position);
    // The focus left Type_Edit: the tonos wait ends and every struck key's caption goes back.
    void Type_EditExit();
    // The `;` key's tonos waits for the next keystroke.
    bool TonosWaiting() const { return keystrokes_.Waiting(); }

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
    };

    // Whether key `index` exists.
    bool HasKey(std::size_t index) const;
    // The slot of the key that raised an event; ERangeError when there is none.
    Key &KeyFor(std::size_t tag);
    void SetKeyCaption(std::size_t index, std::u16string_view caption);
    void SetModeText(std::u16string_view text);
    // The keystrokes' tonos wait is over: the tonos key no longer shows it, and its caption
    // goes back to its face's colour unless `recolour` is false.
    void EndTonosWait(bool recolour = true);
    // A key struck by a keystroke is no longer held: its caption takes the colour of its face.
    void ReleaseStruckKey(std::size_t index);
    // A keystroke holds the key's caption in the pressed colour: it is struck, or it is the
    // tonos key while the wait is on.
    bool KeyHeldPressed(std::size_t index) const;

    Controls &controls_;
    LiveOutput output_;
    std::array<Key, KeyCount> keys_{};
    KeystrokeReader keystrokes_;
    // The tonos key shows the keystrokes' tonos wait.
    bool tonosShown_ = false;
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
