#include "cli/stream_io.h"

#include "cli/failures.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr std::size_t kReadBlock = std::size_t{1} << 20;
// Linux moves at most about 2 GiB in one call; asking for less keeps the count well defined.
constexpr std::size_t kLargestCall = std::size_t{1} << 30;

std::string Reason() {
    return std::strerror(errno);
}

std::string ReadAll(int descriptor, const std::string &name) {
    std::string data;
    std::size_t capacity = kReadBlock;
    struct stat status {};
    // A regular file says its size, so one allocation holds it; one spare byte lets the
    // final read see the end without growing the buffer.
    if (fstat(descriptor, &status) == 0 && S_ISREG(status.st_mode) && status.st_size > 0)
        capacity = static_cast<std::size_t>(status.st_size) + 1;
    data.resize(capacity);
    std::size_t used = 0;
    for (;;) {
        if (used == data.size()) data.resize(data.size() * 2);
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

} // namespace

std::string ReadInput(const std::optional<std::string> &file) {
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
