#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// The controls of the main window, by the names the whole program uses for them.
enum class Control {
    Splitter1,    // Splitter between the input and the output box
    In_Memo,      // Input box
    Out_Memo,     // Output box (read-only)
    GroupBox1,    // Mode group of the three radio buttons
    RadioButton1, // Copy -> Paste
    RadioButton2, // Typing
    RadioButton3, // HTML -> Greek
    Type_Edit,    // Typing line (read-only), below the keys
};
inline constexpr std::size_t ControlCount = 8;

// A control's row in the tables that list every control in the enum's order.
constexpr std::size_t IndexOf(Control control) {
    return static_cast<std::size_t>(control);
}

// Whether `rows`, each naming its control, lists every control once, in the enum's order, so
// that a control's row is found by its value.
template <typename Rows> constexpr bool InControlOrder(const Rows &rows) {
    if (rows.size() != ControlCount) return false;
    for (std::size_t index = 0; index < rows.size(); ++index)
        if (IndexOf(rows[index].control) != index) return false;
    return true;
}

// The controls that hold a text.
enum class TextBox { In_Memo, Out_Memo, Type_Edit };

// The colours of a key's face and caption. ButtonFace is the face of a key at rest; each
// window chooses the shades, so that the blue and red captions stay readable on it.
enum class KeyColor { ButtonFace, Blue, Red };

// A rectangle in pixels: its left and top edge in its parent's coordinates, its size.
struct Place {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    friend bool operator==(const Place &, const Place &) = default;
};

// What the form's handlers need of a window: the one interface that each window realises (Qt
// on Linux, Win32 on Windows, the web page's elements in a browser). The handlers decide what
// the controls show and when; a realisation carries out these requests and turns its own
// events into handler calls. Where the controls stand as the window's size changes is the
// realisation's, from form/window_layout.h: each window arranges them by Arrange, and the web
// page, below the least width (IsNarrow), by ArrangeNarrow, which also places the keys: there
// the page puts a key where that arrangement does, not at the place PlaceKey gives. The page
// cannot resize a browser's window either: at and above the least width, SetOuterWidth sets
// the least width that its client area takes. Every request takes effect before it returns.
// A request naming a key that does not exist throws ThrowNoSuchKey's ERangeError, the error
// the form's own key handlers throw; other requests throw only when the toolkit fails.
//
// Positions and lengths are in the units a box holds: UTF-16 code units, where a line break
// counts as the box stores it (one unit in a Qt document and in the web page's boxes, CR LF in
// a Win32 edit control; see form/line_breaks.h, whose rule for Out_Memo the window names when
// it makes the form).
class Controls {
public:
    virtual ~Controls() = default;

    // The whole text of a box into `text`, whose storage is reused, exactly as the box holds
    // it: every code unit as stored (no-break spaces, U+0000 and lone surrogates included),
    // line breaks in the box's own form. Reading changes nothing and raises nothing.
    virtual void ReadText(TextBox box, std::u16string &text) const = 0;

    // Writes a box's whole text. When the text differs from what the box holds, the box's
    // change handler (In_MemoChange, Type_EditChange) has run to completion before this
    // returns; when it is the same, nothing changes and nothing is raised. The handlers rely
    // on both halves of this rule. Out_Memo is written through ReplaceOutput instead.
    virtual void SetText(TextBox box, std::u16string_view text) = 0;

    virtual void SetVisible(Control control, bool visible) = 0;

    // Checks one of the three radio buttons (the others of the group are unchecked) without
    // running its click handler, whether or not it was checked before.
    virtual void Check(Control radioButton) = 0;

    // Sets the window's outer width, frame included, keeping its height.
    virtual void SetOuterWidth(int width) = 0;

    // Asks for the window to be painted again soon; nothing is painted inside the call.
    virtual void Repaint() = 0;

    // Gives a box the keyboard focus.
    virtual void Focus(TextBox box) = 0;

    // Puts a box's caret at `position` with nothing selected.
    virtual void SetCaret(TextBox box, std::size_t position) = 0;

    // Selects the whole text of a box, leaving the caret at its end.
    virtual void SelectAll(TextBox box) = 0;

    // Puts what is selected in a box on the system's clipboard, each unit as the box holds
    // it; with nothing selected the clipboard keeps what it holds.
    virtual void Copy(TextBox box) = 0;

    // Replaces units [start, end) of what Out_Memo holds with `held`, which is already in the
    // form the box holds (see form/line_breaks.h), as one edit that keeps the rest of the box
    // as it is; [0, the box's length) is a whole replace, which a realisation may do its
    // fastest way. Afterwards, and also when the span and `held` are empty, the box looks as
    // a whole replace leaves it: caret at the start, nothing selected, view at the top.
    // Out_Memo has no change handler, so nothing is raised.
    virtual void ReplaceOutput(std::size_t start, std::size_t end, std::u16string_view held) = 0;

    // The on-screen keys, each known by its index 0 to 28 (see keyboard/key_rows.h). A new
    // key is shown, with the hand cursor, the bold key font, the ButtonFace face and a Blue
    // caption, and reports its clicks, presses, moves and leaving to KeyClick, KeyMouseDown,
    // KeyMouseMove and KeyMouseLeave with its index. The realisation gives the shift and
    // backspace keys (ShiftKey, BackspaceKey) their arrow captions (ShiftCaption and
    // BackspaceCaption of form/window_texts.h, or a symbol font's own) and the font
    // that draws them; every other caption comes through SetKeyCaption.
    virtual void CreateKey(std::size_t index) = 0;
    virtual void PlaceKey(std::size_t index, Place place) = 0;
    virtual void SetKeyCaption(std::size_t index, std::u16string_view caption) = 0;
    virtual void SetKeyFace(std::size_t index, KeyColor color) = 0;
    virtual void SetKeyCaptionColor(std::size_t index, KeyColor color) = 0;
    // Shows whether the toggle of a toggle key (KeyIsToggle) is on; assistive technology
    // reads it as the key's checked state. A new toggle key is off.
    virtual void SetKeyChecked(std::size_t index, bool checked) = 0;
    // Shows that a key waits for the next keystroke (the tonos key while a dead key's one-shot
    // wait is on); assistive technology reads it as the key's busy state. A new key is not.
    virtual void SetKeyWaiting(std::size_t index, bool waiting) = 0;
    // What assistive technology reads as the key's description (see KeyAccessibleDescription
    // of form/window_texts.h); a change is told to it as one. A new key has none.
    virtual void SetKeyDescription(std::size_t index, std::u16string_view description) = 0;
    // Tells a screen reader `text`, a few words about the typing line, while the line has the
    // focus, by a means that it speaks: the Qt window shows a notification named by the words
    // (Orca speaks a notification as it is shown), the Win32 window makes them the line's
    // accessible description and gives the line its own back when it loses the focus, the
    // page writes them into a live region. An empty text is not spoken and makes way for the
    // next, so that the same words are told again.
    virtual void Announce(std::u16string_view text) = 0;
    // Takes the key off the window. Called from the form's own code only, never from inside
    // one of that key's events.
    virtual void DestroyKey(std::size_t index) = 0;
};

// Throws ERangeError "Range check error": a key request or event named a key that does not
// exist. The same error in every window, so that the error box says the same.
[[noreturn]] void ThrowNoSuchKey();
