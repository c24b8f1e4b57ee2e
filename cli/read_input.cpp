#include "cli/read_input.h"

#include "cli/block_sizes.h"
#include "cli/failures.h"

#include <algorithm>

namespace {

// Room for a pipe grows by whole large pages (2 MiB on x86-64), from two of them: the system
// gives large pages only where whole aligned ones fit, and meeting ten thousand small pages
// one by one cost several times the whole read on this machine. A regular file gets its size
// at once.
constexpr std::size_t kLargePage = std::size_t{2} << 20;
constexpr std::size_t kFirstRoom = 2 * kLargePage;

[[noreturn]] void ThrowTooLarge(const std::string &name, const std::string &detail) {
    throw Failure("no-room", name + ": not enough memory to hold the input: " + detail);
}

} // namespace

SystemInput::SystemInput(const std::optional<std::string> &file, const std::string &name)
    : source_(Open(file, name)) {}

InputSource SystemInput::Open(const std::optional<std::string> &file, const std::string &name) {
    try {
        return InputSource(file);
    } catch (const SystemError &error) {
        throw Failure("no-input", "cannot open " + name + ": " + error.what());
    }
}

// The steps of one read, each with the message that tells its failure.
class InputReader {
public:
    InputReader(ByteSource &source, const std::string &name, InputBytes &input)
        : name_(name)
        , source_(source)
        , input_(input) {}

    ReadEnd ReadAll(const ReadFollower &follower) {
        const std::size_t largest = input_.largest_;
        const std::size_t ahead = source_.BytesAhead();
        if (ahead > largest) return ReadEnd::RoomFull;
        // One byte more than a file holds, so that its end is found without growing.
        Reserve(std::min(largest + 1, ahead > 0 ? ahead + 1 : kFirstRoom));
        std::size_t made = 0;
        for (;;) {
            const std::size_t used = input_.size_;
            if (used > largest) return ReadEnd::RoomFull;
            // Half as much again each time: a pipe's input needs its own size, never twice it.
            if (used == input_.memory_.Capacity()) {
                if (follower.moving) follower.moving();
                const std::size_t grown = used + used / 2 + kLargePage - 1;
                Reserve(std::min(largest + 1, grown / kLargePage * kLargePage));
            }
            const std::size_t most = std::min(input_.memory_.Capacity() - used, kReadPieceBytes);
            // The pages a read fills are made a large page ahead of it, so that the first bytes
            // can be checked while the pages for the rest are still to be made.
            for (; made < used + most; made += kLargePage)
                input_.memory_.MakePages(made, made + kLargePage);
            const std::size_t count = Read(input_.memory_.Data() + used, most);
            if (count == 0) return ReadEnd::Whole;
            input_.size_ += count;
            if (follower.read) follower.read(input_.Bytes());
            if (follower.stop && follower.stop()) return ReadEnd::Stopped;
        }
    }

private:
    std::size_t Read(char *into, std::size_t most) {
        try {
            return source_.Read(into, most);
        } catch (const SystemError &error) {
            throw Failure("no-input", "cannot read " + name_ + ": " + error.what());
        }
    }

    // The pages are made a piece ahead of each read (see ReadAll), not all at once, so that
    // the check can start on the first bytes while the system makes the pages for the rest.
    void Reserve(std::size_t capacity) {
        if (!input_.memory_.Reserve(capacity, false))
            ThrowTooLarge(name_, "the system gave no room beyond " + std::to_string(input_.size_) +
                                     " bytes (" + SystemReason() + ")");
    }

    const std::string &name_;
    ByteSource &source_;
    InputBytes &input_;
};

ReadEnd ReadInput(ByteSource &source, const std::string &name, InputBytes &input,
                  const ReadFollower &follower) {
    return InputReader(source, name, input).ReadAll(follower);
}
