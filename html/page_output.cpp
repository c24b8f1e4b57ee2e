/*
 * Tracks line starts across a page's pieces and gathers output bytes into chunks for a taker.
 * Counting works on a small state of line, line start and a pending CR, which PlaceIn copies and
 * Advance moves on. On the output side, Flush and a long Copy both record the tail before handing
 * bytes on, so Tail can join it with what the buffer holds.
 */
#include "html/page_output.h"

#include "html/byte_scan.h"

#include <algorithm>
#include <cstring>

void PageLines::CountUpTo(Count &count, std::uint64_t pieceOffset, std::string_view piece,
                          std::size_t upTo) {
    const char *at = piece.data();
    const char *const end = at + upTo;
    // Nothing to count: a CR at the end of what was counted stays one whose LF may follow.
    if (at == end) return;
    // Line feeds and carriage returns each found where they are, the next of each kept.
    const char *lineFeed = FindByte(at, end, '\n');
    // Each search result is kept until its break is consumed, so a page without any CR is searched
    // for one only once per call.
    const char *carriageReturn = FindByte(at, end, '\r');
    const auto lineStart = [&](const char *after) {
        count.lineStart = pieceOffset + static_cast<std::uint64_t>(after - piece.data());
    };
    if (count.afterCr && at != end && *at == '\n') {
        // The LF of a CR LF that a piece's edge cut: the line already began after the CR.
        lineStart(at + 1);
        at = at + 1;
        // The kept LF was just consumed; left in place, it would be counted as a second line.
        lineFeed = FindByte(at, end, '\n');
    }
    count.afterCr = false;
    while (at != end) {
        const char *const next = std::min(lineFeed, carriageReturn);
        if (next == end) break;
        ++count.line;
        at = next + 1;
        if (*next == '\r') {
            carriageReturn = FindByte(at, end, '\r');
            if (at == end) {
                // The line is counted now. If the next piece begins with LF, only the line start
                // moves on by one.
                count.afterCr = true;
            } else if (*at == '\n') {
                ++at;
                lineFeed = FindByte(at, end, '\n');
            }
        } else {
            lineFeed = FindByte(at, end, '\n');
        }
        lineStart(at);
    }
}

PagePlace PageLines::PlaceIn(std::string_view piece, std::uint64_t offset) const {
    Count count = count_;
    if (offset > offset_)
        CountUpTo(count, offset_, piece, std::min<std::size_t>(piece.size(), offset - offset_));
    return {.offset = offset, .line = count.line, .column = offset - count.lineStart + 1};
}

void PageLines::Advance(std::string_view piece, std::uint64_t remember) {
    // One pass: up to the place to remember, then on from there.
    std::size_t done = 0;
    // A place exactly at the piece's end belongs to the next piece; outside the range, the earlier
    // remembered place stays.
    if (remember >= offset_ && remember < offset_ + piece.size()) {
        done = static_cast<std::size_t>(remember - offset_);
        CountUpTo(count_, offset_, piece, done);
        remembered_ = {
            .offset = remember, .line = count_.line, .column = remember - count_.lineStart + 1};
    }
    CountUpTo(count_, offset_ + done, piece.substr(done), piece.size() - done);
    offset_ += piece.size();
}

PageOutput::PageOutput(PageBytesTaker take)
    : take_(std::move(take))
    , buffer_(new char[kChunk]) {}

void PageOutput::KeepTail(std::string_view handed) {
    if (handed.size() >= kTail) {
        std::memcpy(tail_.data(), handed.data() + handed.size() - kTail, kTail);
        tailLength_ = kTail;
        return;
    }
    // With 64 bytes kept and 10 handed, the newest 54 move to the front and the 10 follow. The
    // ranges may overlap, hence memmove.
    const std::size_t keep = std::min(tailLength_, kTail - handed.size());
    std::memmove(tail_.data(), tail_.data() + tailLength_ - keep, keep);
    std::memcpy(tail_.data() + keep, handed.data(), handed.size());
    tailLength_ = keep + handed.size();
}

void PageOutput::Flush() {
    if (used_ == 0) return;
    const std::string_view held(buffer_.get(), used_);
    KeepTail(held);
    handedOn_ += used_;
    // Emptied before the call, so if the taker throws, these bytes are not handed on again.
    used_ = 0;
    take_(held);
}

void PageOutput::Copy(std::string_view bytes) {
    if (bytes.size() >= kPassThrough) {
        // Bytes already held come earlier in the page, so they must go first.
        Flush();
        KeepTail(bytes);
        handedOn_ += bytes.size();
        take_(bytes);
        return;
    }
    if (kChunk - used_ < bytes.size()) Flush();
    std::memcpy(buffer_.get() + used_, bytes.data(), bytes.size());
    used_ += bytes.size();
}

std::string_view PageOutput::Tail(std::array<char, kTail> &scratch) const {
    if (used_ >= kTail) return {buffer_.get() + used_ - kTail, kTail};
    // With 10 bytes in the buffer and a full tail, the last 54 older bytes come first.
    const std::size_t old = std::min(tailLength_, kTail - used_);
    std::memcpy(scratch.data(), tail_.data() + tailLength_ - old, old);
    std::memcpy(scratch.data() + old, buffer_.get(), used_);
    return {scratch.data(), old + used_};
}
