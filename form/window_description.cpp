/*
 * Turns constant tables of controls and keys into the window's texts and geometry. The text
 * functions find a control's description, build a context string and pass both to Translated, so
 * what they return depends on the catalogue ChooseLanguage picked beforehand; TranslatableTexts
 * lists the same context and source pairs. Arrange scales designed places to a dpi, stacking the
 * bottom controls before the rest is filled, and the output height functions convert and bound the
 * one height it is given. ArrangeNarrow starts from Arrange's result and replaces the group, the
 * radio buttons, the typing line and the keys.
 */
#include "form/window_description.h"

#include "form/languages.h"
#include "keyboard/key_rows.h"

#include <algorithm>
#include <stdexcept>

namespace {

// Designed key sizes, which KeyPlaceOf returns unscaled. The pitch serves both directions, leaving
// 30 - 23 = 7 between columns and 30 - 22 = 8 between rows.
constexpr int kKeyWidth = 23;
constexpr int kKeyHeight = 22;
constexpr int kKeyPitch = 30;
constexpr int kKeyLeft = 10;
// The first row holds 13 letters; the second the other 12 and the space.
constexpr std::size_t kFirstRowKeys = 13;

constexpr std::size_t IndexOf(Control control) {
    return static_cast<std::size_t>(control);
}

// The table is kept in the enum's order, so a control's description is found by its value.
constexpr bool InEnumOrder() {
    for (std::size_t index = 0; index < WindowControls.size(); ++index)
        if (IndexOf(WindowControls[index].control) != index) return false;
    return true;
}
// DescriptionOf and the arrangement's places are indexed by the enum value without comparing the
// entry found, so a row out of order must stop the build here.
static_assert(InEnumOrder());

} // namespace

std::u16string ErrorBoxCaption() {
    return u'"' + std::u16string(WindowCaption) + u'"';
}

const ControlDescription &DescriptionOf(Control control) {
    return WindowControls.at(IndexOf(control));
}

namespace {

// Where a control's text shows, as the catalogues' message context: "GroupBox1 caption".
std::string ContextOf(const ControlDescription &description, std::string_view field) {
    return std::string(description.name) + ' ' + std::string(field);
}

// These strings are lookup keys: Translated compares the context exactly, so rewording one without
// the catalogues silently brings back the source text.
constexpr std::string_view kCaption = "caption";
constexpr std::string_view kHint = "hint";
constexpr std::string_view kAccessibleName = "accessible name";
constexpr std::string_view kHtmlSampleContext = "In_Memo sample of HTML -> Greek";
constexpr std::string_view kErrorBoxButtonContext = "error box button";

// The mode captions are names, the same in every language.
bool CaptionIsTranslated(const ControlDescription &description) {
    return description.kind != ControlKind::RadioButton;
}

// The keys that a catalogue names, with their names in the window's own texts.
struct NamedKey {
    std::size_t index;
    std::u16string_view name;
};
constexpr std::array<NamedKey, 4> kNamedKeys{{
    {SpaceKey, u"Space"},
    {ShiftKey, u"Shift"},
    {TonosKey, TonosCaption},
    {BackspaceKey, u"Backspace"},
}};

// Narrows each UTF-16 unit to one char, so only ASCII names come through intact. The name is part
// of the key: u"Space" gives "Space key accessible name".
std::string KeyContext(std::u16string_view name) {
    return std::string(name.begin(), name.end()) + " key accessible name";
}

} // namespace

// An empty caption is returned before the lookup, as TranslatableTexts lists none for it.
std::u16string_view CaptionOf(Control control) {
    const ControlDescription &description = DescriptionOf(control);
    if (!CaptionIsTranslated(description) || description.caption.empty())
        return description.caption;
    return Translated(ContextOf(description, kCaption), description.caption);
}

std::u16string_view HintOf(Control control) {
    const ControlDescription &description = DescriptionOf(control);
    if (description.hint.empty()) return description.hint;
    return Translated(ContextOf(description, kHint), description.hint);
}

// Without a name of its own a control goes by its caption, looked up under the caption's context,
// so the catalogue needs no second entry.
std::u16string_view AccessibleNameOf(Control control) {
    const ControlDescription &description = DescriptionOf(control);
    if (description.accessibleName.empty()) return CaptionOf(control);
    return Translated(ContextOf(description, kAccessibleName), description.accessibleName);
}

std::u16string_view AccessibleDescriptionOf(Control control) {
    return HintOf(control);
}

std::u16string_view HtmlSample() {
    return Translated(kHtmlSampleContext, HtmlSampleText);
}

std::u16string_view ErrorBoxButton() {
    return Translated(kErrorBoxButtonContext, ErrorBoxButtonText);
}

// The conditions and contexts here must match those of the accessors above and of
// KeyAccessibleName; a text listed under another context would be translated but not found.
std::vector<TranslatableText> TranslatableTexts() {
    std::vector<TranslatableText> texts;
    for (const ControlDescription &control : WindowControls) {
        if (CaptionIsTranslated(control) && !control.caption.empty())
            texts.push_back({ContextOf(control, kCaption), control.caption});
        if (!control.hint.empty()) texts.push_back({ContextOf(control, kHint), control.hint});
        if (!control.accessibleName.empty())
            texts.push_back({ContextOf(control, kAccessibleName), control.accessibleName});
    }
    texts.push_back({std::string(kHtmlSampleContext), HtmlSampleText,
                     "Keep the references and the spaces around them as they are: the text "
                     "decodes to \"Η ζωή\" in every language."});
    for (const NamedKey &key : kNamedKeys)
        texts.push_back({KeyContext(key.name), key.name});
    texts.push_back({std::string(kErrorBoxButtonContext), ErrorBoxButtonText});
    return texts;
}

// Rounds to the nearest pixel, halves away from zero. Division truncates toward zero, so a
// negative length is negated, rounded and negated back: 23 at 144 dpi is 34.5 and gives 35, -23
// gives -35. The product is formed in long long so that it cannot overflow int.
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
    // The bottom controls stack up in the order of their designed places, lowest first.
    int rest = client.height;
    // One more than the designed height, so that the strict comparison below still accepts a top
    // equal to that height.
    int stackedTop = DesignedClientSize.height + 1;
    // Each pass takes the lowest designed control still above the last one placed. The strictly
    // falling top ends the loop, and it also means that two bottom controls with equal tops would
    // get only one place.
    for (;;) {
        const ControlDescription *next = nullptr;
        for (const ControlDescription &control : WindowControls)
            if (control.follows == Follows::Bottom && control.place.top < stackedTop &&
                (next == nullptr || control.place.top > next->place.top))
                next = &control;
        if (next == nullptr) break;
        // outputHeight is already in pixels of this dpi, so it is not scaled again, nor is it
        // clamped here.
        const int height =
            next->control == Control::Out_Memo ? outputHeight : scaled(next->place.height);
        arrangement.places[IndexOf(next->control)] = {margin, rest - margin - height, fullWidth,
                                                      height};
        // A margin below and one above go with each control: from rest 400, margin 3 and height
        // 100 the top is 297 and the rest 294.
        rest -= height + 2 * margin;
        stackedTop = next->place.top;
    }
    for (const ControlDescription &control : WindowControls) {
        const Place &at = control.place;
        Place &place = arrangement.places[IndexOf(control.control)];
        switch (control.follows) {
        case Follows::Bottom:
            break;
        // Needs the final value of rest, so the stacking above has to be finished first.
        case Follows::Rest:
            place = {margin, margin, fullWidth, std::max(0, rest - 2 * margin)};
            break;
        case Follows::Width: {
            // The designed distance to the right edge is kept, scaled, and the width absorbs any
            // change of the client's width, down to zero.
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
    const int splitter = ScaleLength(DescriptionOf(Control::Splitter1).place.height, dpi);
    // The upper bound leaves the least height and the splitter to what lies above. In a window too
    // short for that it is raised to the lower bound, because std::clamp requires its bounds in
    // order.
    return {least, std::max(least, clientHeight - least - splitter)};
}

int ClampOutputHeight(int height, int clientHeight, int dpi) {
    const HeightRange range = OutputHeightRange(clientHeight, dpi);
    return std::clamp(height, range.least, range.most);
}

// Solves Arrange's stacking for the output height: margins lie below Out_Memo, above it and below
// the splitter, hence three. With client height 400, margin 3 and splitter height 3, a splitter
// top of 288 gives 100. The result may fall outside the range, even below zero; ClampOutputHeight
// bounds it.
int OutputHeightBelowSplitter(int splitterTop, int clientHeight, int dpi) {
    const int margin = ScaleLength(AlignMargin, dpi);
    const int splitter = ScaleLength(DescriptionOf(Control::Splitter1).place.height, dpi);
    return clientHeight - splitterTop - splitter - 3 * margin;
}

Place KeyPlaceOf(std::size_t index) {
    const int column = static_cast<int>(index);
    switch (index) {
    case SpaceKey:
        return {370, KeyTop + kKeyPitch, kKeyWidth, kKeyHeight};
    case ShiftKey:
        // Spans both rows: one pitch of 30 plus a key height of 22.
        return {400, KeyTop, kKeyWidth, 52};
    case TonosKey:
        return {430, KeyTop + kKeyPitch, 38, kKeyHeight};
    case BackspaceKey:
        return {430, KeyTop, 38, kKeyHeight};
    default:
        break;
    }
    // The role keys have returned by now, so what passes this check is a letter key.
    if (index >= KeyCount) throw std::out_of_range("no such key");
    if (index < kFirstRowKeys)
        return {kKeyLeft + kKeyPitch * column, KeyTop, kKeyWidth, kKeyHeight};
    // The column restarts at the left edge: key 13 stands at 10 and key 24 at 340, one pitch
    // before the space at 370.
    return {kKeyLeft + kKeyPitch * (column - static_cast<int>(kFirstRowKeys)), KeyTop + kKeyPitch,
            kKeyWidth, kKeyHeight};
}

bool KeyIsToggle(std::size_t index) {
    return index == ShiftKey || index == TonosKey;
}

std::u16string_view KeyAccessibleName(std::size_t index) {
    for (const NamedKey &key : kNamedKeys)
        if (key.index == index) return Translated(KeyContext(key.name), key.name);
    // Empty for letter keys, and also for an index beyond the last key.
    return {};
}

// A text equal to a translation in the chosen catalogue gets that catalogue's tag. Anything else,
// such as a source text with no translation, is judged by script: one unit in U+0400 to U+052F is
// enough for "ru".
std::u16string LanguageOf(std::u16string_view text) {
    if (const std::string_view chosen = ChosenLanguage(); !chosen.empty()) {
        for (const Catalogue &catalogue : CompiledCatalogues())
            if (catalogue.language == chosen)
                for (const CatalogueEntry &entry : catalogue.entries)
                    if (entry.translation == text) return {chosen.begin(), chosen.end()};
    }
    const bool cyrillic = std::any_of(
        text.begin(), text.end(), [](char16_t unit) { return unit >= 0x0400 && unit <= 0x052F; });
    return cyrillic ? u"ru" : u"en";
}

std::u16string WindowLanguage() {
    const std::string_view chosen = ChosenLanguage();
    return chosen.empty() ? u"en" : std::u16string(chosen.begin(), chosen.end());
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
    // n keys have only n - 1 gaps between them, so one gap is added before dividing. For example,
    // 300 units inside the margins and a key of 24 give 304 / 28 = 10. The lower clamp keeps
    // NarrowRows from dividing by zero.
    const int fit =
        (clientWidth - 2 * NarrowMargin + kNarrowKeyGap) / (NarrowTargetSize + kNarrowKeyGap);
    return std::clamp(fit, 1, kNarrowMostColumns);
}

int NarrowRows(int clientWidth) {
    const int columns = NarrowColumns(clientWidth);
    // Rounds the letter rows up and adds the row of role keys: 25 letters in 10 columns make 3 + 1
    // = 4 rows.
    return (static_cast<int>(LetterKeyCount) + columns - 1) / columns + 1;
}

Place NarrowGroup(int clientWidth) {
    const int radioButtons = 3;
    return {NarrowMargin, KeyTop, std::max(0, clientWidth - 2 * NarrowMargin),
            kNarrowGroupCaption + radioButtons * kNarrowRadioPitch + kNarrowGap};
}

Place NarrowTypeEdit(int clientWidth) {
    const Place group = NarrowGroup(clientWidth);
    // The group and the keys share the top KeyTop, so the typing line goes below whichever reaches
    // lower. Four rows of keys take 4 * 36 - 4 = 140, more than the group's 110.
    const int keysBottom =
        KeyTop + NarrowRows(clientWidth) * (kNarrowKeyHeight + kNarrowKeyGap) - kNarrowKeyGap;
    return {NarrowMargin, std::max(group.top + group.height, keysBottom) + kNarrowGap,
            std::max(0, clientWidth - 2 * NarrowMargin), NarrowTargetSize};
}

} // namespace

bool IsNarrow(int clientWidth) {
    return clientWidth < MinimumOuterSize.width;
}

int NarrowLeastClientHeight(int clientWidth) {
    const Place typeEdit = NarrowTypeEdit(clientWidth);
    const int splitter = DescriptionOf(Control::Splitter1).place.height;
    // Arrange gives the splitter and Out_Memo a margin above and below each, which makes four; the
    // fifth is left over beneath the typing line.
    return typeEdit.top + typeEdit.height + 4 * AlignMargin + splitter +
           DescriptionOf(Control::Out_Memo).place.height + AlignMargin;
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
    // Letters widen to fill the row, and the division's remainder stays free at the right: 300
    // inside with 10 columns gives (300 - 36) / 10 = 26, leaving 4. The minimum wins where even
    // one column does not fit.
    const int letterWidth =
        std::max(NarrowTargetSize, (inside - (columns - 1) * kNarrowKeyGap) / columns);
    for (std::size_t index = 0; index < LetterKeyCount; ++index) {
        const int column = static_cast<int>(index) % columns;
        const int row = static_cast<int>(index) / columns;
        narrow.keys[index] = {NarrowMargin + column * (letterWidth + kNarrowKeyGap),
                              KeyTop + row * pitch, letterWidth, kNarrowKeyHeight};
    }
    // The last row: shift, tonos, space, backspace, a quarter of the width each.
    const std::size_t roleKeys[] = {ShiftKey, TonosKey, SpaceKey, BackspaceKey};
    const int roleWidth = std::max(NarrowTargetSize, (inside - 3 * kNarrowKeyGap) / 4);
    // NarrowRows counts this row too, so its zero-based number is one less.
    const int roleTop = KeyTop + (NarrowRows(client.width) - 1) * pitch;
    for (int at = 0; at < 4; ++at)
        narrow.keys[roleKeys[at]] = {NarrowMargin + at * (roleWidth + kNarrowKeyGap), roleTop,
                                     roleWidth, kNarrowKeyHeight};
    return narrow;
}
