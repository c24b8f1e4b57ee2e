#pragma once

#include "form/controls.h"
#include "keyboard/keystrokes.h"

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// The main window's texts, one half of its description (form/window_description.h; the layout
// is the other, form/window_layout.h): each control's caption, hint and accessible name, the
// keys' names, the sample and the error box's texts, in the window's own words and in the
// language chosen (form/languages.h), and the list of them that the translators' template is
// made from. Each text's language is known by where it stands: the window's own texts are
// each written in one language, Russian or English, which the table below gives beside it; a
// translation is in its catalogue's language; the engine's messages are English.

// The language tags of the window's own texts.
inline constexpr std::string_view RussianTag = "ru";
inline constexpr std::string_view EnglishTag = "en";

// One of the window's own texts and the language it is written in.
struct OwnText {
    std::u16string_view text{};
    std::string_view language{};
};

// A control's own texts; a field left out is a text the control does not have. Only the
// radio buttons have a hint, which they show as a tooltip; a control without a caption has
// an accessible name of its own (see AccessibleNameOf).
struct ControlTexts {
    Control control;
    OwnText caption{};
    OwnText hint{};
    OwnText accessibleName{};
};

// In the order of the Control enum, as the layout's table.
inline constexpr std::array<ControlTexts, ControlCount> WindowTexts{{
    {.control = Control::Splitter1},
    {.control = Control::In_Memo, .accessibleName = {u"Input", EnglishTag}},
    {.control = Control::Out_Memo, .accessibleName = {u"Output", EnglishTag}},
    {.control = Control::GroupBox1, .caption = {u"Выберите вариант начала работы: ", RussianTag}},
    {.control = Control::RadioButton1,
     .caption = {u"Copy -> Paste", EnglishTag},
     .hint = {u"Вставьте текст и получите HTML-код", RussianTag}},
    {.control = Control::RadioButton2,
     .caption = {u"Typing", EnglishTag},
     .hint = {u"Печать на греческом для компьютеров, не поддерживающих язык", RussianTag}},
    {.control = Control::RadioButton3,
     .caption = {u"HTML -> Greek", EnglishTag},
     .hint = {u"Переводит кракозябры типа: &#919; &#950;&#969;&#942; в нормальный текст ",
              RussianTag}},
    {.control = Control::Type_Edit, .accessibleName = {u"Typed text", EnglishTag}},
}};

// The window's caption, also the name of the application, the same in every language.
inline constexpr std::u16string_view WindowCaption = u"Quorvel";
// The caption of the error boxes: the application's name in double quotes.
std::u16string ErrorBoxCaption();
// The language of both, the product's name: English.
inline constexpr std::u16string_view WindowCaptionLanguage = u"en";

// The language of the messages an error box shows: the engine's own (the decoder's "''ж'' is
// not a valid integer value.", "Range check error"), English in every language of the window
// whatever text they quote.
inline constexpr std::u16string_view MessageLanguage = u"en";

// What HTML -> Greek mode shows in In_Memo until the first click; it decodes to "Η ζωή" in
// every language: a translation keeps its references and the spaces before them.
inline constexpr std::u16string_view HtmlSampleText =
    u"Paste HTML code like: &#919; &#950;&#969;&#942;  here...";

// The button that closes an error box where the window draws the box itself (a system's
// message box labels its own).
inline constexpr std::u16string_view ErrorBoxButtonText = u"OK";

// The captions of the keys with a role. The window draws the shift and backspace captions, an
// arrow pointing up and down and one pointing left, in a face that has them (or a symbol
// font's own arrows); the form gives the space and tonos keys theirs. They are the same in
// every language.
inline constexpr std::u16string_view SpaceCaption = u"_";
inline constexpr std::u16string_view TonosCaption = u"Tonos";
inline constexpr std::u16string_view ShiftCaption = u"\u21F3";
inline constexpr std::u16string_view BackspaceCaption = u"\u2190";

// A control's own texts. Example: OwnTextsOf(Control::RadioButton2).caption.text -> u"Typing".
const ControlTexts &OwnTextsOf(Control control);

// The texts that a window shows, in the language chosen: a control's caption and hint. The
// mode captions are the product's names and stay as they are in every language.
// Example, in Greek: CaptionOf(Control::GroupBox1) -> u"Επιλέξτε πώς θα ξεκινήσετε: ".
std::u16string_view CaptionOf(Control control);
std::u16string_view HintOf(Control control);

// What assistive technology reads for a control: its name (its caption, or the name given
// to a control without one) and its description (the hint, where it has one; the typing
// line's says how the computer's keyboard types into it).
// Example: AccessibleNameOf(Control::RadioButton1) -> u"Copy -> Paste";
// AccessibleNameOf(Control::Out_Memo) -> u"Output".
std::u16string_view AccessibleNameOf(Control control);
std::u16string_view AccessibleDescriptionOf(Control control);

// The sample and the error box's button in the language chosen.
std::u16string_view HtmlSample();
std::u16string_view ErrorBoxButton();

// What assistive technology calls key `index` (see keyboard/key_rows.h), in the language
// chosen: the keys with a role say it in words; a letter key is named by the letter it types,
// its caption, so this is empty for it. Example: KeyAccessibleName(ShiftKey) -> u"Shift".
std::u16string_view KeyAccessibleName(std::size_t index);

// Where a control's text stands.
enum class TextField { Caption, Hint, AccessibleName, AccessibleDescription };

// The language, as a language tag, of the text that a control shows in `field` in the
// language chosen: a translation's is its catalogue's; an own text's is the one it is written
// in, also where the chosen catalogue leaves it untranslated; a field the control does not
// have is in the window's language. Example: LanguageOf(Control::GroupBox1, TextField::Caption)
// -> u"ru" with the window's own texts, u"el" in Greek; LanguageOf(Control::RadioButton1,
// TextField::Caption) -> u"en" in every language.
std::u16string LanguageOf(Control control, TextField field);
// Likewise for the sample, the error box's button and key `index`'s accessible name (the
// window's language for a letter key, which has none).
std::u16string HtmlSampleLanguage();
std::u16string ErrorBoxButtonLanguage();
std::u16string KeyAccessibleNameLanguage(std::size_t index);

// What assistive technology reads as key `index`'s description while it shows `caption`, in
// the language chosen: a letter key names the key of a US keyboard that types its letter
// (Shift's relabelling changes it on keys 18 to 24), the key that shows the tonos sign how
// the keyboard types the sign, the Tonos key what the `;` key does; the others have none.
// Example, in English: KeyAccessibleDescription(23, u"ψ") -> u"key C";
// KeyAccessibleDescription(18, u"Τ") -> u"key T".
std::u16string KeyAccessibleDescription(std::size_t index, std::u16string_view caption);
std::u16string KeyAccessibleDescriptionLanguage(std::size_t index);

// What a screen reader is told as a dead key's wait starts (`started`) or ends without a
// letter, in the language chosen; both waits at once are told together. Example, in
// English: WaitAnnouncement(DeadKeyWait::Dialytika, true) -> u"dialytika";
// WaitAnnouncement(DeadKeyWait::Tonos, false) -> u"tonos off".
std::u16string WaitAnnouncement(DeadKeyWait wait, bool started);
std::u16string WaitAnnouncementLanguage();

// The language of the window as a whole: the chosen one, or that of its own captions, "en".
std::u16string WindowLanguage();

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
