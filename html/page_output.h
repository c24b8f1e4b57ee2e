#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>

// Takes a rewritten page one piece at a time, in order; a piece views memory that is reused as
// soon as the taker returns.
using PageBytesTaker = std::function<void(std::string_view piece)>;

// A place in a page as compilers give one: the byte offset from 0, the line from 1 (a line
// ends at LF, at CR LF and at a CR alone, as HTML and gcc count them) and the column from 1,
// counted in bytes. Example: "a\r\nb" -> the "b" is offset 3, line 2, column 1.
struct PagePlace {
    std::uint64_t offset = 0;
    std::uint64_t line = 1;
    std::uint64_t column = 1;

    bool operator==(const PagePlace &) const = default;
};

// Counts the lines of a page as its pieces go by, so that a place can be named without
// keeping the page: one pass that jumps from line break to line break.
class PageLines {
public:
    // The place of `offset`, which lies in `piece` (the bytes right after those passed over),
    // or before it but not before the line that was current at the piece's start.
    PagePlace PlaceIn(std::string_view piece, std::uint64_t offset) const;
    // Passes over the next piece, keeping the place of `remember` when it lies in the piece.
    void Advance(std::string_view piece, std::uint64_t remember);
    const PagePlace &Remembered() const { return remembered_; }
    // The bytes passed over so far.
    std::uint64_t Offset() const { return offset_; }

private:
    struct Count {
        std::uint64_t line = 1;
        std::uint64_t lineStart = 0;
        bool afterCr = false;
    };
    static void CountUpTo(Count &count, std::uint64_t pieceOffset, std::string_view piece,
                          std::size_t upTo);

    std::uint64_t offset_ = 0;
    Count count_;
    PagePlace remembered_;
};

// The rewritten page on its way out: a room of its own that fills and goes to the taker in
// chunks of kChunk bytes; a long run copied as it stands goes to the taker directly. The last
// kTail bytes written are kept, for the rewriters that look back at what they wrote.
class PageOutput {
public:
    static constexpr std::size_t kChunk = std::size_t{64} << 10;
    static constexpr std::size_t kPassThrough = std::size_t{16} << 10;
    static constexpr std::size_t kTail = 64;

    explicit PageOutput(PageBytesTaker take);

    // Where at least `bytes` (at most kChunk / 2) may be written, then Commit(end).
    char *Room(std::size_t bytes) {
        if (kChunk - used_ < bytes) Flush();
        return buffer_.get() + used_;
    }
    void Commit(char *end) { used_ = static_cast<std::size_t>(end - buffer_.get()); }
    void Copy(std::string_view bytes);
    // A few bytes, such as one character.
    void Append(const char *bytes, std::size_t length) {
        char *write = Room(length);
        for (std::size_t i = 0; i < length; ++i)
            write[i] = bytes[i];
        Commit(write + length);
    }
    // Hands on whatever is held.
    void Flush();

    std::uint64_t Written() const { return handedOn_ + used_; }
    // The last bytes written, at most kTail, the oldest first; `scratch` may hold them.
    std::string_view Tail(std::array<char, kTail> &scratch) const;

private:
    void KeepTail(std::string_view handed);

    PageBytesTaker take_;
    std::unique_ptr<char[]> buffer_;
    std::size_t used_ = 0;
    std::uint64_t handedOn_ = 0;
    std::array<char, kTail> tail_ = {};
    std::size_t tailLength_ = 0;
};
