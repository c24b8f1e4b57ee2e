#include "form/window_texts.h"

#include "form/languages.h"
#include "form/window_layout.h"
#include "keyboard/key_rows.h"
#include "keyboard/keystrokes.h"

namespace {

// The table is kept in the enum's order, as the layout's, so a control's texts are found by
// its value.
static_assert(InControlOrder(WindowTexts));

// Every own text names the language it is written in.
constexpr bool EachTextHasItsLanguage() {
    for (const ControlTexts &texts : WindowTexts)
        for (const OwnText &own : {texts.caption, texts.hint, texts.accessibleName})
            if (own.text.empty() != own.language.empty()) return false;
    return true;
}
static_assert(EachTextHasItsLanguage());

// A control's fields with a text of its own, as the catalogues' message contexts name them
// after the control: "GroupBox1 caption".
enum OwnField : std::size_t { kCaption, kHint, kAccessibleName, kOwnFields };
constexpr std::string_view kFieldNames[kOwnFields] = {"caption", "hint", "accessible name"};

constexpr std::string_view kHtmlSampleContext = "In_Memo sample of HTML -> Greek";
constexpr std::string_view kErrorBoxButtonContext = "error box button";

// What assistive technology reads of the typing and the keys beyond their names, and what it
// is told of the dead keys' waits: written, as the hints are, in the window's Russian.
struct TypingText {
    std::string_view context;
    std::u16string_view text;
    std::string_view note{};
};
enum TypingTextIndex : std::size_t {
    kTypingLineDescription,
    kLetterKeyDescription,
    kTonosSignKeyDescription,
    kTonosKeyDescription,
    kTonosWaits,
    kDialytikaWaits,
    kTonosWaitEnds,
    kDialytikaWaitEnds,
    kTypingTextCount
};
constexpr std::array<TypingText, kTypingTextCount> kTypingTexts{{
    {"Type_Edit accessible description",
     u"Каждая клавиша клавиатуры печатает греческую букву, которая стоит на её месте"},
    {"letter key accessible description", u"клавиша %1",
     "%1 stands for the key's name on a US keyboard, a Latin capital letter or ;: keep it."},
    {"tonos sign key accessible description", u"; затем пробел",
     "How the keyboard types the tonos sign: the ; key, then the space bar."},
    {"Tonos key accessible description",
     u"; на клавиатуре ставит тонос на следующую гласную, Shift+; — диалитику"},
    {"tonos wait started", u"тонос",
     "Said by a screen reader when the ; key starts to wait for a vowel: one word."},
    {"dialytika wait started", u"диалитика",
     "Said by a screen reader when Shift+; starts to wait for ι or υ: one word."},
    {"tonos wait ended", u"тонос отменён",
     "Said when the wait for a vowel ends without a letter (Escape, a click)."},
    {"dialytika wait ended", u"диалитика отменена",
     "Said when the wait for ι or υ ends without a letter (Escape, a click)."},
}};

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

// Where the window shows a text of its own: the catalogues' message context, the text and its
// language, and whether a catalogue translates it.
struct TextPlace {
    std::string context;
    OwnText own;
    bool translated = true;
    std::string_view note{};
};

// The places in the order of the description: each control's fields, then the sample, the
// keys' names and the error box's button. A control's field is found at its control's and
// field's place; the others follow.
constexpr std::size_t kSamplePlace = ControlCount * kOwnFields;
constexpr std::size_t kFirstKeyPlace = kSamplePlace + 1;
constexpr std::size_t kButtonPlace = kFirstKeyPlace + kNamedKeys.size();
constexpr std::size_t kFirstTypingPlace = kButtonPlace + 1;

// Made once, at the first text the window asks for.
const std::vector<TextPlace> &Places() {
    static const std::vector<TextPlace> places = [] {
        std::vector<TextPlace> made;
        for (const ControlTexts &texts : WindowTexts) {
            const ControlLayout &layout = LayoutOf(texts.control);
            const OwnText fields[kOwnFields] = {texts.caption, texts.hint, texts.accessibleName};
            for (std::size_t field = 0; field < kOwnFields; ++field) {
                // The mode captions are names, the same in every language.
                const bool translated =
                    field != kCaption || layout.kind != ControlKind::RadioButton;
                made.push_back({std::string(layout.name) + ' ' + std::string(kFieldNames[field]),
                                fields[field], translated});
            }
        }
        made.push_back({std::string(kHtmlSampleContext),
                        {HtmlSampleText, EnglishTag},
                        true,
                        "Keep the references and the spaces around them as they are: the text "
                        "decodes to \"Η ζωή\" in every language."});
        for (const NamedKey &key : kNamedKeys)
            made.push_back({std::string(key.name.begin(), key.name.end()) + " key accessible name",
                            {key.name, EnglishTag}});
        made.push_back({std::string(kErrorBoxButtonContext), {ErrorBoxButtonText, EnglishTag}});
        for (const TypingText &typing : kTypingTexts)
            made.push_back(
                {std::string(typing.context), {typing.text, RussianTag}, true, typing.note});
        return made;
    }();
    return places;
}

// A text as the window shows it in the language chosen, and the language it is in.
struct Shown {
    std::u16string_view text;
    std::string_view language;
};

Shown ShownAt(std::size_t at) {
    const TextPlace &place = Places().at(at);
    if (place.translated && !place.own.text.empty())
        if (const CatalogueEntry *entry = ChosenTranslation(place.context, place.own.text))
            return {entry->translation, ChosenLanguage()};
    return {place.own.text, place.own.language};
}

Shown ShownField(Control control, OwnField field) {
    return ShownAt(IndexOf(control) * kOwnFields + field);
}

// A control without a name of its own is named by its caption.
Shown ShownName(Control control) {
    if (OwnTextsOf(control).accessibleName.text.empty()) return ShownField(control, kCaption);
    return ShownField(control, kAccessibleName);
}

const NamedKey *NamedKeyOf(std::size_t index) {
    for (const NamedKey &key : kNamedKeys)
        if (key.index == index) return &key;
    return nullptr;
}

Shown ShownKeyName(std::size_t index) {
    const NamedKey *key = NamedKeyOf(index);
    if (key == nullptr) return {};
    return ShownAt(kFirstKeyPlace + static_cast<std::size_t>(key - kNamedKeys.data()));
}

// The language of a shown text; one that is not there is in the window's.
std::u16string LanguageOfShown(const Shown &shown) {
    if (shown.text.empty()) return WindowLanguage();
    return {shown.language.begin(), shown.language.end()};
}

Shown ShownTyping(TypingTextIndex text) {
    return ShownAt(kFirstTypingPlace + text);
}

// The US key's name as a description names it: the letter, or ";".
std::u16string UsKeyName(KeyPosition position) {
    if (position == KeyPosition::Semicolon) return u";";
    const std::string_view name = KeyPositionName(position);
    return {name.begin(), name.end()};
}

} // namespace

std::u16string ErrorBoxCaption() {
    return u'"' + std::u16string(WindowCaption) + u'"';
}

const ControlTexts &OwnTextsOf(Control control) {
    return WindowTexts.at(IndexOf(control));
}

std::u16string_view CaptionOf(Control control) {
    return ShownField(control, kCaption).text;
}

std::u16string_view HintOf(Control control) {
    return ShownField(control, kHint).text;
}

std::u16string_view AccessibleNameOf(Control control) {
    return ShownName(control).text;
}

std::u16string_view AccessibleDescriptionOf(Control control) {
    if (control == Control::Type_Edit) return ShownTyping(kTypingLineDescription).text;
    return HintOf(control);
}

std::u16string_view HtmlSample() {
    return ShownAt(kSamplePlace).text;
}

std::u16string_view ErrorBoxButton() {
    return ShownAt(kButtonPlace).text;
}

std::u16string_view KeyAccessibleName(std::size_t index) {
    return ShownKeyName(index).text;
}

std::u16string KeyAccessibleDescription(std::size_t index, std::u16string_view caption) {
    if (index == TonosKey) return std::u16string(ShownTyping(kTonosKeyDescription).text);
    if (index >= LetterKeyCount || caption.size() != 1) return {};
    const KeyPosition place = PlaceOfLetter(caption.front());
    if (place == KeyPosition::Semicolon)
        return std::u16string(ShownTyping(kTonosSignKeyDescription).text);
    if (place == KeyPosition::None) return {};
    std::u16string text(ShownTyping(kLetterKeyDescription).text);
    if (const std::size_t at = text.find(u"%1"); at != std::u16string::npos)
        text.replace(at, 2, UsKeyName(place));
    return text;
}

std::u16string KeyAccessibleDescriptionLanguage(std::size_t index) {
    return LanguageOfShown(
        ShownTyping(index == TonosKey ? kTonosKeyDescription : kLetterKeyDescription));
}

std::u16string WaitAnnouncement(DeadKeyWait wait, bool started) {
    const bool tonos = wait == DeadKeyWait::Tonos || wait == DeadKeyWait::TonosAndDialytika;
    const bool dialytika = wait == DeadKeyWait::Dialytika || wait == DeadKeyWait::TonosAndDialytika;
    std::u16string said;
    if (tonos) said = ShownTyping(started ? kTonosWaits : kTonosWaitEnds).text;
    if (dialytika) {
        if (!said.empty()) said += u", ";
        said += ShownTyping(started ? kDialytikaWaits : kDialytikaWaitEnds).text;
    }
    return said;
}

std::u16string WaitAnnouncementLanguage() {
    return LanguageOfShown(ShownTyping(kTonosWaits));
}

std::u16string LanguageOf(Control control, TextField field) {
    switch (field) {
    case TextField::Caption:
        return LanguageOfShown(ShownField(control, kCaption));
    case TextField::Hint:
        return LanguageOfShown(ShownField(control, kHint));
    case TextField::AccessibleDescription:
        if (control == Control::Type_Edit)
            return LanguageOfShown(ShownTyping(kTypingLineDescription));
        return LanguageOfShown(ShownField(control, kHint));
    case TextField::AccessibleName:
        break;
    }
    return LanguageOfShown(ShownName(control));
}

std::u16string HtmlSampleLanguage() {
    return LanguageOfShown(ShownAt(kSamplePlace));
}

std::u16string ErrorBoxButtonLanguage() {
    return LanguageOfShown(ShownAt(kButtonPlace));
}

std::u16string KeyAccessibleNameLanguage(std::size_t index) {
    return LanguageOfShown(ShownKeyName(index));
}

std::u16string WindowLanguage() {
    const std::string_view chosen = ChosenLanguage().empty() ? EnglishTag : ChosenLanguage();
    return {chosen.begin(), chosen.end()};
}

std::vector<TranslatableText> TranslatableTexts() {
    std::vector<TranslatableText> texts;
    for (const TextPlace &place : Places())
        if (place.translated && !place.own.text.empty())
            texts.push_back({place.context, place.own.text, place.note});
    return texts;
}
