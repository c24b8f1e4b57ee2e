/*
 * Applies a click to the typed text and the toggles; only a toggle click returns a row, so an
 * empty result means the captions stay.
 */
#include "keyboard/keyboard_state.h"

#include "exceptions/exceptions.h"
#include "keyboard/key_rows.h"

std::optional<std::u16string_view> KeyboardState::PressKey(std::size_t index,
                                                           std::u16string_view caption) {
    switch (index) {
    case SpaceKey:
        TypedText.push_back(u' ');
        return std::nullopt;
    case ShiftKey:
        ShiftOn = !ShiftOn;
        return KeyRowFor(ShiftOn, TonosOn);
    case TonosKey:
        TonosOn = !TonosOn;
        return KeyRowFor(ShiftOn, TonosOn);
    case BackspaceKey:
        if (!TypedText.empty()) TypedText.pop_back();
        return std::nullopt;
    default:
        // Letter keys and bad indices both land here; NoKey, 29, throws before the text is
        // touched.
        if (index >= KeyCount) throw ERangeError(u"Range check error");
        TypedText.append(caption);
        return std::nullopt;
    }
}
