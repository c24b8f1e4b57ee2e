#include "form/text_pieces.h"

#include "utf/utf.h"

#include <algorithm>

namespace {

// The marks that combine with the character before them, in the blocks that hold them: a piece
// that started with one would draw it on its own.
bool IsCombiningMark(char16_t unit) {
    return (unit >= 0x0300 && unit <= 0x036F) || (unit >= 0x1AB0 && unit <= 0x1AFF) ||
           (unit >= 0x1DC0 && unit <= 0x1DFF) || (unit >= 0x20D0 && unit <= 0x20FF) ||
           (unit >= 0xFE20 && unit <= 0xFE2F);
}

} // namespace

TextPieces::TextPieces()
    : starts_{0} {}

std::size_t TextPieces::PieceAt(std::size_t position) const {
    const auto after = std::upper_bound(starts_.begin(), starts_.end(), position);
    return static_cast<std::size_t>(after - starts_.begin()) - 1;
}

bool TextPieces::NeedsEmptyLast() const {
    return text_.empty() || text_.back() == u'\n';
}

bool TextPieces::StartsCleanly(std::size_t at) const {
    return at == 0 || at >= text_.size() ||
           !(IsCombiningMark(text_[at]) ||
             (IsLowSurrogate(text_[at]) && IsHighSurrogate(text_[at - 1])));
}

std::size_t TextPieces::PieceEnd(std::size_t from, std::size_t to) const {
    if (to - from <= MostPieceUnits) return to;
    // Only the next MostPieceUnits are looked at, so that the pieces of a text without line
    // breaks cost no more to find than with them.
    const std::u16string_view near = std::u16string_view(text_).substr(from, MostPieceUnits);
    const auto clean = [&](std::size_t found) {
        return found != near.npos && found + 1 >= LeastPieceUnits &&
               StartsCleanly(from + found + 1);
    };
    if (const std::size_t lineBreak = near.rfind(u'\n', AimedPieceUnits - 1); clean(lineBreak))
        return from + lineBreak + 1;
    if (const std::size_t later = near.find(u'\n', AimedPieceUnits); clean(later))
        return from + later + 1;
    if (const std::size_t space = near.rfind(u' ', AimedPieceUnits - 1); clean(space))
        return from + space + 1;
    // Anywhere, but between the halves of no pair and before no combining mark.
    std::size_t cut = AimedPieceUnits;
    while (cut > LeastPieceUnits && !StartsCleanly(from + cut))
        --cut;
    return from + cut;
}

void TextPieces::Cut(std::size_t from, std::size_t to, std::vector<std::size_t> &starts) const {
    while (from < to) {
        starts.push_back(from);
        from = PieceEnd(from, to);
    }
}

TextPieces::Change TextPieces::Assign(std::u16string_view text) {
    const std::size_t removed = starts_.size();
    text_.assign(text);
    starts_.clear();
    Cut(0, text_.size(), starts_);
    if (NeedsEmptyLast()) starts_.push_back(text_.size());
    return {0, removed, starts_.size()};
}

TextPieces::Change TextPieces::Replace(std::size_t start, std::size_t end,
                                       std::u16string_view text) {
    end = std::min(end, text_.size());
    start = std::min(start, end);
    // The empty last piece is set aside and put back as the new text needs it.
    const bool hadEmptyLast = NeedsEmptyLast();
    if (hadEmptyLast) starts_.pop_back();
    const std::size_t count = starts_.size();

    // The pieces that the span touches, [first, next), and the stretch of text they hold.
    std::size_t first = 0;
    std::size_t next = 0;
    if (count > 0) {
        first = std::min(PieceAt(start), count - 1);
        next = (end > start ? std::min(PieceAt(end - 1), count - 1) : first) + 1;
    }
    const auto oldEnd = [&](std::size_t piece) {
        return piece + 1 < count ? starts_[piece + 1] : text_.size();
    };
    std::size_t from = count > 0 ? starts_[first] : 0;
    const bool endedWithBreak = next > 0 && text_[oldEnd(next - 1) - 1] == u'\n';
    std::size_t to = next > 0 ? oldEnd(next - 1) : 0;

    text_.replace(start, end - start, text);
    const std::size_t grown = text.size();
    const std::size_t shrunk = end - start;
    const auto moved = [&](std::size_t position) { return position + grown - shrunk; };
    to = moved(to);
    // A piece that would now start with a combining mark is joined to the one before.
    if (first > 0 && !StartsCleanly(from)) from = starts_[--first];

    // A piece that ended with a line break goes on ending with one, or takes in the next.
    if (endedWithBreak && next < count && (to == from || text_[to - 1] != u'\n'))
        to = moved(oldEnd(next++));
    // The common case: one piece, which stays within bounds.
    const std::size_t length = to - from;
    const bool alone = first == 0 && next == count;
    std::vector<std::size_t> made;
    if (next - first == 1 && length > 0 && length <= MostPieceUnits &&
        (length >= LeastPieceUnits || alone)) {
        made.push_back(from);
    } else {
        // The stretch cut anew; a piece too short takes in a neighbour.
        if (to - from < LeastPieceUnits && next < count) {
            to = moved(oldEnd(next++));
        } else if (to - from < LeastPieceUnits && first > 0) {
            from = starts_[--first];
        }
        Cut(from, to, made);
        while (!made.empty() && to - made.back() < LeastPieceUnits && next < count) {
            to = moved(oldEnd(next++));
            const std::size_t lastStart = made.back();
            made.pop_back();
            Cut(lastStart, to, made);
        }
    }

    Change change{first, next - first, made.size()};
    std::vector<std::size_t> starts;
    starts.reserve(first + made.size() + (count - next) + 1);
    starts.insert(starts.end(), starts_.begin(),
                  starts_.begin() + static_cast<std::ptrdiff_t>(first));
    starts.insert(starts.end(), made.begin(), made.end());
    for (std::size_t piece = next; piece < count; ++piece)
        starts.push_back(moved(starts_[piece]));
    // The empty last piece is made anew with the pieces before it when the change reaches it.
    const bool needsEmptyLast = NeedsEmptyLast();
    if (needsEmptyLast) starts.push_back(text_.size());
    if (next == count) {
        change.removed += hadEmptyLast ? 1 : 0;
        change.added += needsEmptyLast ? 1 : 0;
    }
    starts_.swap(starts);
    return change;
}
