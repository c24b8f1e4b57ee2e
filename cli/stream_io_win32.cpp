#include "cli/stream_io.h"

#include "cli/failures.h"
#include "convert/utf.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include <windows.h>

#include <shellapi.h>

namespace {

// A pipe's first bytes go into this much room; a regular file gets its size at once.
constexpr std::size_t kFirstRoom = std::size_t{1} << 20;
// ReadFile and WriteFile count in 32 bits; asking for at most 1 GiB keeps every count exact.
constexpr std::size_t kLargestCall = std::size_t{1} << 30;

// The system's own words for `error`, in UTF-8, without the closing line break.
// Example: ERROR_FILE_NOT_FOUND -> "The system cannot find the file specified."
std::string Reason(DWORD error) {
    wchar_t *text = nullptr;
    const DWORD length = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, error, 0, reinterpret_cast<wchar_t *>(&text), 0, nullptr);
    if (length == 0 || text == nullptr) return "Windows error " + std::to_string(error);
    std::u16string message(text, text + length);
    LocalFree(text);
    while (!message.empty() &&
           (message.back() == u'\n' || message.back() == u'\r' || message.back() == u' '))
        message.pop_back();
    return ToUtf8Lossy(message);
}

std::string LastReason() {
    return Reason(GetLastError());
}

[[noreturn]] void ThrowTooLarge(const std::string &name, const std::string &detail) {
    throw Failure("too-large", name + ": too large to hold in memory: " + detail);
}

HANDLE StandardHandle(DWORD which) {
    const HANDLE handle = GetStdHandle(which);
    return handle == INVALID_HANDLE_VALUE ? nullptr : handle;
}

// The bytes a regular file holds from the handle's position on; 0 for anything else (a pipe,
// a console), or when the system cannot tell.
std::size_t BytesAhead(HANDLE handle) {
    LARGE_INTEGER size{};
    LARGE_INTEGER at{};
    if (GetFileType(handle) != FILE_TYPE_DISK || !GetFileSizeEx(handle, &size) ||
        !SetFilePointerEx(handle, LARGE_INTEGER{}, &at, FILE_CURRENT) ||
        at.QuadPart >= size.QuadPart)
        return 0;
    return static_cast<std::size_t>(size.QuadPart - at.QuadPart);
}

// Reads until the end of the input, from where the handle stands. A file that grows
// meanwhile is read on, one that shrinks ends sooner: either way what was read is one
// private copy, which is all the rest sees.
InputBytes ReadAll(HANDLE handle, const std::string &name) {
    const std::size_t largest = LargestInput();
    const std::size_t ahead = BytesAhead(handle);
    if (ahead > largest)
        ThrowTooLarge(name, std::to_string(ahead) + " bytes, more than the " +
                                std::to_string(largest) +
                                " that half of this machine's memory holds");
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
        if (used == input.Capacity()) input.Reserve(std::min(largest + 1, used + used / 2), name);
        DWORD count = 0;
        const auto wanted = static_cast<DWORD>(std::min(input.Capacity() - used, kLargestCall));
        if (!ReadFile(handle, input.End(), wanted, &count, nullptr)) {
            const DWORD error = GetLastError();
            // The writing end of a pipe was closed: that is how a pipe ends.
            if (error == ERROR_BROKEN_PIPE) break;
            throw Failure("no-input", "cannot read " + name + ": " + Reason(error));
        }
        if (count == 0) break;
        input.Grow(count);
    }
    return input;
}

std::wstring ToWide(const std::string &utf8) {
    std::u16string text;
    // The words came from the UTF-16 command line, so they convert back; a lone surrogate
    // there became U+FFFD and so names no file.
    ToUtf16Strict(utf8, text);
    return std::wstring(text.begin(), text.end());
}

class Handle {
public:
    explicit Handle(HANDLE handle)
        : handle_(handle) {}
    Handle(const Handle &) = delete;
    Handle &operator=(const Handle &) = delete;
    ~Handle() { CloseHandle(handle_); }
    HANDLE Get() const { return handle_; }

private:
    HANDLE handle_;
};

} // namespace

InputBytes::InputBytes(InputBytes &&other) noexcept
    : data_(std::exchange(other.data_, nullptr))
    , size_(std::exchange(other.size_, 0))
    , capacity_(std::exchange(other.capacity_, 0)) {}

InputBytes::~InputBytes() {
    if (data_ != nullptr) VirtualFree(data_, 0, MEM_RELEASE);
}

// Pages of their own rather than the heap, committed at once: a large heap block is mapped
// and zeroed page by page anyway. Growing moves what was read into the larger room.
void InputBytes::Reserve(std::size_t capacity, const std::string &name, bool) {
    if (capacity <= capacity_) return;
    void *const memory = VirtualAlloc(nullptr, capacity, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE);
    if (memory == nullptr)
        ThrowTooLarge(name, "the system gave no room beyond " + std::to_string(size_) + " bytes (" +
                                LastReason() + ")");
    if (data_ != nullptr) {
        std::memcpy(memory, data_, size_);
        VirtualFree(data_, 0, MEM_RELEASE);
    }
    data_ = static_cast<char *>(memory);
    capacity_ = capacity;
}

std::size_t LargestInput() {
    MEMORYSTATUSEX status{};
    status.dwLength = sizeof status;
    if (!GlobalMemoryStatusEx(&status) || status.ullTotalPhys == 0) return std::size_t{1} << 30;
    return static_cast<std::size_t>(status.ullTotalPhys / 2);
}

InputBytes ReadInput(const std::optional<std::string> &file, const std::string &name) {
    if (!file) return ReadAll(StandardHandle(STD_INPUT_HANDLE), name);
    // Others may go on reading, writing, renaming or deleting the file meanwhile, as on
    // Linux. Backup semantics let a folder open too, so that it gets the same message as on
    // Linux rather than "access denied".
    const HANDLE opened = CreateFileW(
        ToWide(*file).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
        nullptr, OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN | FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (opened == INVALID_HANDLE_VALUE)
        throw Failure("no-input", "cannot open " + name + ": " + LastReason());
    const Handle handle(opened);
    BY_HANDLE_FILE_INFORMATION information{};
    if (GetFileInformationByHandle(handle.Get(), &information) &&
        (information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
        throw Failure("no-input", "cannot read " + name + ": Is a directory");
    return ReadAll(handle.Get(), name);
}

void WriteOutput(std::string_view bytes) {
    if (bytes.empty()) return;
    const HANDLE handle = StandardHandle(STD_OUTPUT_HANDLE);
    // A parent may start this program without any standard output.
    if (handle == nullptr)
        throw Failure("no-output", "cannot write to standard output: " + Reason(ERROR_INVALID_HANDLE));
    while (!bytes.empty()) {
        DWORD count = 0;
        const auto wanted = static_cast<DWORD>(std::min(bytes.size(), kLargestCall));
        // A reader that left early (ERROR_NO_DATA) is a failed write too: Windows has no
        // signal that would end the program quietly, as SIGPIPE does on Linux.
        if (!WriteFile(handle, bytes.data(), wanted, &count, nullptr))
            throw Failure("no-output", "cannot write to standard output: " + LastReason());
        bytes.remove_prefix(count);
    }
}

// WriteFile hands every byte to the system before it returns, so nothing is left to flush or
// to fail at the end.
void FinishOutput(bool) {}

void WriteToStandardError(std::string_view text) {
    const HANDLE handle = StandardHandle(STD_ERROR_HANDLE);
    if (handle == nullptr) return;
    // A console shows UTF-16 as it is; bytes it would read in its own code page.
    DWORD mode = 0;
    std::u16string wide;
    if (GetConsoleMode(handle, &mode) && ToUtf16Strict(text, wide) == kAllConverted) {
        DWORD written = 0;
        WriteConsoleW(handle, wide.data(), static_cast<DWORD>(wide.size()), &written, nullptr);
        return;
    }
    std::string_view rest = text;
    while (!rest.empty()) {
        DWORD count = 0;
        if (!WriteFile(handle, rest.data(), static_cast<DWORD>(rest.size()), &count, nullptr) ||
            count == 0)
            return;
        rest.remove_prefix(count);
    }
}

std::vector<std::string> CommandLineWords(int, char *[]) {
    int count = 0;
    wchar_t **const words = CommandLineToArgvW(GetCommandLineW(), &count);
    if (words == nullptr) return {};
    std::vector<std::string> result;
    for (int index = 1; index < count; ++index) {
        const std::wstring_view word = words[index];
        result.push_back(ToUtf8Lossy(std::u16string(word.begin(), word.end())));
    }
    LocalFree(words);
    return result;
}

void PrepareStandardStreams() {
    // A program of the command line reports its failures there: no dialog box for a drive
    // without a disk or a file that cannot be opened.
    SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
}
