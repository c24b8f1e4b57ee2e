#pragma once

#include "keyboard/key_positions.h"

#include <cstddef>

// What a window reports of its events to the form, in no toolkit's terms, as Controls is what
// the form asks of the window: a key of the computer's keyboard by its place, the mouse on a
// control or an on-screen key, a box's text changed or the focus leaving it, the splitter
// dragged. Each window only translates its native events into these and carries out what the
// form answers; what they mean is decided once, by the form (form/form1.h).

// The modifiers held with a key, read as the system means them: on Windows, where AltGr comes
// as Ctrl+Alt, and in a browser that reports AltGraph with Control and Alt, a window reports
// altGr alone.
struct Modifiers {
    bool shift = false;
    bool capsLock = false;
    bool control = false;
    bool alt = false;
    bool meta = false;
    bool altGr = false;
    friend bool operator==(const Modifiers &, const Modifiers &) = default;
};

// A key going down, repeating while it is held (as the system reports its repeats), or up.
enum class KeyAction { Down, Repeat, Up };

// One key event. A position outside KeyPosition's values cannot be made: it is None, a key
// that typing does not know.
class KeyEvent {
public:
    constexpr KeyEvent(KeyPosition position, KeyAction action, Modifiers modifiers = {})
        : position_(static_cast<std::size_t>(position) < KeyPositionCount ? position
                                                                          : KeyPosition::None)
        , action_(action)
        , modifiers_(modifiers) {}

    constexpr KeyPosition Position() const { return position_; }
    constexpr KeyAction Action() const { return action_; }
    constexpr const Modifiers &Held() const { return modifiers_; }
    friend bool operator==(const KeyEvent &, const KeyEvent &) = default;

private:
    KeyPosition position_;
    KeyAction action_;
    Modifiers modifiers_;
};

// What the window does with a key event once the form has seen it: leave it to the toolkit,
// or keep it from the toolkit (and, on Windows, swallow the characters the layout makes of
// it).
enum class KeyAnswer { PassOn, Swallow };

// The mouse on a control or an on-screen key: a button pressed on it, the pointer moving over
// it or leaving it, or a click, as the platform reports one.
enum class PointerAction { Press, Move, Leave, Click };

struct PointerEvent {
    PointerAction action = PointerAction::Click;
    // The button pressed or clicked is the left one.
    bool leftButton = true;
    // The click's number among quick clicks, as the platform counts them: 1 for a click, 2
    // for the second click of a double-click (3 for the next, and so on); 0 for a click that
    // no mouse made (assistive technology's press).
    int clickCount = 1;
    // The button went up over the control's client area, not its border or scroll bars.
    bool inside = true;
};

// A drag of the splitter, from the press of the left button on it to its release: Out_Memo is
// as high as at the press less how far the pointer has moved down since, held in the range
// that the splitter allows (OutputHeightRange). Each window keeps one and reads the height
// from it, while the bar follows the mouse and when the button is released.
// Example: Begin(89, 115), then OutputHeight(105, 215, 96) -> 99, OutputHeight(0, 215, 96)
// -> 163.
class SplitterDrag {
public:
    void Begin(int outputHeight, int pointerY) {
        dragging_ = true;
        startHeight_ = outputHeight;
        startY_ = pointerY;
    }
    void End() { dragging_ = false; }
    bool Dragging() const { return dragging_; }
    // `pointerY` and the start's in the same coordinates, in pixels at `dpi`.
    int OutputHeight(int pointerY, int clientHeight, int dpi) const;
    int StartHeight() const { return startHeight_; }

private:
    bool dragging_ = false;
    int startHeight_ = 0;
    int startY_ = 0;
};
