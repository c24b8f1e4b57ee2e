#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

// Builds a text through a buffer on the stack: the loops that produce units write through a
// plain pointer, and the text grows by whole chunks into the room its owner reserved, so it
// is never filled with zeros first and never reallocated when the reservation holds.
//
//     char16_t *write = writer.Room(6);      // at least 6 units may be written from here
//     ...
//     writer.Commit(write);               // the units up to `write` belong to the text
//     ...
//     writer.Flush();                     // before the text is used
//
// `Text` is where the chunks go: a std::basic_string, or anything else with the same
// `append(const Unit *, std::size_t)`, such as PieceTaker below.
template <class Unit, class Text = std::basic_string<Unit>> class ChunkedWriter {
public:
    static constexpr std::size_t kCapacity = 4096;

    explicit ChunkedWriter(Text &text)
        : text_(text) {}
    ChunkedWriter(const ChunkedWriter &) = delete;
    ChunkedWriter &operator=(const ChunkedWriter &) = delete;

    // Where the next units go, with room for at least `units` of them (at most kCapacity).
    Unit *Room(std::size_t units) {
        if (static_cast<std::size_t>(buffer_ + kCapacity - write_) < units) Flush();
        return write_;
    }

    void Commit(Unit *write) { write_ = write; }

    void Flush() {
        text_.append(buffer_, static_cast<std::size_t>(write_ - buffer_));
        write_ = buffer_;
    }

private:
    Text &text_;
    Unit buffer_[kCapacity];
    Unit *write_ = buffer_;
};

template <class Unit> ChunkedWriter(std::basic_string<Unit> &) -> ChunkedWriter<Unit>;

// Hands each chunk on to a function instead of keeping it: a result that is passed on as it
// is made never needs room for the whole of it. Empty chunks are not passed on.
template <class Unit> class PieceTaker {
public:
    explicit PieceTaker(const std::function<void(std::basic_string_view<Unit>)> &take)
        : take_(take) {}

    void append(const Unit *units, std::size_t count) {
        if (count != 0) take_(std::basic_string_view<Unit>(units, count));
    }

private:
    const std::function<void(std::basic_string_view<Unit>)> &take_;
};

// Writes straight into room that its owner made large enough for the whole result: the
// same interface as ChunkedWriter, with nothing to copy.
template <class Unit> class DirectWriter {
public:
    explicit DirectWriter(Unit *out)
        : write_(out) {}

    Unit *Room(std::size_t) const { return write_; }
    void Commit(Unit *write) { write_ = write; }
    void Flush() const {}
    Unit *End() const { return write_; }

private:
    Unit *write_;
};
