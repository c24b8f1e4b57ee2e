#pragma once

#include <span>
#include <string>
#include <string_view>

// The languages the window speaks. Its own texts (form/window_texts.h) are Russian and
// English; every other language is a catalogue in po/, compiled into the program as a table
// (see po-table.py), so that no lookup depends on the locales a system has made.
// A window chooses the language once, before it shows a text, from the languages its system
// prefers; from then on the accessors of the window's texts give that language's texts.

// A compiled catalogue: a language tag and its translations, sorted by context.
struct CatalogueEntry {
    std::string_view context;
    std::u16string_view source;
    std::u16string_view translation;
};
struct Catalogue {
    std::string_view language;
    std::span<const CatalogueEntry> entries;
};

// The catalogues compiled into this program, sorted by language.
std::span<const Catalogue> CompiledCatalogues();

// Chooses the window's language from the languages a system prefers, most wanted first, as
// language tags or locale names ("el-GR", "el_GR.UTF-8", "en", "C"). The first that names a
// catalogue's language gives its texts; the first that names Russian, the C or POSIX locale
// gives the window's own texts, as does a list with no language the window has. A language
// without a catalogue is passed over for the next. Gives the tag of the chosen catalogue's
// language, or "" for the window's own texts.
// Example: ChooseLanguage({"de-DE", "el-GR", "en"}) -> "el"; ChooseLanguage({"ru_RU.UTF-8",
// "en"}) -> ""; ChooseLanguage({"C.UTF-8"}) -> "".
std::string_view ChooseLanguage(std::span<const std::string> preferred);

// The chosen catalogue's language tag, "" while the window shows its own texts.
std::string_view ChosenLanguage();

// The chosen catalogue's entry for `source` shown where `context` says, found by the
// context's place in the sorted catalogue; none when the window shows its own texts or the
// catalogue leaves the text untranslated.
const CatalogueEntry *ChosenTranslation(std::string_view context, std::u16string_view source);
