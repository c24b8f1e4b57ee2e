#include "cli/stream_io.h"

#include "cli/failures.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <utility>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A pipe's first bytes go into this much room; a regular file gets its size at once.
constexpr std::size_t kFirstRoom = std::size_t{1} << 20;
// Linux moves at most about 2 GiB in one call; asking for less keeps the count well defined.
constexpr std::size_t kLargestCall = std::size_t{1} << 30;

std::string Reason() {
    return std::strerror(errno);
}

[[noreturn]] void ThrowTooLarge(const std::string &name, const std::string &detail) {
    throw Failure("too-large", name + ": too large to hold in memory: " + detail);
}

std::size_t PageSize() {
    const long size = sysconf(_SC_PAGESIZE);
    return size > 0 ? static_cast<std::size_t>(size) : 4096;
}

// The bytes a regular file holds from the descriptor's position on; 0 for anything else, or
// when the system cannot tell.
std::size_t BytesAhead(int descriptor) {
    struct stat status {};
    if (fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode)) return 0;
    const off_t at = lseek(descriptor, 0, SEEK_CUR);
    return at >= 0 && at < status.st_size ? static_cast<std::size_t>(status.st_size - at) : 0;
}

// Reads until the end of the input. A file that grows meanwhile is read on, one that shrinks
// ends sooner: either way what was read is one private copy, which is all the rest sees.
InputBytes ReadAll(int descriptor, const std::string &name) {
    const std::size_t largest = LargestInput();
    const std::size_t ahead = BytesAhead(descriptor);
    if (ahead > largest)
        ThrowTooLarge(name, std::to_string(ahead) + " bytes, more than the " +
                                std::to_string(largest) + " that half of this machine's memory holds");
    InputBytes input;
    // One byte more than the file holds, so that its end is found without growing.
    if (ahead > 0)
        input.Reserve(ahead + 1, name, true);
    else
        input.Reserve(kFirstRoom, name);
    for (;;) {
        const std::size_t used = input.View().size();
        if (used > largest)
            ThrowTooLarge(name, "more than the " + std::to_string(largest) +
                                    " bytes that half of this machine's memory holds");
        // Half as much again each time: a pipe's input needs its own size, never twice it.
        if (used == input.Capacity())
            input.Reserve(std::min(largest + 1, used + used / 2), name);
        const ssize_t count =
            read(descriptor, input.End(), std::min(input.Capacity() - used, kLargestCall));
        if (count == 0) break;
        if (count < 0) {
            if (errno == EINTR) continue;
            throw Failure("no-input", "cannot read " + name + ": " + Reason());
        }
        input.Grow(static_cast<std::size_t>(count));
    }
    return input;
}

} // namespace

InputBytes::InputBytes(InputBytes &&other) noexcept
    : data_(std::exchange(other.data_, nullptr)), size_(std::exchange(other.size_, 0)),
      capacity_(std::exchange(other.capacity_, 0)) {}

InputBytes::~InputBytes() {
    if (data_ != nullptr) munmap(data_, capacity_);
}

// Pages of their own rather than the heap: growing moves page tables, not bytes, and
// nothing is zeroed or copied ahead of the reads that fill it.
void InputBytes::Reserve(std::size_t capacity, const std::string &name, bool willFill) {
    const std::size_t page = PageSize();
    capacity = (capacity + page - 1) / page * page;
    if (capacity <= capacity_) return;
    void *const memory = data_ == nullptr ? mmap(nullptr, capacity, PROT_READ | PROT_WRITE,
                                                 MAP_PRIVATE | MAP_ANONYMOUS, -1, 0)
                                          : mremap(data_, capacity_, capacity, MREMAP_MAYMOVE);
    if (memory == MAP_FAILED)
        ThrowTooLarge(name, "the system gave no room beyond " + std::to_string(size_) +
                                " bytes (" + Reason() + ")");
    if (data_ == nullptr) {
        // Large pages, where the system offers them, and all pages made at once when they
        // will all be filled: meeting ten thousand small pages one by one as the reads fill
        // them costs several times the copy itself. Either is only advice; the pages come
        // one by one without it.
        madvise(memory, capacity, MADV_HUGEPAGE);
#ifdef MADV_POPULATE_WRITE
        if (willFill) madvise(memory, capacity, MADV_POPULATE_WRITE);
#else
        static_cast<void>(willFill);
#endif
    }
    data_ = static_cast<char *>(memory);
    capacity_ = capacity;
}

std::size_t LargestInput() {
    const long pages = sysconf(_SC_PHYS_PAGES);
    if (pages <= 0) return std::size_t{1} << 30;
    return static_cast<std::size_t>(pages) / 2 * PageSize();
}

InputBytes ReadInput(const std::optional<std::string> &file, const std::string &name) {
    if (!file) return ReadAll(STDIN_FILENO, name);
    const int descriptor = open(file->c_str(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0) throw Failure("no-input", "cannot open " + name + ": " + Reason());
    struct Closer {
        int descriptor;
        ~Closer() { close(descriptor); }
    } closer{descriptor};
    return ReadAll(descriptor, name);
}

void WriteOutput(std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t count =
            write(STDOUT_FILENO, bytes.data(), std::min(bytes.size(), kLargestCall));
        if (count < 0) {
            if (errno == EINTR) continue;
            throw Failure("no-output", "cannot write to standard output: " + Reason());
        }
        bytes.remove_prefix(static_cast<std::size_t>(count));
    }
}

void FinishOutput(bool wroteAnything) {
    if (close(STDOUT_FILENO) == 0 || errno == EINTR) return;
    if (errno == EBADF && !wroteAnything) return;
    throw Failure("no-output", "cannot finish writing standard output: " + Reason());
}

void WriteToStandardError(std::string_view text) {
    std::string_view rest = text;
    while (!rest.empty()) {
        const ssize_t count = write(STDERR_FILENO, rest.data(), rest.size());
        if (count < 0 && errno == EINTR) continue;
        if (count <= 0) return;
        rest.remove_prefix(static_cast<std::size_t>(count));
    }
}

std::vector<std::string> CommandLineWords(int argc, char *argv[]) {
    if (argc <= 1) return {};
    return std::vector<std::string>(argv + 1, argv + argc);
}

void PrepareStandardStreams() {
    // A parent that ignores SIGPIPE would otherwise turn an early reader's exit into an error.
    std::signal(SIGPIPE, SIG_DFL);
}
