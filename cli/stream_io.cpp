#include "cli/stream_io.h"

#include "cli/failures.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <new>
#include <utility>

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

InputBytes ReadAll(int descriptor, const std::string &name) {
    struct stat status {};
    if (fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode) || status.st_size <= 0)
        return InputBytes(ReadRest(descriptor, name, std::string(), 0));

    // A regular file says its size, so one mapping holds it; one spare byte lets the final
    // read see the end. A file that grows meanwhile is read on into a string.
    InputBytes input = InputBytes::Mapped(static_cast<std::size_t>(status.st_size) + 1);
    std::size_t used = 0;
    while (used < input.MappedCapacity()) {
        const ssize_t count = read(descriptor, input.MappedData() + used,
                                   std::min(input.MappedCapacity() - used, kLargestCall));
        if (count == 0) {
            input.SetMappedSize(used);
            return input;
        }
        if (count < 0) {
            if (errno == EINTR) continue;
            throw InputError("cannot read " + name + ": " + Reason());
        }
        used += static_cast<std::size_t>(count);
    }
    return InputBytes(ReadRest(descriptor, name, std::string(input.MappedData(), used), used));
}

} // namespace

InputBytes::InputBytes(InputBytes &&other) noexcept
    : mapped_(std::exchange(other.mapped_, nullptr)), capacity_(std::exchange(other.capacity_, 0)),
      size_(std::exchange(other.size_, 0)), grown_(std::move(other.grown_)) {}

InputBytes::~InputBytes() {
    if (mapped_ != nullptr) munmap(mapped_, capacity_);
}

std::string_view InputBytes::View() const {
    return mapped_ != nullptr ? std::string_view(mapped_, size_) : std::string_view(grown_);
}

InputBytes InputBytes::Mapped(std::size_t capacity) {
    void *const memory = mmap(nullptr, capacity, PROT_READ | PROT_WRITE,
                              MAP_PRIVATE | MAP_ANONYMOUS | MAP_POPULATE, -1, 0);
    if (memory == MAP_FAILED) throw std::bad_alloc();
    InputBytes input;
    input.mapped_ = static_cast<char *>(memory);
    input.capacity_ = capacity;
    return input;
}

InputBytes ReadInput(const std::optional<std::string> &file) {
    if (!file) return ReadAll(STDIN_FILENO, "standard input");
    const std::string name = "'" + *file + "'";
    const int descriptor = open(file->c_str(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0) throw InputError("cannot open " + name + ": " + Reason());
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
        bytes.remove_prefix(static_cast<std::size_t>(count));
    }
}

void FinishOutput(bool wroteAnything) {
    if (close(STDOUT_FILENO) == 0 || errno == EINTR) return;
    if (errno == EBADF && !wroteAnything) return;
    throw OutputError("cannot finish writing standard output: " + Reason());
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

void WriteDiagnostic(std::string_view line) {
    std::string text = "quorvel-convert: ";
    text += line;
    text += '\n';
    WriteToStandardError(text);
}
