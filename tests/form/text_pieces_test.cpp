// The pieces a long text is held in for a view that lays out only what it shows: where a text
// is cut, and that edits make anew only the pieces they touch and keep the pieces whole.
#include "form/text_pieces.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr std::size_t kLeast = TextPieces::LeastPieceUnits;
constexpr std::size_t kAimed = TextPieces::AimedPieceUnits;
constexpr std::size_t kMost = TextPieces::MostPieceUnits;

std::vector<std::size_t> Starts(const TextPieces &pieces) {
    std::vector<std::size_t> starts;
    for (std::size_t piece = 0; piece < pieces.Count(); ++piece)
        starts.push_back(pieces.Start(piece));
    return starts;
}

// What holds of the pieces of any text, however it was edited.
void ExpectWellCut(const TextPieces &pieces) {
    const std::u16string &text = pieces.Text();
    ASSERT_GT(pieces.Count(), 0u);
    EXPECT_EQ(pieces.Start(0), 0u);
    std::u16string joined;
    const bool emptyLast = text.empty() || text.back() == u'\n';
    const std::size_t full = pieces.Count() - (emptyLast ? 1 : 0);
    for (std::size_t piece = 0; piece < pieces.Count(); ++piece) {
        const std::u16string_view held = pieces.PieceText(piece);
        joined += held;
        if (piece == full) {
            EXPECT_TRUE(held.empty()) << "the last piece, after a line break";
            continue;
        }
        ASSERT_FALSE(held.empty()) << "piece " << piece;
        EXPECT_LE(held.size(), kMost) << "piece " << piece;
        if (piece + 1 < full) {
            EXPECT_GE(held.size(), kLeast) << "piece " << piece;
        }
        if (piece + 1 < pieces.Count()) {
            const std::size_t cut = pieces.End(piece);
            EXPECT_FALSE(text[cut] >= 0xDC00 && text[cut] <= 0xDFFF && text[cut - 1] >= 0xD800 &&
                         text[cut - 1] <= 0xDBFF)
                << "a pair parted at " << cut;
            EXPECT_NE(text[cut], u'\u0301') << "a mark starts the piece at " << cut;
        }
    }
    EXPECT_EQ(joined, text);
    for (std::size_t position = 0; position <= text.size(); position += 97) {
        const std::size_t piece = pieces.PieceAt(position);
        EXPECT_LE(pieces.Start(piece), position);
        EXPECT_TRUE(position < pieces.End(piece) || piece + 1 == pieces.Count()) << position;
    }
    EXPECT_EQ(pieces.PieceAt(text.size()), pieces.Count() - 1);
}

struct CutRow {
    const char *name;
    std::u16string text;
    std::vector<std::size_t> starts;
};

void PrintTo(const CutRow &row, std::ostream *out) {
    *out << row.name;
}

std::u16string Repeat(std::u16string_view part, std::size_t times) {
    std::u16string text;
    for (std::size_t i = 0; i < times; ++i)
        text += part;
    return text;
}

const CutRow kCutRows[] = {
    {"EmptyTextIsOneEmptyPiece", u"", {0}},
    {"ShortTextIsOnePiece", u"αβγ δ", {0}},
    {"EndingLineBreakGivesAnEmptyLastLine", u"ab\ncd\n", {0, 6}},
    {"ShortParagraphsShareAPiece", Repeat(u"abc\n", 4000), {0, 4096, 8192, 16000}},
    {"LongParagraphIsCutAfterASpace", Repeat(u"abcdefg ", 2000), {0, 4096, 8192}},
    {"WithoutASpaceAnywhere", std::u16string(20000, u'x'), {0, 4096, 8192, 12288}},
    {"LineBreakLaterThanTheAim",
     std::u16string(6000, u'x') + u"\n" + std::u16string(3000, u'y'),
     {0, 6001}},
    {"LineBreakTooEarlyIsPassedOver", u"ab\n" + std::u16string(9000, u'x'), {0, 4096}},
    {"PairIsNotParted",
     std::u16string(kAimed - 1, u'x') + u"\U0001F600" + std::u16string(6000, u'y'),
     {0, kAimed - 1}},
    {"MarkStaysWithItsLetter",
     std::u16string(kAimed, u'x') + u"\u0301" + std::u16string(6000, u'y'),
     {0, kAimed - 1}},
};

class CutTable : public testing::TestWithParam<CutRow> {};

TEST_P(CutTable, CutsWhereALineWouldBreak) {
    TextPieces pieces;
    pieces.Assign(GetParam().text);
    EXPECT_EQ(Starts(pieces), GetParam().starts);
    ExpectWellCut(pieces);
}

INSTANTIATE_TEST_SUITE_P(TextPieces, CutTable, testing::ValuesIn(kCutRows),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(TextPieces, AnEditInsideAPieceMakesOnlyThatPieceAnew) {
    TextPieces pieces;
    pieces.Assign(std::u16string(20000, u'x'));
    EXPECT_EQ(pieces.Replace(5000, 5001, u"αβ"), (TextPieces::Change{1, 1, 1}));
    EXPECT_EQ(Starts(pieces), (std::vector<std::size_t>{0, 4096, 8193, 12289}));
    // A line break taken away joins the next piece in.
    pieces.Assign(Repeat(u"abc\n", 2000));
    const TextPieces::Change joined = pieces.Replace(4095, 4096, u"");
    EXPECT_EQ(joined.first, 0u);
    EXPECT_EQ(joined.removed, 2u);
    ExpectWellCut(pieces);
    // Emptied, the text is one empty piece again; given a line break, it has an empty last line.
    EXPECT_EQ(pieces.Replace(0, pieces.Size(), u""), (TextPieces::Change{0, 2, 1}));
    EXPECT_EQ(Starts(pieces), (std::vector<std::size_t>{0}));
    EXPECT_EQ(pieces.Replace(0, 0, u"\n"), (TextPieces::Change{0, 1, 2}));
    EXPECT_EQ(Starts(pieces), (std::vector<std::size_t>{0, 1}));
}

// Random edits, small and large, of texts with and without line breaks, spaces, pairs and
// marks: the pieces stay well cut, and those outside the change are the ones before it.
TEST(TextPieces, EditsKeepThePiecesWellCut) {
    const std::u16string alphabet[] = {u"x", u"α", u" ", u"\n", u"\U0001F600", u"\u0301", u"ab"};
    std::mt19937 draws(20260301);
    auto below = [&draws](std::size_t bound) {
        return static_cast<std::size_t>(draws() % static_cast<std::uint32_t>(bound));
    };
    for (int text = 0; text < 4; ++text) {
        TextPieces pieces;
        // Texts of one kind of filler: long paragraphs without spaces, prose, short lines.
        const std::u16string filler[] = {u"x", u"abcd ", u"line\n", u"\U0001F600"};
        pieces.Assign(Repeat(filler[text], 30000 / filler[text].size()));
        for (int step = 0; step < 400; ++step) {
            const std::vector<std::size_t> before = Starts(pieces);
            const std::size_t size = pieces.Size();
            std::size_t start = below(size + 1);
            std::size_t end = std::min(size, start + (below(8) == 0 ? below(20000) : below(6)));
            // Spans never part a pair, as the live output's never do.
            const std::u16string &held = pieces.Text();
            auto whole = [&held](std::size_t at) {
                return at > 0 && at < held.size() && held[at] >= 0xDC00 && held[at] <= 0xDFFF
                           ? at - 1
                           : at;
            };
            start = whole(start);
            end = whole(end);
            std::u16string inserted;
            const std::size_t parts = below(8) == 0 ? below(3000) : below(4);
            for (std::size_t i = 0; i < parts; ++i)
                inserted += alphabet[below(std::size(alphabet))];
            const TextPieces::Change change = pieces.Replace(start, end, inserted);
            ASSERT_NO_FATAL_FAILURE(ExpectWellCut(pieces)) << "step " << step;
            const std::vector<std::size_t> after = Starts(pieces);
            ASSERT_EQ(after.size(), before.size() - change.removed + change.added);
            for (std::size_t i = 0; i < change.first; ++i)
                ASSERT_EQ(after[i], before[i]) << "step " << step;
            for (std::size_t i = change.first + change.added; i < after.size(); ++i)
                ASSERT_EQ(after[i], before[i - change.added + change.removed] + inserted.size() -
                                        (end - start))
                    << "step " << step;
        }
    }
}

} // namespace
