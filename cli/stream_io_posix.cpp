#include "cli/stream_io.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <pthread.h>
#include <utility>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/sendfile.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace {

// Linux moves at most about 2 GiB in one call; asking for less keeps the count well defined.
constexpr std::size_t kLargestCall = std::size_t{1} << 30;

std::size_t PageSize() {
    const long size = sysconf(_SC_PAGESIZE);
    return size > 0 ? static_cast<std::size_t>(size) : 4096;
}

int Descriptor(std::intptr_t handle) {
    return static_cast<int>(handle);
}

// Reads at most `most` bytes, at `offset` or, for a negative one, from where the descriptor
// stands, again after a signal: how many, 0 at the end. Throws SystemError.
std::size_t ReadSome(std::intptr_t handle, char *into, std::size_t most, off_t offset = -1) {
    for (;;) {
        const std::size_t wanted = std::min(most, kLargestCall);
        const ssize_t count = offset < 0 ? read(Descriptor(handle), into, wanted)
                                         : pread(Descriptor(handle), into, wanted, offset);
        if (count >= 0) return static_cast<std::size_t>(count);
        if (errno != EINTR) throw SystemError(SystemReason());
    }
}

// Writes every byte, at `*offset` on when given (which then moves on), else where the
// descriptor stands, retrying short writes. Throws SystemError.
void WriteEvery(int descriptor, const char *bytes, std::size_t count, off_t *offset = nullptr) {
    while (count > 0) {
        const std::size_t wanted = std::min(count, kLargestCall);
        const ssize_t wrote = offset != nullptr ? pwrite(descriptor, bytes, wanted, *offset)
                                                : write(descriptor, bytes, wanted);
        if (wrote < 0) {
            if (errno == EINTR) continue;
            throw SystemError(SystemReason());
        }
        bytes += wrote;
        count -= static_cast<std::size_t>(wrote);
        if (offset != nullptr) *offset += wrote;
    }
}

} // namespace

std::string SystemReason() {
    return std::strerror(errno);
}

std::string OutOfMemoryReason() {
    return std::strerror(ENOMEM);
}

namespace {

// A pipe holds 64 KiB unless asked for more: the program at its other end and this one then
// take turns every 64 KiB, and on a virtual machine each turn costs tens of microseconds. A
// larger pipe, where the system grants one, lets whole megabytes go at each turn.
void WidenPipe(int descriptor) {
#ifdef F_SETPIPE_SZ
    struct stat status {};
    if (fstat(descriptor, &status) != 0 || !S_ISFIFO(status.st_mode)) return;
    constexpr int kPipeBytes = 1 << 20;
    if (fcntl(descriptor, F_GETPIPE_SZ) < kPipeBytes) fcntl(descriptor, F_SETPIPE_SZ, kPipeBytes);
#else
    static_cast<void>(descriptor);
#endif
}

} // namespace

InputSource::InputSource(const std::optional<std::string> &file)
    : handle_(STDIN_FILENO)
    , owned_(file.has_value()) {
    if (file) {
        handle_ = open(file->c_str(), O_RDONLY | O_CLOEXEC);
        if (handle_ < 0) throw SystemError(SystemReason());
    }
    WidenPipe(Descriptor(handle_));
}

InputSource::~InputSource() {
    if (owned_) close(Descriptor(handle_));
}

std::size_t InputSource::BytesAhead() const {
    struct stat status {};
    if (fstat(Descriptor(handle_), &status) != 0 || !S_ISREG(status.st_mode)) return 0;
    const off_t at = lseek(Descriptor(handle_), 0, SEEK_CUR);
    return at >= 0 && at < status.st_size ? static_cast<std::size_t>(status.st_size - at) : 0;
}

std::size_t InputSource::Read(char *into, std::size_t most) {
    return ReadSome(handle_, into, most);
}

Pages::~Pages() {
    if (data_ != nullptr) munmap(data_, capacity_);
}

// Growing moves page tables, not bytes.
bool Pages::Reserve(std::size_t capacity, bool willFill) {
    const std::size_t page = PageSize();
    if (capacity > most_) {
        errno = ENOMEM;
        return false;
    }
    capacity = (capacity + page - 1) / page * page;
    if (capacity <= capacity_) return true;
    void *const memory = data_ == nullptr ? mmap(nullptr, capacity, PROT_READ | PROT_WRITE,
                                                 MAP_PRIVATE | MAP_ANONYMOUS, -1, 0)
                                          : mremap(data_, capacity_, capacity, MREMAP_MAYMOVE);
    if (memory == MAP_FAILED) return false;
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
    return true;
}

void Pages::MakePages(std::size_t from, std::size_t to) const {
#ifdef MADV_POPULATE_WRITE
    const std::size_t page = PageSize();
    from = from / page * page;
    to = std::min(capacity_, (to + page - 1) / page * page);
    if (from < to) madvise(data_ + from, to - from, MADV_POPULATE_WRITE);
#else
    static_cast<void>(from);
    static_cast<void>(to);
#endif
}

namespace {

std::string TemporaryFolder() {
    const char *const folder = std::getenv("TMPDIR");
    return folder != nullptr && *folder != '\0' ? folder : "/tmp";
}

// A file of its own in `folder` that has no name: O_TMPFILE, or where the file system lacks it,
// a named one unlinked at once.
int OpenUnnamed(const std::string &folder) {
#ifdef O_TMPFILE
    const int unnamed = open(folder.c_str(), O_TMPFILE | O_RDWR | O_EXCL | O_CLOEXEC, 0600);
    if (unnamed >= 0 || (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL)) return unnamed;
#endif
    std::string path = folder + "/quorvel-convert-XXXXXX";
    const int named = mkostemp(path.data(), O_CLOEXEC);
    if (named >= 0) unlink(path.c_str());
    return named;
}

} // namespace

TemporaryFile::TemporaryFile()
    : handle_(-1)
    , folder_(TemporaryFolder()) {
    handle_ = OpenUnnamed(folder_);
    if (handle_ < 0) throw SystemError(SystemReason());
}

TemporaryFile::~TemporaryFile() {
    close(Descriptor(handle_));
}

void TemporaryFile::Append(const char *bytes, std::size_t count) {
    auto at = static_cast<off_t>(size_);
    try {
        WriteEvery(Descriptor(handle_), bytes, count, &at);
    } catch (const SystemError &) {
        size_ = static_cast<std::uint64_t>(at);
        throw;
    }
    size_ = static_cast<std::uint64_t>(at);
}

std::size_t TemporaryFile::ReadAt(std::uint64_t offset, char *into, std::size_t most) {
    return ReadSome(handle_, into, most, static_cast<off_t>(offset));
}

std::uint64_t TemporaryFile::FreeBytes() const {
    struct statvfs status {};
    if (fstatvfs(Descriptor(handle_), &status) != 0) return 0;
    return static_cast<std::uint64_t>(status.f_bavail) * status.f_frsize;
}

std::uint64_t TemporaryFile::TotalBytes() const {
    struct statvfs status {};
    if (fstatvfs(Descriptor(handle_), &status) != 0) return 0;
    return static_cast<std::uint64_t>(status.f_blocks) * status.f_frsize;
}

bool SendToStandardOutput(TemporaryFile &file, std::uint64_t size) {
    off_t offset = 0;
    while (static_cast<std::uint64_t>(offset) < size) {
        const std::size_t most = static_cast<std::size_t>(
            std::min<std::uint64_t>(size - static_cast<std::uint64_t>(offset), kLargestCall));
        const ssize_t count = sendfile(STDOUT_FILENO, Descriptor(file.Handle()), &offset, most);
        if (count > 0) continue;
        if (count < 0 && errno == EINTR) continue;
        // Nothing went yet: the system cannot send between these two, so the caller copies.
        if (count < 0 && offset == 0 && (errno == EINVAL || errno == ENOSYS)) return false;
        if (count == 0) {
            errno = EIO;
        }
        throw SystemError(SystemReason());
    }
    return true;
}

void WriteOutput(std::string_view bytes) {
    WriteEvery(STDOUT_FILENO, bytes.data(), bytes.size());
}

void FinishOutput(bool wroteAnything) {
    if (close(STDOUT_FILENO) == 0 || errno == EINTR) return;
    if (errno == EBADF && !wroteAnything) return;
    throw SystemError(SystemReason());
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
    std::signal(SIGXFSZ, SIG_IGN);
    WidenPipe(STDOUT_FILENO);
}

// --- Files converted in place -----------------------------------------------------------------

namespace {

// The named replacement that a signal must not leave behind: its path, for the handler, which
// may only call what is safe in a signal.
char gNamedReplacement[4096] = "";
constexpr int kCleanedSignals[] = {SIGINT, SIGTERM, SIGHUP};

extern "C" void RemoveNamedReplacement(int signal) {
    if (gNamedReplacement[0] != '\0') unlink(gNamedReplacement);
    std::signal(signal, SIG_DFL);
    raise(signal);
}

// SIGINT, SIGTERM and SIGHUP held back for as long as it lives.
class SignalsHeld {
public:
    SignalsHeld() {
        sigset_t held;
        sigemptyset(&held);
        for (const int signal : kCleanedSignals)
            sigaddset(&held, signal);
        pthread_sigmask(SIG_BLOCK, &held, &before_);
    }
    SignalsHeld(const SignalsHeld &) = delete;
    SignalsHeld &operator=(const SignalsHeld &) = delete;
    ~SignalsHeld() { pthread_sigmask(SIG_SETMASK, &before_, nullptr); }

private:
    sigset_t before_{};
};

std::string FolderOf(const std::string &path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
}

} // namespace

FileInPlace::FileInPlace(const std::string &path, bool unnamed)
    : unnamed_(unnamed) {
    // The target of every symbolic link, so that the replacement is made beside it and the
    // link stays a link.
    char *const resolved = realpath(path.c_str(), nullptr);
    if (resolved == nullptr) throw SystemError(SystemReason());
    target_ = resolved;
    std::free(resolved);
    input_ = open(target_.c_str(), O_RDONLY | O_CLOEXEC);
    if (input_ < 0) throw SystemError(SystemReason());
    struct stat status {};
    if (fstat(Descriptor(input_), &status) != 0) throw SystemError(SystemReason());
    regular_ = S_ISREG(status.st_mode);
    folder_ = S_ISDIR(status.st_mode);
    links_ = static_cast<std::uint64_t>(status.st_nlink);
    size_ = static_cast<std::uint64_t>(status.st_size);
    mode_ = status.st_mode & 07777;
    owner_ = status.st_uid;
    group_ = status.st_gid;
}

FileInPlace::~FileInPlace() {
    Abandon();
    if (input_ >= 0) close(Descriptor(input_));
}

void FileInPlace::Abandon() {
    if (replacement_ >= 0) close(Descriptor(replacement_));
    replacement_ = -1;
    if (!replacementPath_.empty()) {
        const SignalsHeld held;
        unlink(replacementPath_.c_str());
        gNamedReplacement[0] = '\0';
        replacementPath_.clear();
    }
}

std::size_t FileInPlace::Read(char *into, std::size_t most) {
    return ReadSome(input_, into, most);
}

void FileInPlace::Append(const char *bytes, std::size_t count) {
    if (replacement_ < 0) {
        const std::string folder = FolderOf(target_);
#ifdef O_TMPFILE
        if (unnamed_) replacement_ = open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
#endif
        if (replacement_ < 0) {
            std::string path = target_ + ".quorvel-XXXXXX";
            if (path.size() >= sizeof gNamedReplacement) throw SystemError("File name too long");
            const SignalsHeld held;
            replacement_ = mkostemp(path.data(), O_CLOEXEC);
            if (replacement_ < 0) throw SystemError(SystemReason());
            replacementPath_ = path;
            std::memcpy(gNamedReplacement, path.c_str(), path.size() + 1);
            for (const int signal : kCleanedSignals)
                std::signal(signal, RemoveNamedReplacement);
        }
    }
    WriteEvery(Descriptor(replacement_), bytes, count);
}

std::size_t FileInPlace::ReadReplacement(std::uint64_t offset, char *into, std::size_t most) {
    if (replacement_ < 0) return 0;
    return ReadSome(replacement_, into, most, static_cast<off_t>(offset));
}

void FileInPlace::Commit() {
    // An empty result still replaces the file.
    if (replacement_ < 0) Append("", 0);
    const int descriptor = Descriptor(replacement_);
    // Owner and group first, since changing them may clear set-user-ID bits the mode sets.
    if (fchown(descriptor, owner_, group_) != 0 && errno != EPERM)
        throw SystemError(SystemReason());
    if (fchmod(descriptor, static_cast<mode_t>(mode_)) != 0) throw SystemError(SystemReason());
    if (fsync(descriptor) != 0) throw SystemError(SystemReason());
    const SignalsHeld held;
    if (replacementPath_.empty()) {
        // Linked in under a name of its own, then renamed over the target at once.
        std::string path = target_ + ".quorvel-" + std::to_string(getpid());
        const std::string link = "/proc/self/fd/" + std::to_string(descriptor);
        if (linkat(AT_FDCWD, link.c_str(), AT_FDCWD, path.c_str(), AT_SYMLINK_FOLLOW) != 0)
            throw SystemError(SystemReason());
        replacementPath_ = path;
    }
    if (rename(replacementPath_.c_str(), target_.c_str()) != 0) throw SystemError(SystemReason());
    replacementPath_.clear();
    gNamedReplacement[0] = '\0';
    // The rename itself reaches the disk with its folder.
    const int folder = open(FolderOf(target_).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder >= 0) {
        fsync(folder);
        close(folder);
    }
    close(descriptor);
    replacement_ = -1;
}
