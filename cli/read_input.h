#pragma once

#include "cli/stream_io.h"

#include <cstddef>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

// Where the bytes of an input come from: the system's input (SystemInput below), or a source
// of a test's own, which may fail where the test wants.
class ByteSource {
public:
    virtual ~ByteSource() = default;

    // The bytes known to lie ahead (a regular file's size from where it stands); 0 when
    // nothing is known (a pipe, a terminal, a device).
    virtual std::size_t BytesAhead() const = 0;

    // Reads at most `most` bytes into `into`, waiting until some have come: how many, 0 at the
    // end. Throws SystemError with the system's reason when they cannot be read.
    virtual std::size_t Read(char *into, std::size_t most) = 0;
};

// The named file, or standard input when there is no name, from where its descriptor stands.
// `name` is how messages show it ("'notes.txt'", "standard input"). Throws Failure "no-input"
// with the system's reason when the file cannot be opened.
class SystemInput final : public ByteSource {
public:
    SystemInput(const std::optional<std::string> &file, const std::string &name);

    std::size_t BytesAhead() const override { return source_.BytesAhead(); }
    std::size_t Read(char *into, std::size_t most) override { return source_.Read(into, most); }

private:
    static InputSource Open(const std::optional<std::string> &file, const std::string &name);

    InputSource source_;
};

// A private copy of the whole input: once read, nothing another program does to the file
// can change it, so the bytes that are checked are the bytes that are converted.
//
// The room is made before the read and outlives it: whatever follows the read on another
// thread (threads.h, BesideRead) is given the room and ends before it goes, so that a read
// that fails part way never takes memory away from under it.
class InputBytes {
public:
    // Room for an input of at most `largest` bytes, none of it made yet.
    explicit InputBytes(std::size_t largest)
        : largest_(largest)
        , memory_(largest + 1) {}
    InputBytes(const InputBytes &) = delete;
    InputBytes &operator=(const InputBytes &) = delete;

    std::string_view View() const { return {memory_.Data(), size_}; }
    // The same bytes, for a conversion that makes its result over them.
    std::span<char> Bytes() { return {memory_.Data(), size_}; }

private:
    friend class InputReader;

    const std::size_t largest_;
    // One byte more than the largest input, so that the end of one that large is found
    // without growing.
    Pages memory_;
    std::size_t size_ = 0;
};

// Follows the input as it is read, so that a check can go along with the reads: `read` is
// called with all that was read so far each time more has come (a follower may change bytes it
// was given, such as a conversion making its result over what it checked; the reads go on
// after them), `moving` before the room grows, which may move what was read (a view given
// before is then no longer valid).
// `stop`, asked after each read, ends the read early (a check that has failed).
struct ReadFollower {
    std::function<void(std::span<char> readSoFar)> read;
    std::function<void()> moving;
    std::function<bool()> stop;
};

// How a read into the room ended: at the end of the input; early, as the follower asked; or
// with the room full and more, maybe, to come.
enum class ReadEnd { Whole, Stopped, RoomFull };

// Reads `source` into `input`'s room, to its end or until the room is full. `name` is how
// messages show the input. A file that grows meanwhile is read on, one that shrinks ends
// sooner: either way what was read is one private copy, which is all the rest sees. Throws
// Failure "no-input" with the system's reason when the input cannot be read, "no-room" when
// the system cannot give the room; the bytes read so far stay in the room.
// Example: SystemInput source("notes.txt", "'notes.txt'"); ReadInput(source, "'notes.txt'",
// input) -> ReadEnd::Whole, and input holds the file's bytes.
ReadEnd ReadInput(ByteSource &source, const std::string &name, InputBytes &input,
                  const ReadFollower &follower = {});
