#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

// What has been typed on the on-screen keyboard and which toggles are on. The window holds
// one for its whole life; nothing clears it.
class KeyboardState {
public:
    // Applies one click on key `index` (0 to 28) whose caption is `caption`, and returns the
    // row the letter keys must show when the click toggled shift or tonos.
    // - letter keys 0-24 append their caption; space (25) appends U+0020, not its "_";
    // - shift (26) and tonos (27) invert their flag and stay on while letters are typed;
    // - backspace (28) removes the last code unit, so an astral character takes two clicks,
    //   and leaves an empty text empty.
    // Example: with ShiftOn, PressKey(19, u"Υ") appends u"Υ" and returns nothing; then
    // PressKey(TonosKey, u"Tonos") returns KeyRowUpperTonos. An index above 28 throws
    // ERangeError and changes nothing.
    std::optional<std::u16string_view> PressKey(std::size_t index, std::u16string_view caption);

    // Appends a letter that the computer's keyboard composes with its dead keys and that no
    // on-screen key shows (ϊ ϋ Ϊ Ϋ ΐ ΰ, the signs ¨ and ΅); it is typed text like any other,
    // which Backspace takes away unit by unit. Example: TypeComposed(u"ϊ") after "Ευρωπα"
    // gives "Ευρωπαϊ".
    void TypeComposed(std::u16string_view letter) { TypedText.append(letter); }

    std::u16string TypedText;
    bool ShiftOn = false;
    bool TonosOn = false;
};
