#include "win32/user_languages.h"

#include <windows.h>

#include <algorithm>
#include <string_view>

namespace {

// A language tag is ASCII; a unit outside it leaves a tag that names no known language.
std::string Tag(std::wstring_view name) {
    std::string tag;
    for (const wchar_t unit : name)
        tag += unit < 0x80 ? static_cast<char>(unit) : '?';
    return tag;
}

} // namespace

std::vector<std::string> UserUiLanguages() {
    std::vector<std::string> tags;
    ULONG count = 0;
    ULONG length = 0;
    if (GetUserPreferredUILanguages(MUI_LANGUAGE_NAME, &count, nullptr, &length) && length > 0) {
        std::wstring names(length, L'\0');
        if (GetUserPreferredUILanguages(MUI_LANGUAGE_NAME, &count, names.data(), &length)) {
            // Each name ends with a NUL, and the list with one more.
            std::wstring_view rest(names.data(), std::min<std::size_t>(length, names.size()));
            while (!rest.empty() && rest.front() != L'\0') {
                const std::size_t end = std::min(rest.find(L'\0'), rest.size());
                tags.push_back(Tag(rest.substr(0, end)));
                rest.remove_prefix(std::min(end + 1, rest.size()));
            }
        }
    }
    if (tags.empty()) {
        wchar_t name[LOCALE_NAME_MAX_LENGTH] = {};
        if (LCIDToLocaleName(MAKELCID(GetUserDefaultUILanguage(), SORT_DEFAULT), name,
                             LOCALE_NAME_MAX_LENGTH, 0) > 0 ||
            GetUserDefaultLocaleName(name, LOCALE_NAME_MAX_LENGTH) > 0)
            tags.push_back(Tag(name));
    }
    return tags;
}
