/*
 * Moves bytes between the converter and the system's descriptors. Input from a regular file is
 * mapped into memory where possible, and anything else is read into a growing string; InputBytes
 * owns either form and shows both through View(). Output goes out in as many calls as the system
 * needs, and FinishOutput must come last, since it closes the descriptor.
 */
#include "cli/stream_io.h"

#include "cli/failures.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>

#include <csignal>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr std::size_t kReadBlock = std::size_t{1} << 20;
// Linux moves at most about 2 GiB in one call; asking for less keeps the count well defined.
constexpr std::size_t kLargestCall = std::size_t{1} << 30;

std::string Reason() {
    return std::strerror(errno);
}

// Reads on into `data` from `used` bytes, growing it as needed.
std::string ReadRest(int descriptor, const std::string &name, std::string data, std::size_t used) {
    for (;;) {
        // Room is made before each read, because a read of zero bytes would return 0 and pass for
        // the end of the input. The buffer goes from empty to 1 MiB, then 2 MiB, 4 MiB and so on.
        if (used == data.size()) data.resize(std::max(kReadBlock, data.size() * 2));
        const ssize_t count =
            read(descriptor, data.data() + used, std::min(data.size() - used, kLargestCall));
        if (count == 0) break;
        if (count < 0) {
            if (errno == EINTR) continue;
            throw InputError("cannot read " + name + ": " + Reason());
        }
        used += static_cast<std::size_t>(count);
    }
    data.resize(used);
    return data;
}

// A mapped file that shrinks while it is read takes its pages away, and the system stops the
// program with SIGBUS; it still gets a clear message and the code of an unreadable input.
void OnInputShrunk(int) {
    // A signal handler may only make calls such as write and _exit, so the text is fixed
    // beforehand and nothing is allocated or formatted here.
    static const char message[] =
        "quorvel-convert: the input file shrank while it was being read\n";
    const ssize_t ignored = write(STDERR_FILENO, message, sizeof message - 1);
    static_cast<void>(ignored);
    _exit(66);
}

InputBytes ReadAll(int descriptor, const std::string &name) {
    struct stat status {};
    // Pipes and terminals have no size to map, and mmap refuses a length of 0. A file that reports
    // no size may still give bytes when read.
    if (fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode) || status.st_size <= 0)
        return InputBytes(ReadRest(descriptor, name, std::string(), 0));

    // A regular file is mapped as it stands, from where its descriptor has got to (standard
    // input may have been read from already).
    const off_t offset = lseek(descriptor, 0, SEEK_CUR);
    // An offset past the end would make the length of the view, size minus offset, wrap around.
    if (offset >= 0 && offset <= status.st_size) {
        InputBytes mapped = InputBytes::MapFile(descriptor, static_cast<std::size_t>(status.st_size),
                                                static_cast<std::size_t>(offset));
        if (mapped.IsMapped()) {
            struct sigaction action {};
            action.sa_handler = OnInputShrunk;
            sigaction(SIGBUS, &action, nullptr);
            return mapped;
        }
    }
    // Asking lseek for the position did not move it, so reading starts at the same byte the mapped
    // view would have.
    return InputBytes(ReadRest(descriptor, name, std::string(), 0));
}

} // namespace

// The source is left without a mapping, so that only one destructor unmaps it.
InputBytes::InputBytes(InputBytes &&other) noexcept
    : mapped_(std::exchange(other.mapped_, nullptr)),
      mappedLength_(std::exchange(other.mappedLength_, 0)),
      mappedView_(std::exchange(other.mappedView_, {})), grown_(std::move(other.grown_)) {}

InputBytes::~InputBytes() {
    if (mapped_ != nullptr) munmap(mapped_, mappedLength_);
}

std::string_view InputBytes::View() const {
    // The view of grown_ is made anew at each call, since moving a short string can move its
    // characters.
    return mapped_ != nullptr ? mappedView_ : std::string_view(grown_);
}

InputBytes InputBytes::MapFile(int descriptor, std::size_t size, std::size_t offset) {
    void *const memory = mmap(nullptr, size, PROT_READ, MAP_PRIVATE | MAP_POPULATE, descriptor, 0);
    InputBytes input;
    if (memory == MAP_FAILED) return input;
    input.mapped_ = memory;
    input.mappedLength_ = size;
    // The file is mapped from its first byte, as mmap takes only page-aligned offsets, and the
    // view skips what was already read: size 100 and offset 40 show the last 60 bytes.
    input.mappedView_ = std::string_view(static_cast<const char *>(memory) + offset, size - offset);
    return input;
}

InputBytes ReadInput(const std::optional<std::string> &file) {
    if (!file) return ReadAll(STDIN_FILENO, "standard input");
    const std::string name = "'" + *file + "'";
    const int descriptor = open(file->c_str(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0) throw InputError("cannot open " + name + ": " + Reason());
    // Closes the descriptor on return and on a throw alike; a mapping stays valid after that.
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
            throw OutputError("cannot write to standard output: " + Reason());
        }
        // A call may take only part of the bytes, so the loop goes on with the rest.
        bytes.remove_prefix(static_cast<std::size_t>(count));
    }
}

void FinishOutput(bool wroteAnything) {
    // Closing can report a write error that came late. After EINTR Linux has already released the
    // descriptor, so close is not tried again.
    if (close(STDOUT_FILENO) == 0 || errno == EINTR) return;
    if (errno == EBADF && !wroteAnything) return;
    throw OutputError("cannot finish writing standard output: " + Reason());
}

void WriteToStandardError(std::string_view text) {
    std::string_view rest = text;
    while (!rest.empty()) {
        const ssize_t count = write(STDERR_FILENO, rest.data(), rest.size());
        if (count < 0 && errno == EINTR) continue;
        // A failure ends the attempt silently, as there is nowhere left to report it.
        if (count <= 0) return;
        rest.remove_prefix(static_cast<std::size_t>(count));
    }
}

void WriteDiagnostic(std::string_view line) {
    std::string text = "quorvel-convert: ";
    text += line;
    text += '\n';
    WriteToStandardError(text);
}
