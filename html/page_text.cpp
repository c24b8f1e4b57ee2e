#include "html/page_text.h"

#include "convert/entities.h"
#include "utf/utf.h"

#include <algorithm>
#include <array>
#include <optional>

// ---- References ------------------------------------------------------------------------------

void EncodeDecisions::Learn(std::size_t block) {
    for (std::size_t low = 0; low < 256; ++low) {
        const auto codePoint = static_cast<char32_t>(block << 8 | low);
        for (const bool previous : {false, true}) {
            const std::size_t bit = 2 * codePoint + (previous ? 1 : 0);
            if (codePoint >= 0x80 && selection_.Encodes(codePoint, previous))
                answers_[bit / 8] = static_cast<std::uint8_t>(answers_[bit / 8] | 1U << (bit % 8));
        }
    }
    known_.set(block);
}

bool SelectsGreekLetters(const EncodeSelection &selection) {
    const std::optional<std::u16string_view> members = selection.FixedMembers();
    return members && std::is_permutation(members->begin(), members->end(), GreekLetters.begin(),
                                          GreekLetters.end());
}

void EncodeGreekLettersUtf8(std::string_view text, PageOutput &output) {
    constexpr std::size_t kBlock = 8192;
    static_assert(EncodedUtf8Room(kBlock + 4) <= PageOutput::kChunk / 2);
    while (!text.empty()) {
        std::size_t size = std::min(kBlock, text.size());
        // A block ends at a character's end: a member is two bytes, both in one block.
        while (size < text.size() && IsUtf8Continuation(text[size]))
            ++size;
        char *const room = output.Room(EncodedUtf8Room(size));
        output.Commit(EncodeEntitiesUtf8(text.substr(0, size), room));
        text.remove_prefix(size);
    }
}

namespace {

bool IsAsciiAlphanumeric(char32_t character) {
    return (character >= '0' && character <= '9') || (character >= 'a' && character <= 'z') ||
           (character >= 'A' && character <= 'Z');
}

bool IsAsciiLetter(char32_t character) {
    return (character >= 'a' && character <= 'z') || (character >= 'A' && character <= 'Z');
}

bool IsSpace(char32_t character) {
    return character == ' ' || character == '\t' || character == '\n' || character == '\f' ||
           character == '\r';
}

// Whether `before` ends inside a character reference that a following character could
// continue or end: "&", "&#", "&#x", "&#" or "&" and ASCII letters and digits. A run of
// letters and digits longer than what is kept may be one too.
bool EndsInReference(std::string_view before) {
    std::size_t at = before.size();
    while (at > 0 && IsAsciiAlphanumeric(static_cast<unsigned char>(before[at - 1])))
        --at;
    if (at == 0) return before.size() == PageOutput::kTail;
    // "&name", "&#digits", "&#xdigits": the "x" is among the letters and digits skipped.
    return before[at - 1] == '&' || (before[at - 1] == '#' && at >= 2 && before[at - 2] == '&');
}

// Whether `before` ends with "</" and ASCII letters: an end tag's name in RCDATA.
bool EndsInEndTagName(std::string_view before) {
    std::size_t at = before.size();
    while (at > 0 && IsAsciiLetter(static_cast<unsigned char>(before[at - 1])))
        --at;
    return at >= 2 && before[at - 1] == '/' && before[at - 2] == '<';
}

} // namespace

bool ReferenceStays(char32_t character, PageSpanKind context, bool inMeta,
                    std::string_view before) {
    // What no raw character of the page means: a control other than tab, line feed and form
    // feed, a carriage return (a raw one is read as a line feed), a noncharacter.
    if (character == '\r' ||
        (character < 0x20 && character != '\t' && character != '\n' && character != '\f'))
        return true;
    if (character >= 0x7F && character <= 0x9F) return true;
    if ((character >= 0xFDD0 && character <= 0xFDEF) || (character & 0xFFFE) == 0xFFFE) return true;
    if (character == '&') return true;
    switch (context) {
    case PageSpanKind::Text:
    case PageSpanKind::Rcdata:
        if (character == '<' || character == '>') return true;
        break;
    case PageSpanKind::DoubleQuoted:
        if (character == '"') return true;
        break;
    case PageSpanKind::SingleQuoted:
        if (character == '\'') return true;
        break;
    case PageSpanKind::Unquoted:
        if (IsSpace(character) || character == '>' || character == '"' || character == '\'' ||
            character == '<' || character == '=' || character == '`')
            return true;
        break;
    default:
        return true;
    }
    if (inMeta && character < 0x80) return true;
    // Joined to what stands before it. A CR and a LF are one line break.
    if (character == '\n' && !before.empty() && before.back() == '\r') return true;
    if ((IsAsciiAlphanumeric(character) || character == ';' || character == '#' ||
         character == '=') &&
        EndsInReference(before))
        return true;
    if (context == PageSpanKind::Text || context == PageSpanKind::Rcdata) {
        // "<" and a letter, "!", "/" or "?" begin markup; in RCDATA, "</title" and what ends
        // it close the element.
        if (!before.empty() && before.back() == '<' &&
            (IsAsciiLetter(character) || character == '!' || character == '/' || character == '?'))
            return true;
        if (EndsInEndTagName(before) && (IsAsciiLetter(character) || IsSpace(character) ||
                                         character == '/' || character == '>'))
            return true;
    }
    return false;
}

bool CouldBeByteOrderMark(std::string_view start) {
    for (const std::string_view mark :
         {std::string_view("\xEF\xBB\xBF"), std::string_view("\xFE\xFF"),
          std::string_view("\xFF\xFE")}) {
        const std::size_t common = std::min(mark.size(), start.size());
        if (start.substr(0, common) == mark.substr(0, common)) return true;
    }
    return false;
}

template class PageTextEncoder<Utf8PageCharset>;
template class PageTextEncoder<SingleBytePageCharset>;
template class PageTextDecoder<Utf8PageCharset>;
template class PageTextDecoder<SingleBytePageCharset>;
