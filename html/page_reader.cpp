#include "html/page_reader.h"

#include <string>

PageReaderBase::PageReaderBase(std::string_view byteOrderMark, PageSpanTaker &spans)
    : spans_(spans)
    , byteOrderMark_(byteOrderMark)
    , started_(byteOrderMark.empty())
    , tokenizer_(spans) {}

void PageReaderBase::Write(std::string_view piece) {
    piece_ = piece;
    if (!started_) {
        // The page's first bytes are its byte order mark or not: held until that is known.
        while (!piece.empty() && startLength_ < byteOrderMark_.size() &&
               piece.front() == byteOrderMark_[startLength_]) {
            start_[startLength_++] = piece.front();
            piece.remove_prefix(1);
        }
        if (startLength_ == byteOrderMark_.size()) {
            // A browser takes it as the charset's mark, not as text: copied, not read.
            const PageSpan mark{.kind = PageSpanKind::Copy, .bytes = byteOrderMark_};
            spans_.TakeSpans({&mark, 1});
            offset_ = tokenizerBase_ = startLength_;
            startLength_ = 0;
            started_ = true;
        } else if (!piece.empty()) {
            started_ = true;
            const std::string held(start_.data(), startLength_);
            startLength_ = 0;
            if (!held.empty()) Pass(held);
        }
    }
    if (started_ && !piece.empty()) Pass(piece);
    lines_.Advance(piece_, tokenizerBase_ + tokenizer_.TokenStart());
}

void PageReaderBase::Finish() {
    if (!started_) {
        // A page shorter than the mark, that begins like it.
        started_ = true;
        const std::string held(start_.data(), startLength_);
        startLength_ = 0;
        piece_ = {};
        if (!held.empty()) Pass(held);
    }
    End();
    tokenizer_.Finish();
}

void PageReaderBase::Tokenize(std::string_view bytes) {
    tokenizer_.Write(bytes);
    offset_ += bytes.size();
    if (!notice_ && tokenizer_.Parting()) {
        const std::uint64_t offset = tokenizerBase_ + tokenizer_.Parting()->offset;
        notice_ = PageNotice{.place = PlaceOf(offset), .reason = tokenizer_.Parting()->reason};
    }
}

PagePlace PageReaderBase::PlaceOf(std::uint64_t offset) const {
    // A place before this piece is the token that began in an earlier one, or on the line
    // that was current when this piece began (a character the last piece cut).
    if (offset < lines_.Offset() && lines_.Remembered().offset == offset)
        return lines_.Remembered();
    return lines_.PlaceIn(piece_, offset);
}

void PageSpanBatch::TakeSpans(std::span<const PageSpan> spans) {
    for (const PageSpan &span : spans) {
        bytes_ += span.bytes;
        entries_.push_back({.kind = span.kind, .inMeta = span.inMeta, .size = span.bytes.size()});
    }
}

void PageSpanBatch::HandTo(PageSpanTaker &taker) {
    // The spans view the batch's bytes only now, when they no longer move.
    spans_.clear();
    std::size_t at = 0;
    for (const Entry &entry : entries_) {
        spans_.push_back({.kind = entry.kind,
                          .inMeta = entry.inMeta,
                          .bytes = std::string_view(bytes_).substr(at, entry.size)});
        at += entry.size;
    }
    if (!spans_.empty()) taker.TakeSpans(spans_);
}

void PageSpanBatch::Clear() {
    bytes_.clear();
    entries_.clear();
    spans_.clear();
}

template class PageReader<Utf8PageCharset>;
template class PageReader<SingleBytePageCharset>;
