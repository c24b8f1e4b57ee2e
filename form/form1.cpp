/*
 * Turns the window's reports into changes of the boxes, the typing line and the on-screen keys. A
 * box's change handler reads its text into input_, converts it into result_ and hands that to
 * output_. A click or keystroke that types first changes Keyboard, then writes TypedText with
 * SetText, whose change handler renews Out_Memo before the call returns. The keys exist from
 * BuildKeys to FreeKeys, and keys_ records which of them do. Pointer, struck keys and a dead key's
 * wait all colour captions; KeyHeldPressed and ReleaseStruckKey settle which of them wins.
 */
#include "form/form1.h"

#include "convert/entities.h"
#include "form/window_description.h"
#include "keyboard/key_rows.h"

TForm1 *Form1 = nullptr;

TForm1::TForm1(Controls &controls, BoxKind output)
    : controls_(controls)
    , output_(controls, output) {
    Form1 = this;
    controls_.SetVisible(Control::In_Memo, false);
    controls_.SetCaret(TextBox::In_Memo, 0);
    output_.Show(result_);
}

TForm1::~TForm1() {
    // A form built later has already taken Form1 over, so only the form it still names clears it.
    if (Form1 == this) Form1 = nullptr;
}

void TForm1::RadioButton1Click() {
    DecodeMode = false;
    controls_.Check(Control::RadioButton1);
    controls_.SetVisible(Control::GroupBox1, false);
    controls_.SetVisible(Control::Type_Edit, false);
    // In_Memo and Out_Memo are still as the window opened them: empty.
    controls_.SetVisible(Control::In_Memo, true);
    controls_.Repaint();
    controls_.Focus(TextBox::In_Memo);
}

void TForm1::RadioButton2Click() {
    DecodeMode = false;
    controls_.Check(Control::RadioButton2);
    controls_.SetVisible(Control::GroupBox1, false);
    controls_.SetVisible(Control::Type_Edit, true);
    controls_.SetOuterWidth(TypingOuterWidth);
    BuildKeys();
}

void TForm1::RadioButton3Click() {
    // Set before the sample is written, because the In_MemoChange that the write sets off reads
    // it.
    DecodeMode = true;
    // Writing the sample decodes it into Out_Memo at once; emptying Out_Memo below drops that.
    SetModeText(HtmlSample());
    controls_.Check(Control::RadioButton3);
    controls_.SetVisible(Control::GroupBox1, false);
    controls_.SetVisible(Control::Type_Edit, false);
    controls_.SetVisible(Control::In_Memo, true);
    result_.clear();
    output_.Show(result_);
    // Re-arms In_MemoClick after a click in an earlier mode: the next click clears the sample
    // unless the user has replaced it.
    PlaceholderCleared = false;
    controls_.Repaint();
    // With the sample selected, the user's first paste or keystroke replaces it.
    controls_.Focus(TextBox::In_Memo);
    controls_.SelectAll(TextBox::In_Memo);
}

void TForm1::In_MemoClick() {
    if (PlaceholderCleared) return;
    controls_.ReadText(TextBox::In_Memo, input_);
    // Only text of the user's own is kept; what the mode put there, or nothing, goes, and so
    // does whatever Out_Memo still shows.
    if (input_.empty() || input_ == modeText_) {
        // When the box held the sample, this runs In_MemoChange inside the call.
        // PlaceholderCleared is still false and the text is empty, so that handler returns at once
        // and Out_Memo is emptied only by the lines below. That is why the flag is set last.
        controls_.SetText(TextBox::In_Memo, u"");
        result_.clear();
        output_.Show(result_);
        controls_.Repaint();
    }
    PlaceholderCleared = true;
}

void TForm1::In_MemoChange() {
    controls_.ReadText(TextBox::In_Memo, input_);
    // Until the first click, emptying In_Memo leaves Out_Memo as it is; afterwards an empty text
    // is converted like any other.
    if (!PlaceholderCleared && input_.empty()) return;
    if (DecodeMode) {
        // Without a result the previous output stays; a bad number throws before any write.
        if (!DecodeEntities(input_, result_)) return;
        output_.Show(result_);
        return;
    }
    EncodeEntities(input_, result_);
    output_.ShowEncoding(input_, result_);
}

void TForm1::Type_EditChange() {
    controls_.ReadText(TextBox::Type_Edit, input_);
    EncodeEntities(input_, result_);
    output_.Show(result_);
}

void TForm1::BuildKeys() {
    for (std::size_t index = 0; index < KeyCount; ++index) {
        controls_.CreateKey(index);
        // Marked as soon as the window has the key, so that FreeKeys still takes it off if a later
        // request throws.
        keys_[index].exists = true;
        controls_.PlaceKey(index, KeyPlaceOf(index));
        if (index == SpaceKey) SetKeyCaption(index, SpaceCaption);
        if (index == TonosKey) SetKeyCaption(index, TonosCaption);
    }
    controls_.SetKeyDescription(TonosKey, KeyAccessibleDescription(TonosKey, TonosCaption));
    RelabelKeys(KeyRowLower);
    controls_.SetCaret(TextBox::Type_Edit, 0);
    controls_.Focus(TextBox::Type_Edit);
}

void TForm1::RelabelKeys(std::u16string_view row) {
    for (std::size_t index = 0; index < LetterKeyCount; ++index) {
        // Read before the test for the key, so that a row too short throws even where the slot is
        // empty.
        const std::u16string caption = KeyCaptionAt(row, index);
        if (!keys_[index].exists) continue;
        SetKeyCaption(index, caption);
        // A letter key's description names the key of the computer's keyboard that types it.
        std::u16string description = KeyAccessibleDescription(index, caption);
        // A changed description is told to assistive technology, so one that stays the same is not
        // sent again.
        if (description != keys_[index].description) {
            keys_[index].description = std::move(description);
            controls_.SetKeyDescription(index, keys_[index].description);
        }
    }
}

void TForm1::KeyClick(std::size_t tag) {
    const Key &key = KeyFor(tag);
    // A click ends the keystrokes' tonos and then does what it always does: a click on the
    // tonos key leaves its caption the red that the mouse gave it.
    EndWait(!(tag == TonosKey && key.mousePressed));
    // PressKey has the caption before RelabelKeys replaces it, so the key types what it showed
    // when it was clicked.
    if (const auto row = Keyboard.PressKey(tag, key.caption)) RelabelKeys(*row);
    if (KeyIsToggle(tag))
        controls_.SetKeyChecked(tag, tag == ShiftKey ? Keyboard.ShiftOn : Keyboard.TonosOn);
    const std::u16string &typed = Keyboard.TypedText;
    controls_.SetText(TextBox::Type_Edit, typed);
    controls_.Focus(TextBox::Type_Edit);
    controls_.SetCaret(TextBox::Type_Edit, typed.size());
}

void TForm1::KeyMouseDown(std::size_t tag) {
    KeyFor(tag).mousePressed = true;
    controls_.SetKeyCaptionColor(tag, KeyColor::Red);
}

void TForm1::KeyMouseMove(std::size_t tag) {
    Key &key = KeyFor(tag);
    key.hovered = true;
    // A move ends the press's red even while the button is still down.
    key.mousePressed = false;
    controls_.SetKeyFace(tag, KeyColor::Blue);
    // A struck key, or the tonos key of a wait, stays red while the pointer passes;
    // ReleaseStruckKey later picks the colour from `hovered`.
    if (!KeyHeldPressed(tag)) controls_.SetKeyCaptionColor(tag, KeyColor::ButtonFace);
    controls_.Repaint();
}

void TForm1::KeyMouseLeave(std::size_t tag) {
    Key &key = KeyFor(tag);
    key.hovered = false;
    key.mousePressed = false;
    controls_.SetKeyFace(tag, KeyColor::ButtonFace);
    if (!KeyHeldPressed(tag)) controls_.SetKeyCaptionColor(tag, KeyColor::Blue);
    controls_.Repaint();
}

KeyAnswer TForm1::BoxKey(TextBox box, const KeyEvent &event) {
    const KeyPosition position = event.Position();
    const Modifiers &held = event.Held();
    // Handled before the modifiers are looked at: a key pressed alone but released with Ctrl held
    // must still leave down_ and struck_, or its caption would stay red.
    if (event.Action() == KeyAction::Up) {
        if (box == TextBox::Type_Edit) Type_EditKeyUp(position);
        return KeyAnswer::PassOn;
    }
    if (held.meta) return KeyAnswer::PassOn;
    if (held.control || held.alt) {
        // Shift may be held too, but Ctrl together with Alt or AltGr is no shortcut here:
        // Ctrl+Alt+A is passed on, and so is Alt+A.
        if (!held.control || held.alt || held.altGr) return KeyAnswer::PassOn;
        if (position == KeyPosition::A) {
            controls_.SelectAll(box);
            return KeyAnswer::Swallow;
        }
        if (position == KeyPosition::C) {
            controls_.Copy(box);
            return KeyAnswer::Swallow;
        }
        return KeyAnswer::PassOn;
    }
    // Past this test the tonos key exists and `position` names a key of typing's, which
    // Type_EditKeyDown uses as an index.
    if (box != TextBox::Type_Edit || position == KeyPosition::None || !HasKey(TonosKey))
        return KeyAnswer::PassOn;
    if (held.altGr) {
        EndWait();
        return KeyAnswer::Swallow;
    }
    const bool taken =
        Type_EditKeyDown(position, held.shift, held.capsLock, event.Action() == KeyAction::Repeat);
    return taken ? KeyAnswer::Swallow : KeyAnswer::PassOn;
}

void TForm1::BoxChanged(TextBox box) {
    if (box == TextBox::In_Memo) In_MemoChange();
    if (box == TextBox::Type_Edit) Type_EditChange();
}

void TForm1::BoxEdited(TextBox box) {
    if (box != TextBox::Type_Edit) {
        BoxChanged(box);
        return;
    }
    // Only the keyboard writes the line.
    const std::u16string &typed = Keyboard.TypedText;
    // If the edit changed the line, Type_EditChange runs inside this write with the restored text,
    // so Out_Memo again shows the encoding of TypedText.
    controls_.SetText(TextBox::Type_Edit, typed);
    controls_.SetCaret(TextBox::Type_Edit, typed.size());
}

void TForm1::BoxLeft(TextBox box) {
    if (box == TextBox::Type_Edit) Type_EditExit();
}

void TForm1::BoxPointer(TextBox box, const PointerEvent &event) {
    if (box == TextBox::In_Memo && event.action == PointerAction::Click && event.leftButton &&
        event.inside)
        In_MemoClick();
}

void TForm1::KeyPointer(std::size_t tag, const PointerEvent &event) {
    switch (event.action) {
    case PointerAction::Press:
        KeyMouseDown(tag);
        return;
    case PointerAction::Move:
        KeyMouseMove(tag);
        return;
    case PointerAction::Leave:
        KeyMouseLeave(tag);
        return;
    case PointerAction::Click:
        // Called for its check alone: a missing key throws even when the click is then ignored.
        // With the left button inside the key, a clickCount of 0, 1 or 3 runs KeyClick; 2 or 4
        // does not.
        KeyFor(tag);
        // Every other quick click is the second of a double-click: a press, never a click.
        if (event.leftButton && event.inside &&
            (event.clickCount == 0 || event.clickCount % 2 == 1))
            KeyClick(tag);
        return;
    }
}

bool TForm1::Type_EditKeyDown(KeyPosition position, bool shift, bool capsLock, bool repeat) {
    const auto slot = static_cast<std::size_t>(position);
    // A key held down repeats: a repeat of `;` or Shift+`;` starts no second wait and types no
    // sign alone.
    if (position == KeyPosition::Semicolon && (repeat || down_[slot])) return true;
    // Set only after the test above, which would otherwise swallow the first press of `;` as well.
    down_[slot] = true;
    const Keystroke stroke =
        keystrokes_.KeyDown(position, shift, capsLock, Keyboard.ShiftOn, Keyboard.TonosOn);
    // A wait that a letter ends is heard as the letter alone.
    if (!keystrokes_.Waiting()) EndWait(true, stroke.press);
    // A key that strikes nothing still counts as taken, so BoxKey swallows it.
    if (stroke.key == NoKey) return true;
    // Throws for an empty slot before struck_ records the key.
    KeyFor(stroke.key);
    // A repeat strikes the same key again; a key that struck another before lets it go.
    if (struck_[slot] != stroke.key && struck_[slot] != NoKey) {
        const std::size_t before = struck_[slot];
        // Cleared before the release, because ReleaseStruckKey looks through struck_ and would
        // find this very entry and leave the caption red.
        struck_[slot] = NoKey;
        ReleaseStruckKey(before);
    }
    struck_[slot] = stroke.key;
    controls_.SetKeyCaptionColor(stroke.key, KeyColor::Red);
    ShowWait();
    // Without `press` the key only lights up, and a dead key shows its wait; nothing is typed.
    if (!stroke.press) return true;
    // The row that PressKey may return is not used: a keystroke leaves the captions as they are.
    if (stroke.composed)
        Keyboard.TypeComposed(stroke.letter);
    else
        Keyboard.PressKey(stroke.key, stroke.letter);
    const std::u16string &typed = Keyboard.TypedText;
    controls_.SetText(TextBox::Type_Edit, typed);
    controls_.SetCaret(TextBox::Type_Edit, typed.size());
    return true;
}

void TForm1::Type_EditKeyUp(KeyPosition position) {
    const auto slot = static_cast<std::size_t>(position);
    down_[slot] = false;
    const std::size_t key = struck_[slot];
    struck_[slot] = NoKey;
    if (key != NoKey) ReleaseStruckKey(key);
}

void TForm1::Type_EditExit() {
    EndWait();
    // Keys released while the focus is elsewhere send no key-up to the line. A bit left set would
    // make the next `;` look held and be swallowed.
    down_.reset();
    for (std::size_t &key : struck_) {
        const std::size_t released = key;
        // When two entries name the same key, the first pass leaves it red, since the other entry
        // still holds it, and the second recolours it.
        key = NoKey;
        if (released != NoKey) ReleaseStruckKey(released);
    }
}

void TForm1::ShowWait() {
    const DeadKeyWait now = keystrokes_.Wait();
    // shownWait_ is what has already been told, so a stroke that leaves the wait unchanged
    // announces nothing.
    if (now == DeadKeyWait::None || now == shownWait_) return;
    if (shownWait_ == DeadKeyWait::None) controls_.SetKeyWaiting(TonosKey, true);
    // The second dead key of the two is told alone.
    DeadKeyWait added = now;
    // Example: `;` takes shownWait_ from None to Tonos and the tonos is announced; Shift+`;` then
    // makes it both, and only the dialytika is announced.
    if (shownWait_ == DeadKeyWait::Tonos) added = DeadKeyWait::Dialytika;
    if (shownWait_ == DeadKeyWait::Dialytika) added = DeadKeyWait::Tonos;
    shownWait_ = now;
    controls_.Announce(WaitAnnouncement(added, true));
}

void TForm1::EndWait(bool recolour, bool byLetter) {
    // The reader's wait ends first: KeyHeldPressed asks for it, and the release at the end would
    // leave the tonos key red while it was on.
    keystrokes_.EndWait();
    const DeadKeyWait ended = shownWait_;
    // With no wait shown there is nothing to take back, so callers need not know whether one is
    // on.
    if (ended == DeadKeyWait::None) return;
    shownWait_ = DeadKeyWait::None;
    // The line can lose the focus after FreeKeys with a wait still recorded; a request for the
    // missing key would throw.
    if (!HasKey(TonosKey)) return;
    controls_.SetKeyWaiting(TonosKey, false);
    controls_.Announce(byLetter ? std::u16string() : WaitAnnouncement(ended, false));
    if (recolour) ReleaseStruckKey(TonosKey);
}

void TForm1::ReleaseStruckKey(std::size_t index) {
    if (!HasKey(index)) return;
    if (KeyHeldPressed(index)) return;
    // `hovered` was kept up to date while the caption was held red, so the colour suits the face
    // the key has now.
    controls_.SetKeyCaptionColor(index,
                                 keys_[index].hovered ? KeyColor::ButtonFace : KeyColor::Blue);
}

bool TForm1::KeyHeldPressed(std::size_t index) const {
    // The wait outlasts the keystroke: the tonos key stays red after `;` has come up and left
    // struck_.
    if (index == TonosKey && keystrokes_.Waiting()) return true;
    // If two computer keys strike one on-screen key, releasing the first leaves it red through the
    // other's entry.
    for (const std::size_t key : struck_)
        if (key == index) return true;
    return false;
}

void TForm1::FormClose() {
    FreeKeys();
}

void TForm1::FreeKeys() {
    for (std::size_t index = 0; index < KeyCount; ++index) {
        if (!keys_[index].exists) continue;
        controls_.DestroyKey(index);
        // The blank slot makes a second run skip it, and its empty description makes RelabelKeys
        // send the description again should the keys be rebuilt.
        keys_[index] = Key{};
    }
}

bool TForm1::HasKey(std::size_t index) const {
    // The range is tested first, so a tag above 28 answers false without reading keys_.
    return index < KeyCount && keys_[index].exists;
}

TForm1::Key &TForm1::KeyFor(std::size_t tag) {
    if (!HasKey(tag)) ThrowNoSuchKey();
    return keys_[tag];
}

// Keeps the slot and the window in step: KeyClick passes the stored caption to PressKey, so a
// caption given to the window alone would be shown but not typed.
void TForm1::SetKeyCaption(std::size_t index, std::u16string_view caption) {
    keys_[index].caption = caption;
    controls_.SetKeyCaption(index, caption);
}

void TForm1::SetModeText(std::u16string_view text) {
    modeText_ = text;
    controls_.SetText(TextBox::In_Memo, text);
}
