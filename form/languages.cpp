#include "form/languages.h"

#include <algorithm>
#include <cctype>

namespace {

const Catalogue *chosen = nullptr;

// The language subtag of a tag or locale name, in lower case: "el" of "el-GR", "el_GR.UTF-8"
// and "EL"; "c" of "C.UTF-8".
std::string LanguageSubtag(std::string_view tag) {
    const std::size_t end = tag.find_first_of("-_.@");
    std::string subtag(tag.substr(0, end));
    std::transform(subtag.begin(), subtag.end(), subtag.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return subtag;
}

// Orders a catalogue's entries and the context looked for, as po-table.py sorts them.
struct ByContext {
    bool operator()(const CatalogueEntry &entry, std::string_view context) const {
        return entry.context < context;
    }
    bool operator()(std::string_view context, const CatalogueEntry &entry) const {
        return context < entry.context;
    }
};

// The languages whose texts the window holds itself: the C locale's and Russian.
bool IsOwnLanguage(std::string_view subtag) {
    return subtag == "c" || subtag == "posix" || subtag == "ru";
}

} // namespace

std::string_view ChooseLanguage(std::span<const std::string> preferred) {
    chosen = nullptr;
    for (const std::string &tag : preferred) {
        const std::string subtag = LanguageSubtag(tag);
        if (IsOwnLanguage(subtag)) break;
        const auto catalogues = CompiledCatalogues();
        const auto found =
            std::find_if(catalogues.begin(), catalogues.end(),
                         [&](const Catalogue &catalogue) { return catalogue.language == subtag; });
        if (found != catalogues.end()) {
            chosen = &*found;
            break;
        }
    }
    return ChosenLanguage();
}

std::string_view ChosenLanguage() {
    return chosen == nullptr ? std::string_view() : chosen->language;
}

const CatalogueEntry *ChosenTranslation(std::string_view context, std::u16string_view source) {
    if (chosen == nullptr) return nullptr;
    const auto [first, last] =
        std::equal_range(chosen->entries.begin(), chosen->entries.end(), context, ByContext{});
    for (auto entry = first; entry != last; ++entry)
        if (entry->source == source) return &*entry;
    return nullptr;
}
