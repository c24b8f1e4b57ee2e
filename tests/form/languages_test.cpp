#include "convert/entities.h"
#include "form/languages.h"
#include "form/window_description.h"
#include "keyboard/key_rows.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

// Chooses a language for one test and goes back to the window's own texts after it.
class InLanguage {
public:
    explicit InLanguage(const std::vector<std::string> &preferred) { ChooseLanguage(preferred); }
    ~InLanguage() { ChooseLanguage({}); }
    InLanguage(const InLanguage &) = delete;
    InLanguage &operator=(const InLanguage &) = delete;
};

struct ChoiceCase {
    std::vector<std::string> preferred;
    std::string_view chosen;
};

TEST(Languages, TheFirstPreferredLanguageWithTextsIsChosen) {
    const ChoiceCase cases[] = {
        {{}, ""},
        {{"C"}, ""},
        {{"POSIX"}, ""},
        {{"C.UTF-8", "el"}, ""},
        {{"ru_RU.UTF-8", "el"}, ""},
        {{"ru-RU", "en"}, ""},
        {{"el-GR"}, "el"},
        {{"el_GR.UTF-8"}, "el"},
        {{"EN-us"}, "en"},
        {{"en_GB@euro"}, "en"},
        {{"de-DE", "fr", "el-CY"}, "el"},
        {{"de-DE", "ru", "en"}, ""},
        {{"de-DE"}, ""},
        {{"", "en"}, "en"},
        {{"ell", "eng"}, ""},
    };
    for (const ChoiceCase &choice : cases) {
        std::string listed;
        for (const std::string &tag : choice.preferred)
            listed += "'" + tag + "' ";
        InLanguage language(choice.preferred);
        EXPECT_EQ(ChosenLanguage(), choice.chosen) << listed;
    }
}

struct ShownTexts {
    std::vector<std::string> preferred;
    std::u16string_view groupCaption;
    std::u16string_view copyPasteHint;
    std::u16string_view inputName;
    std::u16string_view shiftName;
    std::u16string_view tonosName;
    std::u16string_view button;
    std::u16string_view windowLanguage;
    // Key 23's description, which names the key that types its ψ; the words a screen reader
    // hears as both dead keys wait, and as the tonos's wait ends.
    std::u16string_view keyC;
    std::u16string_view bothWait;
    std::u16string_view tonosOff;
};

TEST(Languages, EachLanguageShowsItsOwnTextsAndTheModesTheirNames) {
    const ShownTexts cases[] = {
        {{"C"},
         u"Выберите вариант начала работы: ",
         u"Вставьте текст и получите HTML-код",
         u"Input",
         u"Shift",
         u"Tonos",
         u"OK",
         u"en",
         u"клавиша C",
         u"тонос, диалитика",
         u"тонос отменён"},
        {{"ru"},
         u"Выберите вариант начала работы: ",
         u"Вставьте текст и получите HTML-код",
         u"Input",
         u"Shift",
         u"Tonos",
         u"OK",
         u"en",
         u"клавиша C",
         u"тонос, диалитика",
         u"тонос отменён"},
        {{"en-US"},
         u"Choose how to start: ",
         u"Paste text and get HTML code",
         u"Input",
         u"Shift",
         u"Tonos",
         u"OK",
         u"en",
         u"key C",
         u"tonos, dialytika",
         u"tonos off"},
        {{"el-GR"},
         u"Επιλέξτε πώς θα ξεκινήσετε: ",
         u"Επικολλήστε κείμενο και πάρτε κώδικα HTML",
         u"Είσοδος",
         u"Κεφαλαία",
         u"Τόνος",
         u"Εντάξει",
         u"el",
         u"πλήκτρο C",
         u"τόνος, διαλυτικά",
         u"χωρίς τόνο"},
    };
    for (const ShownTexts &shown : cases) {
        InLanguage language(shown.preferred);
        SCOPED_TRACE(shown.preferred.front());
        EXPECT_EQ(CaptionOf(Control::GroupBox1), shown.groupCaption);
        EXPECT_EQ(AccessibleNameOf(Control::GroupBox1), shown.groupCaption);
        EXPECT_EQ(HintOf(Control::RadioButton1), shown.copyPasteHint);
        EXPECT_EQ(AccessibleDescriptionOf(Control::RadioButton1), shown.copyPasteHint);
        EXPECT_EQ(AccessibleNameOf(Control::In_Memo), shown.inputName);
        EXPECT_EQ(KeyAccessibleName(ShiftKey), shown.shiftName);
        EXPECT_EQ(KeyAccessibleName(TonosKey), shown.tonosName);
        EXPECT_TRUE(KeyAccessibleName(0).empty());
        EXPECT_EQ(ErrorBoxButton(), shown.button);
        EXPECT_EQ(WindowLanguage(), shown.windowLanguage);
        EXPECT_EQ(KeyAccessibleDescription(23, u"ψ"), shown.keyC);
        EXPECT_EQ(WaitAnnouncement(DeadKeyWait::TonosAndDialytika, true), shown.bothWait);
        EXPECT_EQ(WaitAnnouncement(DeadKeyWait::Tonos, false), shown.tonosOff);
        // The modes are the product's names in every language, and the keys keep their
        // captions, which the keyboard's state is driven by.
        for (const Control mode :
             {Control::RadioButton1, Control::RadioButton2, Control::RadioButton3}) {
            EXPECT_EQ(CaptionOf(mode), DescriptionOf(mode).caption);
            EXPECT_EQ(AccessibleNameOf(mode), DescriptionOf(mode).caption);
            EXPECT_EQ(LanguageOf(mode, TextField::Caption), u"en");
        }
        EXPECT_EQ(TonosCaption, u"Tonos");
        // A text in the chosen language says so; the window's own Russian stays Russian.
        EXPECT_EQ(LanguageOf(Control::RadioButton2, TextField::Hint),
                  ChosenLanguage().empty() ? u"ru" : WindowLanguage());
    }
}

// In each catalogue's language, each control's text in each field is in the language its
// place says, whatever it holds: the mode captions, and the accessible names they give, in
// English; every other text, a field without one included, in the catalogue's language. The
// own texts' languages are WindowDescription's.
TEST(Languages, EachTextIsInTheLanguageOfWhereItStands) {
    ASSERT_FALSE(CompiledCatalogues().empty());
    for (const Catalogue &catalogue : CompiledCatalogues()) {
        InLanguage language({std::string(catalogue.language)});
        SCOPED_TRACE(catalogue.language);
        const std::u16string tag(catalogue.language.begin(), catalogue.language.end());
        EXPECT_EQ(WindowLanguage(), tag);
        for (const ControlDescription &control : WindowControls) {
            const bool mode = control.kind == ControlKind::RadioButton;
            EXPECT_EQ(LanguageOf(control.control, TextField::Caption), mode ? u"en" : tag)
                << control.name;
            EXPECT_EQ(LanguageOf(control.control, TextField::AccessibleName), mode ? u"en" : tag)
                << control.name;
            EXPECT_EQ(LanguageOf(control.control, TextField::Hint), tag) << control.name;
            EXPECT_EQ(LanguageOf(control.control, TextField::AccessibleDescription), tag)
                << control.name;
        }
        for (std::size_t index = 0; index < KeyCount; ++index)
            EXPECT_EQ(KeyAccessibleNameLanguage(index), tag) << "key " << index;
        EXPECT_EQ(HtmlSampleLanguage(), tag);
        EXPECT_EQ(ErrorBoxButtonLanguage(), tag);
    }
}

// Each catalogue is sorted by context, and the lookup finds each of its entries where it
// stands, and nothing for a text that it does not hold.
TEST(Languages, TheLookupFindsEveryEntryByItsContext) {
    for (const Catalogue &catalogue : CompiledCatalogues()) {
        SCOPED_TRACE(catalogue.language);
        EXPECT_TRUE(std::is_sorted(catalogue.entries.begin(), catalogue.entries.end(),
                                   [](const CatalogueEntry &a, const CatalogueEntry &b) {
                                       return a.context < b.context;
                                   }));
        InLanguage language({std::string(catalogue.language)});
        for (const CatalogueEntry &entry : catalogue.entries)
            EXPECT_EQ(ChosenTranslation(entry.context, entry.source), &entry) << entry.context;
        EXPECT_EQ(ChosenTranslation("GroupBox1 caption", u"no such text"), nullptr);
        EXPECT_EQ(ChosenTranslation("no such place", HtmlSampleText), nullptr);
    }
    EXPECT_EQ(ChosenTranslation("GroupBox1 caption", OwnTextsOf(Control::GroupBox1).caption.text),
              nullptr);
}

TEST(Languages, TheSampleDecodesToTheSameWordsInEveryLanguage) {
    std::vector<std::vector<std::string>> languages{{}};
    for (const Catalogue &catalogue : CompiledCatalogues())
        languages.push_back({std::string(catalogue.language)});
    for (const auto &preferred : languages) {
        InLanguage language(preferred);
        EXPECT_EQ(DecodeEntities(HtmlSample()), u"Η ζωή") << ChosenLanguage();
        EXPECT_EQ(DecodeEntities(HintOf(Control::RadioButton3)), u"Η ζωή") << ChosenLanguage();
    }
}

// A catalogue translates every text of the window and nothing that the window no longer has.
TEST(Languages, EveryCatalogueTranslatesExactlyTheWindowsTexts) {
    std::set<std::pair<std::string, std::u16string>> texts;
    for (const TranslatableText &text : TranslatableTexts())
        EXPECT_TRUE(texts.insert({text.context, std::u16string(text.source)}).second)
            << text.context;
    ASSERT_FALSE(CompiledCatalogues().empty());
    for (const Catalogue &catalogue : CompiledCatalogues()) {
        std::set<std::pair<std::string, std::u16string>> translated;
        for (const CatalogueEntry &entry : catalogue.entries) {
            EXPECT_FALSE(entry.translation.empty()) << catalogue.language << ' ' << entry.context;
            translated.insert({std::string(entry.context), std::u16string(entry.source)});
        }
        EXPECT_EQ(translated, texts) << catalogue.language;
    }
}

} // namespace
