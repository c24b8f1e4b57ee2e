#include "cli/shown_text.h"

#include <gtest/gtest.h>

#include <string>

using namespace std::string_literals;

namespace {

std::string Repeat(const std::string &text, std::size_t times) {
    std::string out;
    for (std::size_t i = 0; i < times; ++i)
        out += text;
    return out;
}

std::u16string Repeat(const std::u16string &text, std::size_t times) {
    std::u16string out;
    for (std::size_t i = 0; i < times; ++i)
        out += text;
    return out;
}

struct BytesRow {
    const char *name;
    std::string text;
    std::string shown;
    std::size_t most = kMostShown;
};

void PrintTo(const BytesRow &row, std::ostream *out) {
    *out << row.name;
}

const BytesRow kBytesRows[] = {
    {"PrintableTextUnchanged", "notes/Ωμέγα 😀.txt", "notes/Ωμέγα 😀.txt"},
    {"BackslashesKept", "C:\\dir\\a.txt", "C:\\dir\\a.txt"},
    {"LineBreaksAndTabs", "a\nb\r\nc\td", "a\\nb\\r\\nc\\td"},
    {"OtherControlsAsHex", "\0\x1b[2J\a\x7f"s, "\\x00\\x1b[2J\\x07\\x7f"},
    // C1 controls act on some terminals; the others change the order of what follows.
    {"C1ControlsAndDirectionChanges", "\u009b\u202e\u2066\u200f\u2028",
     "\\u009b\\u202e\\u2066\\u200f\\u2028"},
    {"BytesThatAreNoUtf8",
     "\xff\xc0\x80\xce"
     "a\xe2\x82",
     "\\xff\\xc0\\x80\\xce"
     "a\\xe2\\x82"},
    {"ExactlyMostKept", std::string(21, 'a'), std::string(21, 'a'), 21},
    {"LongerKeepsStartAndEnd", Repeat("a", 10) + Repeat("b", 100) + Repeat("c", 10),
     Repeat("a", 10) + "\u2026" + Repeat("c", 10), 21},
    {"EscapesCountAsWideAsShown", Repeat("\n", 20), Repeat("\\n", 5) + "\u2026" + Repeat("\\n", 5),
     21},
    // The end is read from a point inside a character, which is not shown in halves.
    {"CutNeverSplitsACharacter", Repeat("ω", 30) + "x",
     Repeat("ω", 10) + "\u2026" + Repeat("ω", 9) + "x", 21},
    // Only the two ends are looked at, however long the text.
    {"HugeTextShortened", std::string(std::size_t{1} << 24, 'y') + "z",
     Repeat("y", 10) + "\u2026" + Repeat("y", 9) + "z", 21},
};

class ShownBytes : public testing::TestWithParam<BytesRow> {};

TEST_P(ShownBytes, AreEscapedAndShortened) {
    EXPECT_EQ(ShownText(GetParam().text, GetParam().most), GetParam().shown);
}

INSTANTIATE_TEST_SUITE_P(Rules, ShownBytes, testing::ValuesIn(kBytesRows),
                         [](const auto &info) { return std::string(info.param.name); });

struct UnitsRow {
    const char *name;
    std::u16string text;
    std::string shown;
    std::size_t most = kMostShown;
};

void PrintTo(const UnitsRow &row, std::ostream *out) {
    *out << row.name;
}

const UnitsRow kUnitsRows[] = {
    {"PairIsOneCharacter", u"a\U0001F600b", "a😀b"},
    {"LoneSurrogatesEscaped", u"\xD800x\xDC00", "\\ud800x\\udc00"},
    {"ControlsEscaped", u"\n\x1b\x85\u202d"s, "\\n\\x1b\\u0085\\u202d"},
    {"CutNeverSplitsAPair", u"x" + Repeat(u"\U0001F600", 30) + u"y",
     "x" + Repeat("😀", 9) + "\u2026" + Repeat("😀", 9) + "y", 21},
};

class ShownUnits : public testing::TestWithParam<UnitsRow> {};

TEST_P(ShownUnits, AreEscapedAndShortened) {
    EXPECT_EQ(ShownText(GetParam().text, GetParam().most), GetParam().shown);
}

INSTANTIATE_TEST_SUITE_P(Rules, ShownUnits, testing::ValuesIn(kUnitsRows),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace
