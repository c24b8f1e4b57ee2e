#pragma once

#include <cstddef>
#include <string>

// Builds a text through a buffer on the stack: the loops that produce units write through a
// plain pointer, and the text grows by whole chunks into the room its owner reserved, so it
// is never filled with zeros first and never reallocated when the reservation holds.
//
//     char16_t *write = writer.Room(6);   // at least 6 units may be written from here
//     ...
//     writer.Commit(write);               // the units up to `write` belong to the text
//     ...
//     writer.Flush();                     // before the text is used
class ChunkedWriter {
public:
    static constexpr std::size_t kCapacity = 4096;

    explicit ChunkedWriter(std::u16string &text) : text_(text) {}
    ChunkedWriter(const ChunkedWriter &) = delete;
    ChunkedWriter &operator=(const ChunkedWriter &) = delete;

    // Where the next units go, with room for at least `units` of them (at most kCapacity).
    char16_t *Room(std::size_t units) {
        if (static_cast<std::size_t>(buffer_ + kCapacity - write_) < units) Flush();
        return write_;
    }

    void Commit(char16_t *write) { write_ = write; }

    void Flush() {
        text_.append(buffer_, static_cast<std::size_t>(write_ - buffer_));
        write_ = buffer_;
    }

private:
    std::u16string &text_;
    char16_t buffer_[kCapacity];
    char16_t *write_ = buffer_;
};
