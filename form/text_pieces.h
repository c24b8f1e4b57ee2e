#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// A text held in pieces, for a view that lays out only what it shows: each piece is laid out
// on its own, so that an edit costs the pieces it touches rather than the whole of a long
// paragraph. The pieces of a text join to it exactly; where they are cut is the view's look
// only, never a unit of the text.
//
// A piece ends after a line break (LF) where one is near, so that short paragraphs share a
// piece and wrap as one text would; only a paragraph longer than MostPieceUnits is cut inside,
// after a space where it can be, and there a new line begins as a wrap would begin it. A cut
// never parts a surrogate pair, nor puts a combining mark at the start of a piece. An edit
// makes anew only the pieces its span touches (and a neighbour that a piece too short, or a
// line break taken away, joins to it), so a paragraph that edits have made shorter can keep a
// cut it had, and where a long paragraph is cut depends on its edits as well as its text.
//
// Every position from 0 to the text's size lies in one piece: the last piece that starts at or
// before it. A position where a piece ends is the next one's start; the text's end lies in the
// last piece, which is empty when the text is empty or ends with a line break (it is the empty
// line after that break) and only then.
// Example: Assign(u"ab\ncd\n") -> pieces [0, 6) and the empty [6, 6); PieceAt(3) == 0.
class TextPieces {
public:
    // A piece holds about AimedPieceUnits; fewer than LeastPieceUnits only at the text's end or
    // when the text is short; never more than MostPieceUnits.
    static constexpr std::size_t LeastPieceUnits = 1024;
    static constexpr std::size_t AimedPieceUnits = 4096;
    static constexpr std::size_t MostPieceUnits = 8192;

    // The pieces a change made anew: pieces [first, first + removed) before it are pieces
    // [first, first + added) after it; the others are the same text, moved by the change's
    // difference in length when they come after it.
    struct Change {
        std::size_t first = 0;
        std::size_t removed = 0;
        std::size_t added = 0;
        friend bool operator==(const Change &, const Change &) = default;
    };

    // The empty text: one empty piece.
    TextPieces();

    // The whole text replaced, its pieces all made anew.
    Change Assign(std::u16string_view text);
    // Units [start, end) replaced with `text` (start <= end <= Size()). The span must not part
    // a surrogate pair, at either end.
    Change Replace(std::size_t start, std::size_t end, std::u16string_view text);

    const std::u16string &Text() const { return text_; }
    std::size_t Size() const { return text_.size(); }
    std::size_t Count() const { return starts_.size(); }
    std::size_t Start(std::size_t piece) const { return starts_[piece]; }
    std::size_t End(std::size_t piece) const {
        return piece + 1 < starts_.size() ? starts_[piece + 1] : text_.size();
    }
    std::u16string_view PieceText(std::size_t piece) const {
        return std::u16string_view(text_).substr(Start(piece), End(piece) - Start(piece));
    }
    // The piece that `position` (at most Size()) lies in.
    std::size_t PieceAt(std::size_t position) const;

private:
    // Where the piece that starts at `from` ends, in a stretch of the text that ends at `to`,
    // where a piece ends too.
    std::size_t PieceEnd(std::size_t from, std::size_t to) const;
    // Whether a piece may start at `at`: not inside a pair, nor at a combining mark.
    bool StartsCleanly(std::size_t at) const;
    // Appends the starts of the pieces of [from, to) to `starts`.
    void Cut(std::size_t from, std::size_t to, std::vector<std::size_t> &starts) const;
    // Whether the text needs the empty last piece: it is empty or ends with a line break.
    bool NeedsEmptyLast() const;

    std::u16string text_;
    std::vector<std::size_t> starts_;
};
