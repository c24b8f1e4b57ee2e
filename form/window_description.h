#pragma once

#include "form/window_layout.h"
#include "form/window_texts.h"

#include <array>
#include <cstddef>
#include <string_view>

// What the main window shows, described once for every window that realises it (Qt, Win32,
// the web page) and for the tests that hold a real window to it, in two parts: its layout
// (form/window_layout.h: the controls, their places, the desktop and the narrow arrangement,
// the keys' places) and its texts (form/window_texts.h: captions, hints and accessible names
// in each language, each with the language it is in, and the translators' list). A window
// reads this and builds itself from it; it keeps none of these numbers or texts of its own.

// One control as the window describes it: its layout, and its texts as the window holds them
// itself (CaptionOf and the other accessors give them in the language chosen).
struct ControlDescription : ControlLayout {
    std::u16string_view caption{};
    std::u16string_view hint{};
    std::u16string_view accessibleName{};
};

namespace description_detail {

constexpr std::array<ControlDescription, ControlCount> Join() {
    std::array<ControlDescription, ControlCount> joined{};
    for (std::size_t index = 0; index < ControlCount; ++index) {
        const ControlTexts &texts = WindowTexts[index];
        joined[index] = {WindowLayout[index], texts.caption.text, texts.hint.text,
                         texts.accessibleName.text};
    }
    return joined;
}

constexpr bool SameControls() {
    for (std::size_t index = 0; index < ControlCount; ++index)
        if (WindowLayout[index].control != WindowTexts[index].control) return false;
    return true;
}
static_assert(SameControls());

} // namespace description_detail

// The controls in the order the window creates them, each with its layout and own texts.
inline constexpr std::array<ControlDescription, ControlCount> WindowControls =
    description_detail::Join();

// The description of one control, its texts as the window holds them itself. Example:
// DescriptionOf(Control::RadioButton2).caption -> u"Typing".
inline const ControlDescription &DescriptionOf(Control control) {
    return WindowControls.at(IndexOf(control));
}
