#pragma once

#include "form/controls.h"
#include "keyboard/key_rows.h"

#include <array>
#include <cstddef>
#include <string_view>

// The main window's layout, one half of its description (form/window_description.h; the texts
// are the other, form/window_texts.h): its controls, each one's place at 96 dots per inch and
// how it follows the window's size, the window's sizes and faces, the desktop and the narrow
// arrangements and the keys' places. A window reads this and builds itself from it; it keeps
// none of these numbers of its own.

struct Size {
    int width = 0;
    int height = 0;
    friend bool operator==(const Size &, const Size &) = default;
};

// How a control follows the window's size.
enum class Follows {
    // Keeps its place and size in its parent.
    Nothing,
    // Keeps its distances to the left and right edges of the client area, so stretches with
    // its width; keeps its top and height.
    Width,
    // Stands at the bottom of the client area, above the controls below it, each inside the
    // margins, full width, in the order of their designed places (BottomStack). Keeps its
    // height, unless a splitter stands right above it: then the splitter sets it.
    Bottom,
    // Takes what the bottom controls leave of the client area, inside the margins.
    Rest,
};

enum class ControlKind { GroupBox, RadioButton, Memo, ReadOnlyMemo, ReadOnlyLine, Splitter };

struct ControlLayout {
    Control control;
    // The control's name everywhere: widget object names, element ids, test output.
    std::string_view name;
    ControlKind kind;
    // The radio buttons stand in GroupBox1 and are placed in its coordinates; every other
    // control is placed in the window's client area.
    bool inGroup = false;
    // At the designed client size, at 96 dpi.
    Place place;
    Follows follows = Follows::Nothing;
    bool shownAtStart = true;
};

// The client area as designed, and the least outer size (frame included) the window takes.
inline constexpr Size DesignedClientSize{404, 215};
inline constexpr Size MinimumOuterSize{420, 250};
// The margin on every side of each control that stands at the bottom or takes the rest.
inline constexpr int AlignMargin = 3;
// Out_Memo never gets lower than this, and what stands above the splitter keeps as much.
inline constexpr int SplitterMinSize = 50;
// Typing mode widens the window, frame included, to make room for the keys.
inline constexpr int TypingOuterWidth = 490;

// The window's text face: "Tahoma", 11 pixels high (8 points at 96 dpi); the keys' face:
// "Tahoma" bold, 12 pixels high (9 points). A window falls back to a face it has that draws
// every Greek letter.
struct Face {
    std::u16string_view family;
    int pixelHeight = 0;
    bool bold = false;
};
inline constexpr Face WindowFace{.family = u"Tahoma", .pixelHeight = 11, .bold = false};
inline constexpr Face KeyFace{.family = u"Tahoma", .pixelHeight = 12, .bold = true};

// The controls in the order the window creates them, in the order of the Control enum. A
// place is {left, top, width, height}; a field left out keeps its default: placed in the
// client area, shown at start.
inline constexpr std::array<ControlLayout, ControlCount> WindowLayout{{
    {.control = Control::Splitter1,
     .name = "Splitter1",
     .kind = ControlKind::Splitter,
     .place = {3, 115, 398, 2},
     .follows = Follows::Bottom},
    {.control = Control::In_Memo,
     .name = "In_Memo",
     .kind = ControlKind::Memo,
     .place = {3, 3, 398, 106},
     .follows = Follows::Rest,
     .shownAtStart = false},
    {.control = Control::Out_Memo,
     .name = "Out_Memo",
     .kind = ControlKind::ReadOnlyMemo,
     .place = {3, 123, 398, 89},
     .follows = Follows::Bottom},
    {.control = Control::GroupBox1,
     .name = "GroupBox1",
     .kind = ControlKind::GroupBox,
     .place = {8, 10, 386, 55},
     .follows = Follows::Width},
    {.control = Control::RadioButton1,
     .name = "RadioButton1",
     .kind = ControlKind::RadioButton,
     .inGroup = true,
     .place = {10, 15, 97, 17}},
    {.control = Control::RadioButton2,
     .name = "RadioButton2",
     .kind = ControlKind::RadioButton,
     .inGroup = true,
     .place = {130, 15, 71, 17}},
    {.control = Control::RadioButton3,
     .name = "RadioButton3",
     .kind = ControlKind::RadioButton,
     .inGroup = true,
     .place = {240, 15, 105, 17}},
    {.control = Control::Type_Edit,
     .name = "Type_Edit",
     .kind = ControlKind::ReadOnlyLine,
     .place = {8, 71, 372, 21},
     .follows = Follows::Width,
     .shownAtStart = false},
}};

// The layout of one control. Example: LayoutOf(Control::Out_Memo).place -> {3, 123, 398, 89}.
const ControlLayout &LayoutOf(Control control);

namespace layout_detail {

constexpr std::size_t CountBottom() {
    std::size_t count = 0;
    for (const ControlLayout &control : WindowLayout)
        if (control.follows == Follows::Bottom) ++count;
    return count;
}

// The bottom controls, lowest designed place first.
constexpr std::array<Control, CountBottom()> StackBottom() {
    std::array<Control, CountBottom()> stack{};
    std::size_t count = 0;
    for (const ControlLayout &control : WindowLayout) {
        if (control.follows != Follows::Bottom) continue;
        std::size_t at = count++;
        for (; at > 0 &&
               WindowLayout[static_cast<std::size_t>(stack[at - 1])].place.top < control.place.top;
             --at)
            stack[at] = stack[at - 1];
        stack[at] = control.control;
    }
    return stack;
}

} // namespace layout_detail

// The controls that stand at the bottom of the client area, from the bottom up, as their
// designed places stack them: {Control::Out_Memo, Control::Splitter1}.
inline constexpr auto BottomStack = layout_detail::StackBottom();

// Tab and Shift+Tab move through the controls in this order (the radio buttons as one group,
// entered at the checked one, or the first).
inline constexpr std::array<Control, 6> TabOrder{Control::In_Memo,      Control::Out_Memo,
                                                 Control::RadioButton1, Control::RadioButton2,
                                                 Control::RadioButton3, Control::Type_Edit};

// A length of the 96-dpi layout at `dpi`, rounded to the nearest pixel, halves away from
// zero. Example: ScaleLength(404, 144) -> 606; ScaleLength(3, 120) -> 4.
int ScaleLength(int length, int dpi);

// Where each control stands, in its parent's coordinates (see ControlLayout::inGroup).
struct Arrangement {
    std::array<Place, ControlCount> places{};
    const Place &operator[](Control control) const;
};

// Where the controls stand in a client area of `client` pixels at `dpi`, with Out_Memo
// `outputHeight` pixels high. The bottom controls stack up from the bottom of the client
// area, the rest goes to In_Memo, the controls that follow the width stretch with it; every
// designed length is scaled to `dpi`. Example: Arrange({404, 215}, 89, 96)[Control::In_Memo]
// -> {3, 3, 398, 106}; Arrange({600, 400}, 89, 96)[Control::Type_Edit] -> {8, 71, 568, 21}.
Arrangement Arrange(Size client, int outputHeight, int dpi);

// The heights the splitter lets Out_Memo take in a client area `clientHeight` high: from
// SplitterMinSize up to what leaves SplitterMinSize and the splitter above it, never below
// the least. Example: OutputHeightRange(215, 96) -> {50, 163}.
struct HeightRange {
    int least = 0;
    int most = 0;
};
HeightRange OutputHeightRange(int clientHeight, int dpi);
// `height` held inside that range. Example: ClampOutputHeight(10, 215, 96) -> 50.
int ClampOutputHeight(int height, int clientHeight, int dpi);

namespace layout_detail {

// The keyboard's grid: a key is 23 x 22 pixels, the next one 30 pixels further right or down.
inline constexpr int KeyWidth = 23;
inline constexpr int KeyHeight = 22;
inline constexpr int KeyPitch = 30;
inline constexpr int KeyLeft = 10;
// The first row holds 13 letters; the second the other 12.
inline constexpr std::size_t FirstRowLetters = 13;

// A key with a role, on the row it stands in (and the rows below it that it spans), with its
// width where it is wider than a letter's.
struct RoleKeyCell {
    std::size_t key;
    int row;
    int rows = 1;
    int width = KeyWidth;
};
// After the letters, each at the first column its rows leave free: the space ends the second
// row, shift spans both rows right of them, backspace and below it tonos stand at the end.
inline constexpr RoleKeyCell RoleKeyCells[] = {
    {.key = SpaceKey, .row = 1},
    {.key = ShiftKey, .row = 0, .rows = 2},
    {.key = BackspaceKey, .row = 0, .width = 38},
    {.key = TonosKey, .row = 1, .width = 38},
};

constexpr std::array<Place, KeyCount> PlaceKeys() {
    std::array<Place, KeyCount> places{};
    int nextColumn[2] = {0, 0};
    const auto place = [&](std::size_t key, int row, int rows, int width) {
        int column = 0;
        for (int at = row; at < row + rows; ++at)
            column = column > nextColumn[at] ? column : nextColumn[at];
        for (int at = row; at < row + rows; ++at)
            nextColumn[at] = column + 1;
        places[key] = {KeyLeft + KeyPitch * column, KeyTop + KeyPitch * row, width,
                       KeyHeight + KeyPitch * (rows - 1)};
    };
    for (std::size_t key = 0; key < LetterKeyCount; ++key)
        place(key, key < FirstRowLetters ? 0 : 1, 1, KeyWidth);
    for (const RoleKeyCell &cell : RoleKeyCells)
        place(cell.key, cell.row, cell.rows, cell.width);
    return places;
}

} // namespace layout_detail

// Where each key (see keyboard/key_rows.h) stands in the client area at 96 dpi: two rows of
// letters, the second ending with the space; shift spans both rows right of them, and
// backspace stands above tonos at the right end. Made once, from the grid above.
inline constexpr std::array<Place, KeyCount> KeyPlaces = layout_detail::PlaceKeys();

// Key `index`'s place; throws std::out_of_range past the last key.
// Example: KeyPlaceOf(13) -> {10, 40, 23, 22}.
Place KeyPlaceOf(std::size_t index);

// Whether key `index` is a toggle that stays on until pressed again (shift and tonos), which
// assistive technology shows as a checkable button. Example: KeyIsToggle(TonosKey) -> true.
bool KeyIsToggle(std::size_t index);

// Below the least width. A desktop window never gets narrower than MinimumOuterSize, but a
// page shown on a phone held upright has a client area as narrow as the phone, and must not
// be zoomed out to fit. There the controls stand one above the other in the width there is,
// with text no smaller than 12 pixels and every control and key at least 24 x 24 pixels: the
// mode group holds the radio buttons one under the other; the keys stand in rows of up to ten
// letters with a last row for shift, tonos, space and backspace, above the typing line; the
// memos and the splitter stack up from the bottom as at the least width and above. Lengths
// are CSS pixels (96 dpi). At and above the least width, Arrange and KeyPlaceOf hold.
inline constexpr Face NarrowWindowFace{u"Tahoma", 12, false};
// The least width and height of anything that a finger presses (WCAG's target size minimum).
inline constexpr int NarrowTargetSize = 24;
// The margin at the left and right of the group, the keys and the typing line.
inline constexpr int NarrowMargin = 8;
// The top of the mode group, and of the keys that take its place.
inline constexpr int NarrowTop = 10;

// Whether a client area `clientWidth` CSS pixels wide is below the least width.
bool IsNarrow(int clientWidth);

struct NarrowArrangement {
    // The controls' places, in their parents' coordinates as for Arrange.
    Arrangement controls;
    // Each key's place in the client area.
    std::array<Place, KeyCount> keys{};
};

// The height the client area takes at least below the least width, `clientWidth` wide: all
// that stands above the typing line, then the splitter and Out_Memo at its designed height.
// Example: NarrowLeastClientHeight(360) -> 288.
int NarrowLeastClientHeight(int clientWidth);

// Where the controls and keys stand in a client area of `client` CSS pixels below the least
// width (its height at least NarrowLeastClientHeight), with Out_Memo `outputHeight` high.
// Example: ArrangeNarrow({360, 640}, 89).keys[0] -> {8, 10, 30, 32};
// ArrangeNarrow({360, 640}, 89).controls[Control::Type_Edit] -> {8, 158, 344, 24}.
NarrowArrangement ArrangeNarrow(Size client, int outputHeight);
