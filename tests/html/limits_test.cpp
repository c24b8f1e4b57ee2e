// What the page's reading holds: a flat amount on any nesting, and the readings parted where a
// page goes past what is followed; and a single-byte charset in the same rewriters.
#include "page_pieces.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class NoSpans final : public PageSpanTaker {
public:
    void TakeSpans(std::span<const PageSpan>) override {}
};

// The tree state after `count` times `unit`, given in pieces of many units.
struct Nesting {
    const char *name;
    std::string unit;
    std::size_t count;
    // At most this many runs are held at the end; 0 for a page whose readings part.
    std::size_t mostRuns;
};

void PrintTo(const Nesting &row, std::ostream *out) {
    *out << row.name;
}

const Nesting kNestings[] = {
    {"MillionDivs", "<div>", 1000000, 8},
    {"MillionSvgs", "<svg>", 1000000, 8},
    {"MillionBold", "<b>", 1000000, 16},
    {"MillionTablesInCells", "<table><tr><td>", 100000, 0},
    {"AlternatingElements", "<div><span>", 100000, 0},
    {"FormattingWithDistinctAttributes", "<b id=x>", 10000, 16},
};

class FlatMemoryTable : public testing::TestWithParam<Nesting> {};

TEST_P(FlatMemoryTable, HoldsFewRunsOrPartsAtTheLimit) {
    const Nesting &row = GetParam();
    NoSpans spans;
    PageTokenizer tokenizer(spans);
    std::string piece;
    for (int i = 0; i < 1000; ++i)
        piece += row.unit;
    for (std::size_t written = 0; written < row.count; written += 1000)
        tokenizer.Write(piece);
    tokenizer.Finish();
    if (row.mostRuns != 0) {
        EXPECT_LE(tokenizer.Tree().RunsHeld(), row.mostRuns);
        EXPECT_FALSE(tokenizer.Parting());
    } else {
        ASSERT_TRUE(tokenizer.Parting());
        EXPECT_EQ(tokenizer.Parting()->reason,
                  "the page nests more kinds of element than are followed");
        EXPECT_LE(tokenizer.Tree().RunsHeld(), TreeState::kMostRuns + 1);
    }
}

INSTANTIATE_TEST_SUITE_P(Nesting, FlatMemoryTable, testing::ValuesIn(kNestings),
                         [](const auto &info) { return std::string(info.param.name); });

// ISO-8859-7's Greek letters (the test needs no more of it): Ά at 0xB6, Α to Ρ from 0xC1, no
// character at 0xD2, Σ to ώ from 0xD3, and the right single quotation mark at 0xA2.
SingleBytePageCharset::Table Iso88597Letters() {
    SingleBytePageCharset::Table table{};
    table[0xA2 - 0x80] = 0x2019;
    table[0xB6 - 0x80] = 0x0386;
    for (char32_t byte = 0xC1; byte <= 0xD1; ++byte)
        table[byte - 0x80] = 0x0391 + (byte - 0xC1);
    for (char32_t byte = 0xD3; byte <= 0xFE; ++byte)
        table[byte - 0x80] = 0x03A3 + (byte - 0xD3);
    return table;
}

const SingleBytePageCharset::Table kIso88597 = Iso88597Letters();

std::string InSingleBytes(bool encode, std::string_view page, std::size_t piece) {
    static const GreekLettersSelection selection;
    std::vector<std::string_view> pieces;
    for (std::size_t at = 0; at < page.size(); at += piece)
        pieces.push_back(page.substr(at, piece));
    return Rewritten(
        [encode](PageBytesTaker take) -> std::unique_ptr<PageRewriter> {
            if (encode)
                return std::make_unique<PageEncoder<SingleBytePageCharset>>(
                    SingleBytePageCharset(kIso88597), selection, std::move(take));
            return std::make_unique<PageDecoder<SingleBytePageCharset>>(
                SingleBytePageCharset(kIso88597), std::move(take));
        },
        pieces);
}

TEST(SingleBytePage, EncodesItsGreekAndPassesUnmappedBytes) {
    // "Άβ" in text and in an attribute, an unmapped byte, and Greek in a script.
    const std::string page = "<p title=\"\xB6\">\xB6\xE2 \xD2\xA2</p><script>'\xE1'</script>";
    for (const std::size_t piece : {1U, 3U, 1000U})
        EXPECT_EQ(InSingleBytes(true, page, piece),
                  "<p title=\"&#902;\">&#902;&#946; \xD2\xA2</p><script>'\xE1'</script>");
}

TEST(SingleBytePage, DecodesOnlyWhatTheCharsetHolds) {
    const std::string page = "&#945;&#902;&#8217; &#233;&#x1F600; <b title='&#937;'>";
    for (const std::size_t piece : {1U, 4U, 1000U})
        EXPECT_EQ(InSingleBytes(false, page, piece),
                  "\xE1\xB6\xA2 &#233;&#x1F600; <b title='\xD9'>");
}

} // namespace
