#include "greek_corpus.h"

#include <array>
#include <cstdint>
#include <string_view>

namespace {

class Draws {
public:
    explicit Draws(unsigned variant)
        : state_(variant * 2654435761U + 1U) {}
    // A value in [0, bound).
    std::uint32_t Below(std::uint32_t bound) {
        state_ = state_ * 6364136223846793005ULL + 1442695040888963407ULL;
        return static_cast<std::uint32_t>((state_ >> 33) % bound);
    }

private:
    std::uint64_t state_;
};

constexpr std::u16string_view kConsonants = u"ββγγδθκκλλμμννξππρρσσσττττφχψζ";
constexpr std::u16string_view kVowels = u"ααααεεεηηιιιιοοοουυω";

char16_t WithTonos(char16_t vowel) {
    constexpr std::u16string_view plain = u"αεηιουω";
    constexpr std::u16string_view accented = u"άέήίόύώ";
    return accented[plain.find(vowel)];
}

char16_t Capital(char16_t letter) {
    constexpr std::u16string_view small = u"αάβγδεέζηήθιίκλμνξοόπρστυύφχψωώ";
    constexpr std::u16string_view capital = u"ΑΆΒΓΔΕΈΖΗΉΘΙΊΚΛΜΝΞΟΌΠΡΣΤΥΎΦΧΨΩΏ";
    return capital[small.find(letter)];
}

// One word of one to four syllables; a word of two or more carries one tonos.
std::u16string Word(Draws &draws) {
    const std::uint32_t syllables = 1 + draws.Below(4);
    const std::uint32_t stressed = syllables > 1 ? draws.Below(syllables) : syllables;
    std::u16string word;
    for (std::uint32_t i = 0; i < syllables; ++i) {
        if (i > 0 || draws.Below(3) != 0) word += kConsonants[draws.Below(kConsonants.size())];
        const char16_t vowel = kVowels[draws.Below(kVowels.size())];
        word += i == stressed ? WithTonos(vowel) : vowel;
    }
    if (draws.Below(4) == 0) word += u'σ';
    if (word.back() == u'σ') word.back() = u'ς';
    return word;
}

} // namespace

std::u16string GreekProse(std::size_t units, bool lineBreaks, unsigned variant) {
    Draws draws(variant);
    std::u16string text;
    text.reserve(units + 64);
    std::size_t lineStart = 0;
    bool sentenceStart = true;
    while (text.size() < units) {
        std::u16string word = Word(draws);
        if (sentenceStart) word.front() = Capital(word.front());
        text += word;
        sentenceStart = false;
        switch (draws.Below(24)) {
        case 0:
        case 1:
            text += u',';
            break;
        case 2:
            text += u'.';
            sentenceStart = true;
            break;
        case 3:
            if (draws.Below(3) == 0) {
                text += u'\u0387';
            }
            break;
        case 4:
            if (draws.Below(3) == 0) {
                text += u'\u037E';
                sentenceStart = true;
            }
            break;
        default:
            break;
        }
        if (lineBreaks && sentenceStart && text.size() - lineStart > 200 + draws.Below(300)) {
            text += u'\n';
            lineStart = text.size();
        } else {
            text += u' ';
        }
    }
    text.resize(units);
    return text;
}
