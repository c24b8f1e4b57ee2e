/*
 * Searches GreekLetters for the character, first refusing code points above 0xFFFF: cut to
 * char16_t, U+103A9 would pass for U+03A9.
 */
#include "html/encode_selection.h"

#include "convert/entities.h"

#include <algorithm>

bool GreekLettersSelection::Encodes(char32_t codePoint, bool) const {
    return codePoint <= 0xFFFF && std::find(GreekLetters.begin(), GreekLetters.end(),
                                            static_cast<char16_t>(codePoint)) != GreekLetters.end();
}

std::optional<std::u16string_view> GreekLettersSelection::FixedMembers() const {
    return GreekLetters;
}
