#pragma once

#include "keyboard/key_positions.h"
#include "keyboard/key_rows.h"

#include <cstddef>
#include <string_view>

// No on-screen key.
inline constexpr std::size_t NoKey = KeyCount;

// The letters of the Greek layout on a US keyboard's places, in lower and upper case: W types
// the final ς, and Σ in capitals as S does; Q and every place but the 25 letters have none.
struct GreekLetter {
    char16_t lower = 0;
    char16_t upper = 0;
};
GreekLetter GreekLetterAt(KeyPosition position);

// The place that types `letter`, with or without its tonos, in either case: the inverse of
// GreekLetterAt, S for σ and Σ, and Semicolon for the tonos sign ΄; None for any other
// unit. Example: PlaceOfLetter(u'ψ') -> C, PlaceOfLetter(u'Ώ') -> V.
KeyPosition PlaceOfLetter(char16_t letter);

// The dead keys' wait for the next keystroke: the `;` key's tonos, Shift+`;`'s dialytika, or
// both, pressed one after the other in either order.
enum class DeadKeyWait { None, Tonos, Dialytika, TonosAndDialytika };

// What one keystroke does on the on-screen keyboard: the key it strikes, whose caption shows
// the pressed colour while the key is held, and whether it types. A keystroke that types
// presses that key as a click with the caption `letter` would (KeyboardState::PressKey), or,
// when `composed`, enters `letter` through KeyboardState::TypeComposed: a letter that the
// dead keys make and no on-screen key shows (ϊ, ΐ, ¨, ΅). The space and backspace keys press
// with an empty letter; the tonos key is struck, never pressed, when a wait starts.
struct Keystroke {
    std::size_t key = NoKey;
    bool press = false;
    std::u16string_view letter;
    bool composed = false;
};

// Turns keystrokes into on-screen keys, as the Greek layout types:
// - a letter's case is reversed by each of the on-screen Shift toggle, a held Shift key and
//   Caps Lock, so that Shift with either of the others gives lower case;
// - the key is the one that shows the letter in KeyRowFor(case, tonos), which need not be the
//   row shown: with the toggles off, Shift+T strikes key 18, Τ of the upper rows;
// - the `;` key without Shift starts a one-shot tonos, whatever the toggles and Caps Lock: the
//   next vowel takes the tonos (as it does while the Tonos toggle is on), a consonant types
//   plain, Space or a second `;` type the tonos sign ΄ (key 24 of the upper rows);
// - Shift+`;` starts a one-shot dialytika, as X11's Greek layout has it: ι υ Ι Υ then give
//   ϊ ϋ Ϊ Ϋ, Space or a second Shift+`;` types ¨, and every other letter types plain;
// - `;` and Shift+`;` in either order wait for both: ι υ then give ΐ ΰ, Ι Υ give Ϊ Ϋ (capitals
//   drop the tonos), Space types ΅, and every other letter types plain. The Tonos toggle
//   counts as the tonos for the dialytika's small letters too;
// - every other keystroke of typing's, Escape included, ends a wait and types nothing but
//   itself (Backspace deletes nothing while it ends a wait; a third dead key types nothing).
// Example: KeyDown(Semicolon, true, false, false, false) strikes TonosKey and waits for the
// dialytika; then KeyDown(I, false, false, false, false) strikes key 8 and composes u"ϊ".
class KeystrokeReader {
public:
    Keystroke KeyDown(KeyPosition position, bool shift, bool capsLock, bool shiftOn, bool tonosOn);
    // The wait ends without a keystroke: a click on a key, the focus leaving the line.
    void EndWait() { wait_ = DeadKeyWait::None; }
    // A dead key has started a wait that no keystroke has used or ended yet.
    bool Waiting() const { return wait_ != DeadKeyWait::None; }
    DeadKeyWait Wait() const { return wait_; }

private:
    DeadKeyWait wait_ = DeadKeyWait::None;
};
