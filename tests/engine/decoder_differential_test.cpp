#include "convert/entities.h"
#include "decoder_reference.h"
#include "utf/utf.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <random>
#include <string>
#include <string_view>

using namespace std::string_literals;
using namespace std::string_view_literals;
using reference::Outcome;

namespace {

// std::mt19937 yields the same numbers on every platform; the standard distributions do
// not, so choices are taken from its raw output.
constexpr std::uint32_t kGeneratorStart = 20240611;
constexpr int kGeneratedInputs = 20000;

class Generator {
public:
    std::size_t Below(std::size_t bound) { return engine_() % bound; }
    bool OneIn(std::size_t chances) { return Below(chances) == 0; }
    template <class Range> const auto &Pick(const Range &choices) {
        return choices[Below(std::size(choices))];
    }

private:
    std::mt19937 engine_{kGeneratorStart};
};

// Pieces rich in what makes decoding hard: blanks of every kind around references, ";" and
// "&#" on their own, signs, markers, range edges, line breaks, U+0000, lone surrogates and
// astral characters.
const std::array<std::u16string_view, 34> kNoise = {
    u"&#",       u";",         u" ",           u"  ",         u"\t",   u"\r\n",
    u"\n",       u"a",         u"Ω",           u"&",          u"#",    u"x",
    u"$",        u"0x",        u"+",           u"-",          u"G",    u"\u00A0",
    u"\0"sv,     u"\xD800"sv,  u"\xDFFF"sv,    u"\U0001F600", u"&#;",  u"&#937;",
    u"&#x3A9;",  u" &#",       u"; ",          u"&&#",        u"&#&#", u"2147483648",
    u"FFFFFFFF", u"100000000", u"-2147483648", u"9",
};
const std::array<std::u16string_view, 4> kSpaces = {u"", u"", u" ", u"   "};
const std::array<std::u16string_view, 5> kSigns = {u"", u"", u"", u"+", u"-"};
const std::array<std::u16string_view, 5> kMarkers = {u"$", u"x", u"X", u"0x", u"0X"};
const std::array<std::u16string_view, 7> kDecimals = {
    u"0", u"7", u"937", u"0937", u"2147483647", u"65536", u"55357",
};
const std::array<std::u16string_view, 5> kHexDigits = {u"0", u"3A9", u"3a9", u"FFFFFFFF", u"DE00"};
// Number texts that are not valid, or only just valid, whatever surrounds them.
const std::array<std::u16string_view, 14> kBentNumbers = {
    u"2147483648", u"-2147483648", u"-2147483649", u"+2147483648", u"x100000000",
    u"-xFFFFFFFF", u"00x1",        u"0x",          u"+-1",         u"- 1",
    u"937 ",       u"\t937",       u"$-1",         u"\xD800"sv,
};

// A reference that is usually sound and now and then bent out of shape.
std::u16string MakeReference(Generator &generator) {
    std::u16string reference = u"&#";
    reference += generator.Pick(kSpaces);
    if (generator.OneIn(15)) {
        reference += generator.Pick(kBentNumbers);
    } else {
        reference += generator.Pick(kSigns);
        if (generator.OneIn(2)) {
            reference += generator.Pick(kDecimals);
        } else {
            reference += generator.Pick(kMarkers);
            reference += generator.Pick(kHexDigits);
        }
    }
    if (!generator.OneIn(15)) reference += u";";
    return reference;
}

std::u16string MakeInput(Generator &generator) {
    std::u16string input;
    const std::size_t parts = 1 + generator.Below(12);
    for (std::size_t i = 0; i < parts; ++i) {
        if (generator.OneIn(3))
            input += generator.Pick(kNoise);
        else if (generator.OneIn(4))
            input += generator.Pick(kSpaces);
        input += MakeReference(generator);
    }
    if (generator.OneIn(3)) input += generator.Pick(kNoise);
    return input;
}

TEST(DecodeEntitiesDifferential, AgreesWithReferenceModelOnGeneratedInputs) {
    Generator generator;
    std::array<int, 3> outcomes{};
    for (int i = 0; i < kGeneratedInputs; ++i) {
        const std::u16string input = MakeInput(generator);
        const Outcome expected = reference::DecodeEntities(input);
        const std::string difference =
            reference::FirstDifference(expected, reference::DecodeWithCore(input));
        ASSERT_EQ(difference, "") << "generated input " << i << ": [" << reference::Hex(input)
                                  << "]";
        // The same text in UTF-8, when it has a UTF-8 form, has the same outcome.
        if (std::string utf8; ToUtf8Strict(input, utf8) == kAllConverted) {
            ASSERT_EQ(reference::FirstDifference(expected, reference::DecodeUtf8WithCore(utf8)), "")
                << "generated input " << i << " in UTF-8: [" << reference::Hex(input) << "]";
        }
        ++outcomes[static_cast<std::size_t>(expected.kind)];
    }
    // A generator that stopped reaching one of the outcomes would prove nothing about it.
    for (const int count : outcomes)
        EXPECT_GT(count, kGeneratedInputs / 20);
}

} // namespace
