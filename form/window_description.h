#pragma once

#include "form/controls.h"
#include "keyboard/key_rows.h"

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// What the main window shows, described once for every window that realises it (Qt, Win32,
// the web page) and for the tests that hold a real window to it: each control's place at
// 96 dots per inch and how it follows the window's size, its texts and accessible name, the
// window's sizes and the keys' places. A window reads this and builds itself from it; it
// keeps none of these numbers or texts of its own.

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
    // margins, full width. Keeps its height (Out_Memo's is the splitter's to set).
    Bottom,
    // Takes what the bottom controls leave of the client area, inside the margins.
    Rest,
};

enum class ControlKind { GroupBox, RadioButton, Memo, ReadOnlyMemo, ReadOnlyLine, Splitter };

struct ControlDescription {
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
    std::u16string_view caption{};
    // Shown as a tooltip; only the radio buttons have one.
    std::u16string_view hint{};
    // What assistive technology calls a control without a caption (see AccessibleNameOf).
    std::u16string_view accessibleName{};
};

// The window's caption, also the name of the application.
inline constexpr std::u16string_view WindowCaption = u"Quorvel";
// The caption of the error boxes: the application's name in double quotes.
std::u16string ErrorBoxCaption();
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

inline constexpr std::size_t ControlCount = 8;

// The controls in the order the window creates them. A place is {left, top, width, height}; a
// field left out keeps its default: placed in the client area, shown at start, no text.
inline constexpr std::array<ControlDescription, ControlCount> WindowControls{{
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
     .shownAtStart = false,
     .accessibleName = u"Input"},
    {.control = Control::Out_Memo,
     .name = "Out_Memo",
     .kind = ControlKind::ReadOnlyMemo,
     .place = {3, 123, 398, 89},
     .follows = Follows::Bottom,
     .accessibleName = u"Output"},
    {.control = Control::GroupBox1,
     .name = "GroupBox1",
     .kind = ControlKind::GroupBox,
     .place = {8, 10, 386, 55},
     .follows = Follows::Width,
     .caption = u"Выберите вариант начала работы: "},
    {.control = Control::RadioButton1,
     .name = "RadioButton1",
     .kind = ControlKind::RadioButton,
     .inGroup = true,
     .place = {10, 15, 97, 17},
     .follows = Follows::Nothing,
     .caption = u"Copy -> Paste",
     .hint = u"Вставьте текст и получите HTML-код"},
    {.control = Control::RadioButton2,
     .name = "RadioButton2",
     .kind = ControlKind::RadioButton,
     .inGroup = true,
     .place = {130, 15, 71, 17},
     .follows = Follows::Nothing,
     .caption = u"Typing",
     .hint = u"Печать на греческом для компьютеров, не поддерживающих язык"},
    {.control = Control::RadioButton3,
     .name = "RadioButton3",
     .kind = ControlKind::RadioButton,
     .inGroup = true,
     .place = {240, 15, 105, 17},
     .follows = Follows::Nothing,
     .caption = u"HTML -> Greek",
     .hint = u"Переводит кракозябры типа: &#919; &#950;&#969;&#942; в нормальный текст "},
    {.control = Control::Type_Edit,
     .name = "Type_Edit",
     .kind = ControlKind::ReadOnlyLine,
     .place = {8, 71, 372, 21},
     .follows = Follows::Width,
     .shownAtStart = false,
     .accessibleName = u"Typed text"},
}};

// Tab and Shift+Tab move through the controls in this order (the radio buttons as one group,
// entered at the checked one, or the first).
inline constexpr std::array<Control, 6> TabOrder{Control::In_Memo,      Control::Out_Memo,
                                                 Control::RadioButton1, Control::RadioButton2,
                                                 Control::RadioButton3, Control::Type_Edit};

// The description of one control, its texts as the window holds them itself. Example:
// DescriptionOf(Control::RadioButton2).caption -> u"Typing".
const ControlDescription &DescriptionOf(Control control);

// The texts that a window shows, in the language chosen (see form/languages.h): a control's
// caption and hint. The mode captions are the product's names and stay as they are in every
// language. Example, in Greek: CaptionOf(Control::GroupBox1) -> u"Επιλέξτε πώς θα ξεκινήσετε: ".
std::u16string_view CaptionOf(Control control);
std::u16string_view HintOf(Control control);

// What assistive technology reads for a control: its name (its caption, or the name given
// to a control without one) and its description (the hint, where it has one).
// Example: AccessibleNameOf(Control::RadioButton1) -> u"Copy -> Paste";
// AccessibleNameOf(Control::Out_Memo) -> u"Output".
std::u16string_view AccessibleNameOf(Control control);
std::u16string_view AccessibleDescriptionOf(Control control);

// What HTML -> Greek mode shows in In_Memo until the first click; it decodes to "Η ζωή" in
// every language: a translation keeps its references and the spaces before them.
inline constexpr std::u16string_view HtmlSampleText =
    u"Paste HTML code like: &#919; &#950;&#969;&#942;  here...";
std::u16string_view HtmlSample();

// The button that closes an error box where the window draws the box itself (a system's
// message box labels its own).
inline constexpr std::u16string_view ErrorBoxButtonText = u"OK";
std::u16string_view ErrorBoxButton();

// One text that a catalogue translates: where the window shows it (gettext's message
// context, such as "GroupBox1 caption"), and the text as the description holds it.
struct TranslatableText {
    std::string context;
    std::u16string_view source;
    // What a translator must keep, where something must be kept.
    std::string_view note{};
};

// Every text of the window that a catalogue translates, in the order of the description;
// the catalogues' template is made from it. The mode captions and the decoder's message are
// not among them.
std::vector<TranslatableText> TranslatableTexts();

// A length of the 96-dpi layout at `dpi`, rounded to the nearest pixel, halves away from
// zero. Example: ScaleLength(404, 144) -> 606; ScaleLength(3, 120) -> 4.
int ScaleLength(int length, int dpi);

// Where each control stands, in its parent's coordinates (see ControlDescription::inGroup).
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
// The height Out_Memo takes when the splitter's top edge is dragged to `splitterTop`: all
// that lies below the splitter and its margins. Example: OutputHeightBelowSplitter(115, 215,
// 96) -> 89.
int OutputHeightBelowSplitter(int splitterTop, int clientHeight, int dpi);

// Where key `index` (see keyboard/key_rows.h) stands in the client area at 96 dpi: two rows
// of letters, the second ending with the space; shift spans both rows right of them, and
// backspace stands above tonos at the right end. Example: KeyPlaceOf(13) -> {10, 40, 23, 22}.
Place KeyPlaceOf(std::size_t index);

// The captions of the keys with a role. The window draws the shift and backspace captions, an
// arrow pointing up and down and one pointing left, in a face that has them (or a symbol
// font's own arrows); the form gives the space and tonos keys theirs.
inline constexpr std::u16string_view SpaceCaption = u"_";
inline constexpr std::u16string_view TonosCaption = u"Tonos";
inline constexpr std::u16string_view ShiftCaption = u"\u21F3";
inline constexpr std::u16string_view BackspaceCaption = u"\u2190";

// Whether key `index` is a toggle that stays on until pressed again (shift and tonos), which
// assistive technology shows as a checkable button. Example: KeyIsToggle(TonosKey) -> true.
bool KeyIsToggle(std::size_t index);

// What assistive technology calls key `index`, in the language chosen: the keys with a role
// say it in words; a letter key is named by the letter it types, its caption, so this is
// empty for it. Example: KeyAccessibleName(ShiftKey) -> u"Shift".
std::u16string_view KeyAccessibleName(std::size_t index);

// The language of a text the window shows, as a language tag: the chosen language's for one
// of its translations; otherwise "ru" for a text in Cyrillic, "en" for any other (the
// window's own texts are Russian and English).
// Example: LanguageOf(u"Typing") -> u"en"; LanguageOf(DescriptionOf(Control::GroupBox1).caption)
// -> u"ru".
std::u16string LanguageOf(std::u16string_view text);
// The language of the window as a whole: the chosen one, or that of its own captions, "en".
std::u16string WindowLanguage();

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
