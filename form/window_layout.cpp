#include "form/window_layout.h"

#include <algorithm>
#include <stdexcept>

namespace {

// The table is kept in the enum's order, so a control's layout is found by its value.
static_assert(InControlOrder(WindowLayout));

// Whether the splitter stands right above the bottom control at `at` in BottomStack, and so
// sets its height.
constexpr bool SizedBySplitter(std::size_t at) {
    return at + 1 < BottomStack.size() &&
           WindowLayout[IndexOf(BottomStack[at + 1])].kind == ControlKind::Splitter;
}

// The designed places are what Arrange makes of the designed client size: the bottom controls
// stand one on another inside their margins, and the rest takes what they leave.
constexpr bool StacksAsDesigned() {
    int bottom = DesignedClientSize.height;
    for (const Control control : BottomStack) {
        const Place &place = WindowLayout[IndexOf(control)].place;
        if (place.top + place.height + AlignMargin != bottom) return false;
        bottom = place.top - AlignMargin;
    }
    for (const ControlLayout &control : WindowLayout)
        if (control.follows == Follows::Rest &&
            control.place.top + control.place.height + AlignMargin != bottom)
            return false;
    return true;
}
static_assert(StacksAsDesigned());

} // namespace

const ControlLayout &LayoutOf(Control control) {
    return WindowLayout.at(IndexOf(control));
}

int ScaleLength(int length, int dpi) {
    const long long scaled = static_cast<long long>(length) * dpi;
    const long long rounded = scaled >= 0 ? (scaled + 48) / 96 : -((-scaled + 48) / 96);
    return static_cast<int>(rounded);
}

const Place &Arrangement::operator[](Control control) const {
    return places.at(IndexOf(control));
}

Arrangement Arrange(Size client, int outputHeight, int dpi) {
    const auto scaled = [dpi](int length) { return ScaleLength(length, dpi); };
    const int margin = scaled(AlignMargin);
    const int fullWidth = std::max(0, client.width - 2 * margin);
    Arrangement arrangement;
    // The bottom controls stack up from the bottom, the one under the splitter as high as the
    // splitter has made it.
    int rest = client.height;
    for (std::size_t at = 0; at < BottomStack.size(); ++at) {
        const ControlLayout &control = LayoutOf(BottomStack[at]);
        const int height = SizedBySplitter(at) ? outputHeight : scaled(control.place.height);
        arrangement.places[IndexOf(control.control)] = {margin, rest - margin - height, fullWidth,
                                                        height};
        rest -= height + 2 * margin;
    }
    for (const ControlLayout &control : WindowLayout) {
        const Place &at = control.place;
        Place &place = arrangement.places[IndexOf(control.control)];
        switch (control.follows) {
        case Follows::Bottom:
            break;
        case Follows::Rest:
            place = {margin, margin, fullWidth, std::max(0, rest - 2 * margin)};
            break;
        case Follows::Width: {
            const int rightGap = DesignedClientSize.width - at.left - at.width;
            place = {scaled(at.left), scaled(at.top),
                     std::max(0, client.width - scaled(at.left) - scaled(rightGap)),
                     scaled(at.height)};
            break;
        }
        case Follows::Nothing:
            place = {scaled(at.left), scaled(at.top), scaled(at.width), scaled(at.height)};
            break;
        }
    }
    return arrangement;
}

HeightRange OutputHeightRange(int clientHeight, int dpi) {
    const int least = ScaleLength(SplitterMinSize, dpi);
    const int splitter = ScaleLength(LayoutOf(Control::Splitter1).place.height, dpi);
    return {least, std::max(least, clientHeight - least - splitter)};
}

int ClampOutputHeight(int height, int clientHeight, int dpi) {
    const HeightRange range = OutputHeightRange(clientHeight, dpi);
    return std::clamp(height, range.least, range.most);
}

Place KeyPlaceOf(std::size_t index) {
    if (index >= KeyPlaces.size()) throw std::out_of_range("no such key");
    return KeyPlaces[index];
}

bool KeyIsToggle(std::size_t index) {
    return index == ShiftKey || index == TonosKey;
}

namespace {

// Below the least width: the keys' height and the gap between keys, the letters in a row at
// most, the radio buttons' rows in the group (below its caption), the gap above the typing
// line.
constexpr int kNarrowKeyHeight = 32;
constexpr int kNarrowKeyGap = 4;
constexpr int kNarrowMostColumns = 10;
constexpr int kNarrowGroupCaption = 18;
constexpr int kNarrowRadioPitch = 28;
constexpr int kNarrowGap = 8;

int NarrowColumns(int clientWidth) {
    const int fit =
        (clientWidth - 2 * NarrowMargin + kNarrowKeyGap) / (NarrowTargetSize + kNarrowKeyGap);
    return std::clamp(fit, 1, kNarrowMostColumns);
}

int NarrowRows(int clientWidth) {
    const int columns = NarrowColumns(clientWidth);
    return (static_cast<int>(LetterKeyCount) + columns - 1) / columns + 1;
}

Place NarrowGroup(int clientWidth) {
    const int radioButtons = 3;
    return {NarrowMargin, NarrowTop, std::max(0, clientWidth - 2 * NarrowMargin),
            kNarrowGroupCaption + radioButtons * kNarrowRadioPitch + kNarrowGap};
}

Place NarrowTypeEdit(int clientWidth) {
    const Place group = NarrowGroup(clientWidth);
    const int keysBottom =
        NarrowTop + NarrowRows(clientWidth) * (kNarrowKeyHeight + kNarrowKeyGap) - kNarrowKeyGap;
    return {NarrowMargin, std::max(group.top + group.height, keysBottom) + kNarrowGap,
            std::max(0, clientWidth - 2 * NarrowMargin), NarrowTargetSize};
}

} // namespace

bool IsNarrow(int clientWidth) {
    return clientWidth < MinimumOuterSize.width;
}

int NarrowLeastClientHeight(int clientWidth) {
    const Place typeEdit = NarrowTypeEdit(clientWidth);
    const int splitter = LayoutOf(Control::Splitter1).place.height;
    return typeEdit.top + typeEdit.height + 4 * AlignMargin + splitter +
           LayoutOf(Control::Out_Memo).place.height + AlignMargin;
}

NarrowArrangement ArrangeNarrow(Size client, int outputHeight) {
    NarrowArrangement narrow;
    // The memos and the splitter as at the least width and above.
    narrow.controls = Arrange(client, outputHeight, 96);
    const Place group = NarrowGroup(client.width);
    narrow.controls.places[IndexOf(Control::GroupBox1)] = group;
    const Control radioButtons[] = {Control::RadioButton1, Control::RadioButton2,
                                    Control::RadioButton3};
    for (int row = 0; row < 3; ++row)
        narrow.controls.places[IndexOf(radioButtons[row])] = {
            kNarrowGap, kNarrowGroupCaption + row * kNarrowRadioPitch,
            std::max(0, group.width - 2 * kNarrowGap), NarrowTargetSize};
    narrow.controls.places[IndexOf(Control::Type_Edit)] = NarrowTypeEdit(client.width);

    const int columns = NarrowColumns(client.width);
    const int inside = client.width - 2 * NarrowMargin;
    const int pitch = kNarrowKeyHeight + kNarrowKeyGap;
    const int letterWidth =
        std::max(NarrowTargetSize, (inside - (columns - 1) * kNarrowKeyGap) / columns);
    for (std::size_t index = 0; index < LetterKeyCount; ++index) {
        const int column = static_cast<int>(index) % columns;
        const int row = static_cast<int>(index) / columns;
        narrow.keys[index] = {NarrowMargin + column * (letterWidth + kNarrowKeyGap),
                              NarrowTop + row * pitch, letterWidth, kNarrowKeyHeight};
    }
    // The last row: shift, tonos, space, backspace, a quarter of the width each.
    const std::size_t roleKeys[] = {ShiftKey, TonosKey, SpaceKey, BackspaceKey};
    const int roleWidth = std::max(NarrowTargetSize, (inside - 3 * kNarrowKeyGap) / 4);
    const int roleTop = NarrowTop + (NarrowRows(client.width) - 1) * pitch;
    for (int at = 0; at < 4; ++at)
        narrow.keys[roleKeys[at]] = {NarrowMargin + at * (roleWidth + kNarrowKeyGap), roleTop,
                                     roleWidth, kNarrowKeyHeight};
    return narrow;
}
