#pragma once

#include "cli/stream_io.h"

#include <cstddef>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

// A private copy of the whole input: once read, nothing another program does to the file
// can change it, so the bytes that are checked are the bytes that are converted.
class InputBytes {
public:
    // Room for at most `most` bytes.
    explicit InputBytes(std::size_t most)
        : memory_(most) {}

    std::string_view View() const { return {memory_.Data(), size_}; }
    // The same bytes, for a conversion that makes its result over them.
    std::span<char> Bytes() { return {memory_.Data(), size_}; }

private:
    friend class InputReader;

    Pages memory_;
    std::size_t size_ = 0;
};

// Follows the input as it is read, so that a check can go along with the reads: `read` is
// called with all that was read so far each time more has come (a follower may change bytes it
// was given, such as a conversion making its result over what it checked; the reads go on
// after them), `moving` before the room grows, which may move what was read (a view given
// before is then no longer valid).
struct ReadFollower {
    std::function<void(std::span<char> readSoFar)> read;
    std::function<void()> moving;
};

// The whole content of the named file, or of standard input when there is no name, from
// where its descriptor stands. `name` is how messages show the input ("'notes.txt'",
// "standard input"). A file that grows meanwhile is read on, one that shrinks ends sooner:
// either way what was read is one private copy, which is all the rest sees. Throws Failure
// "no-input" with the system's reason when the input cannot be opened or read, "too-large"
// when it holds more than LargestInput() or more than the system can give.
// Example: ReadInput("notes.txt", "'notes.txt'") -> the file's bytes.
InputBytes ReadInput(const std::optional<std::string> &file, const std::string &name,
                     const ReadFollower &follower = {});
