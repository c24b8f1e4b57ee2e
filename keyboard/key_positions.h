#pragma once

#include <cstddef>
#include <string_view>

// A key of the computer's own keyboard, known by where it stands on a US keyboard, whatever
// layout the system gives it: the typing line types by the Greek layout's letter at that place.
enum class KeyPosition : unsigned char {
    // Not a key that typing handles (modifiers, Tab, arrows, F-keys, the keypad): the window
    // leaves it to the toolkit.
    None,
    Q,
    W,
    E,
    R,
    T,
    Y,
    U,
    I,
    O,
    P,
    A,
    S,
    D,
    F,
    G,
    H,
    J,
    K,
    L,
    Semicolon,
    Z,
    X,
    C,
    V,
    B,
    N,
    M,
    Space,
    Backspace,
    Escape,
    // A key of the main block that no on-screen key matches (the digits, the rest of the
    // punctuation, Enter): it types nothing and is swallowed.
    Unmatched,
};

// The number of positions, None and Unmatched included: the size of a table by position.
inline constexpr std::size_t KeyPositionCount =
    static_cast<std::size_t>(KeyPosition::Unmatched) + 1;

// The position of an X key code, the evdev code plus 8, as an X server on Linux reports it
// (QKeyEvent::nativeScanCode() on xcb). Example: PositionOfXKeyCode(38) -> A under every
// layout, PositionOfXKeyCode(37) (left Ctrl) -> None.
KeyPosition PositionOfXKeyCode(unsigned keyCode);

// The position of a set-1 scan code, as bits 16-23 of WM_KEYDOWN's lParam give it, `extended`
// from bit 24. Example: PositionOfScanCode(0x1E, false) -> A; (0x35, true), the keypad's
// slash -> None; (0x1C, true), the keypad's Enter -> Unmatched.
KeyPosition PositionOfScanCode(unsigned scanCode, bool extended);

// The position of a KeyboardEvent.code. Example: PositionOfKeyCode("KeyA") -> A whatever
// KeyboardEvent.key says; PositionOfKeyCode("ArrowLeft") -> None.
KeyPosition PositionOfKeyCode(std::string_view code);

// The US key's name, for tests and messages: "A", "Semicolon", "Space".
std::string_view KeyPositionName(KeyPosition position);
