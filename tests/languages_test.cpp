/*
 * Checks how the window's language is chosen and which texts it then shows. ChooseLanguage sets a
 * choice for the whole process, which the text functions read on each call, so every test sets it
 * through an InLanguage object that takes it back. Two tests compare fixed tables of languages and
 * texts. The other two go through the compiled catalogues, so a new catalogue is covered without a
 * change here.
 */
#include "convert/entities.h"
#include "form/languages.h"
#include "form/window_description.h"
#include "keyboard/key_rows.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

// Chooses a language for one test and goes back to the window's own texts after it.
class InLanguage {
public:
    explicit InLanguage(const std::vector<std::string> &preferred) { ChooseLanguage(preferred); }
    // An empty list of preferences undoes the choice, also when a failed assertion leaves the test
    // early.
    ~InLanguage() { ChooseLanguage({}); }
    // The destructor of a copy would end the choice while the first object still counted on it.
    InLanguage(const InLanguage &) = delete;
    InLanguage &operator=(const InLanguage &) = delete;
};

struct ChoiceCase {
    std::vector<std::string> preferred;
    // Empty when no catalogue is used and the window shows its own texts.
    std::string_view chosen;
};

TEST(Languages, TheFirstPreferredLanguageWithTextsIsChosen) {
    // Case, region, encoding and modifier do not count, so "EN-us" and "en_GB@euro" both give
    // "en". Russian is the window's own language and ends the search like "C" does: "de-DE", "ru",
    // "en" gives no catalogue although "en" follows. An empty tag is passed over, and "ell" does
    // not match "el", because the whole language part is compared.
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
        // Lists the preferences for the failure message.
        std::string listed;
        for (const std::string &tag : choice.preferred)
            listed += "'" + tag + "' ";
        // Must be a named object: an unnamed one would be destroyed at the end of this line, and
        // the check below would see no choice.
        InLanguage language(choice.preferred);
        EXPECT_EQ(ChosenLanguage(), choice.chosen) << listed;
    }
}

struct ShownTexts {
    // Must not be empty, because the trace below names the case by its first entry.
    std::vector<std::string> preferred;
    std::u16string_view groupCaption;
    std::u16string_view copyPasteHint;
    std::u16string_view inputName;
    std::u16string_view shiftName;
    std::u16string_view tonosName;
    std::u16string_view button;
    // The window as a whole counts as English even with its own Russian texts, as the first two
    // rows show.
    std::u16string_view windowLanguage;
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
         u"en"},
        {{"ru"},
         u"Выберите вариант начала работы: ",
         u"Вставьте текст и получите HTML-код",
         u"Input",
         u"Shift",
         u"Tonos",
         u"OK",
         u"en"},
        {{"en-US"},
         u"Choose how to start: ",
         u"Paste text and get HTML code",
         u"Input",
         u"Shift",
         u"Tonos",
         u"OK",
         u"en"},
        {{"el-GR"},
         u"Επιλέξτε πώς θα ξεκινήσετε: ",
         u"Επικολλήστε κείμενο και πάρτε κώδικα HTML",
         u"Είσοδος",
         u"Κεφαλαία",
         u"Τόνος",
         u"Εντάξει",
         u"el"},
    };
    for (const ShownTexts &shown : cases) {
        InLanguage language(shown.preferred);
        SCOPED_TRACE(shown.preferred.front());
        EXPECT_EQ(CaptionOf(Control::GroupBox1), shown.groupCaption);
        // The group box is announced with the caption it shows, so a translation has to reach
        // both.
        EXPECT_EQ(AccessibleNameOf(Control::GroupBox1), shown.groupCaption);
        EXPECT_EQ(HintOf(Control::RadioButton1), shown.copyPasteHint);
        EXPECT_EQ(AccessibleDescriptionOf(Control::RadioButton1), shown.copyPasteHint);
        EXPECT_EQ(AccessibleNameOf(Control::In_Memo), shown.inputName);
        EXPECT_EQ(KeyAccessibleName(ShiftKey), shown.shiftName);
        EXPECT_EQ(KeyAccessibleName(TonosKey), shown.tonosName);
        // A letter key gets no name of its own; its caption already says what it types.
        EXPECT_TRUE(KeyAccessibleName(0).empty());
        EXPECT_EQ(ErrorBoxButton(), shown.button);
        EXPECT_EQ(WindowLanguage(), shown.windowLanguage);
        // The modes are the product's names in every language, and the keys keep their
        // captions, which the keyboard's state is driven by.
        for (const Control mode :
             {Control::RadioButton1, Control::RadioButton2, Control::RadioButton3}) {
            EXPECT_EQ(CaptionOf(mode), DescriptionOf(mode).caption);
            EXPECT_EQ(AccessibleNameOf(mode), DescriptionOf(mode).caption);
            // The mode names stay marked as English in a Greek window too.
            EXPECT_EQ(LanguageOf(CaptionOf(mode)), u"en");
        }
        EXPECT_EQ(TonosCaption, u"Tonos");
        // A text in the chosen language says so; the window's own Russian stays Russian.
        EXPECT_EQ(LanguageOf(HintOf(Control::RadioButton2)),
                  ChosenLanguage().empty() ? u"ru" : WindowLanguage());
    }
}

TEST(Languages, TheSampleDecodesToTheSameWordsInEveryLanguage) {
    // Starts with one empty list of preferences, which stands for the window's own texts. Each
    // catalogue's language is added to it.
    std::vector<std::vector<std::string>> languages{{}};
    for (const Catalogue &catalogue : CompiledCatalogues())
        languages.push_back({std::string(catalogue.language)});
    for (const auto &preferred : languages) {
        InLanguage language(preferred);
        // A translator may reword the sample but must leave its references intact, and the new
        // words around them must not change the result.
        EXPECT_EQ(DecodeEntities(HtmlSample()), u"Η ζωή") << ChosenLanguage();
        EXPECT_EQ(DecodeEntities(HintOf(Control::RadioButton3)), u"Η ζωή") << ChosenLanguage();
    }
}

// A catalogue translates every text of the window and nothing that the window no longer has.
TEST(Languages, EveryCatalogueTranslatesExactlyTheWindowsTexts) {
    // Keyed by context and source together, because the same source text may appear in two
    // contexts with different translations.
    std::set<std::pair<std::string, std::u16string>> texts;
    for (const TranslatableText &text : TranslatableTexts())
        EXPECT_TRUE(texts.insert({text.context, std::u16string(text.source)}).second)
            << text.context;
    // Without a catalogue the loop below would check nothing and the test would pass.
    ASSERT_FALSE(CompiledCatalogues().empty());
    for (const Catalogue &catalogue : CompiledCatalogues()) {
        std::set<std::pair<std::string, std::u16string>> translated;
        for (const CatalogueEntry &entry : catalogue.entries) {
            EXPECT_FALSE(entry.translation.empty()) << catalogue.language << ' ' << entry.context;
            translated.insert({std::string(entry.context), std::u16string(entry.source)});
        }
        // Comparing whole sets catches both directions: a text without a translation, and an entry
        // whose source has since been changed or removed.
        EXPECT_EQ(translated, texts) << catalogue.language;
    }
}

} // namespace
