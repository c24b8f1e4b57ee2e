#pragma once

#include <cstddef>
#include <string>

// Builds a text through a buffer on the stack: the loops that produce units write through a
// plain pointer, and the text grows by whole chunks into the room its owner reserved, so it
// is never filled with zeros first and never reallocated when the reservation holds.
//
//     char16_t *write = writer.Room(6);      // at least 6 units may be written from here
//     ...
//     writer.Commit(write);               // the units up to `write` belong to the text
//     ...
//     writer.Flush();                     // before the text is used
template <class Unit>
class ChunkedWriter {
public:
    static constexpr std::size_t kCapacity = 4096;

    explicit ChunkedWriter(std::basic_string<Unit> &text) : text_(text) {}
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
    std::basic_string<Unit> &text_;
    Unit buffer_[kCapacity];
    Unit *write_ = buffer_;
};
