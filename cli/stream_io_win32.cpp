#include "cli/stream_io.h"

#include "cli/failures.h"
#include "convert/utf.h"

#include <algorithm>
#include <utility>

#include <windows.h>

namespace {

constexpr std::size_t kReadBlock = std::size_t{1} << 20;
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
    while (!message.empty() && (message.back() == u'\n' || message.back() == u'\r' ||
                                message.back() == u' '))
        message.pop_back();
    return ToUtf8Lossy(message);
}

std::string LastReason() {
    return Reason(GetLastError());
}

HANDLE StandardHandle(DWORD which) {
    const HANDLE handle = GetStdHandle(which);
    return handle == INVALID_HANDLE_VALUE ? nullptr : handle;
}

// Reads from where the handle stands to its end. A regular file's remaining size is known, so
// its bytes usually arrive in one buffer of the right size; pipes and consoles grow it.
std::string ReadRest(HANDLE handle, const std::string &name) {
    std::size_t expected = 0;
    LARGE_INTEGER size{};
    LARGE_INTEGER position{};
    if (GetFileType(handle) == FILE_TYPE_DISK && GetFileSizeEx(handle, &size) &&
        SetFilePointerEx(handle, LARGE_INTEGER{}, &position, FILE_CURRENT) &&
        size.QuadPart > position.QuadPart)
        expected = static_cast<std::size_t>(size.QuadPart - position.QuadPart);

    // One byte past the expected size, so that the read which finds the end needs no growth.
    std::string data(expected + 1, '\0');
    std::size_t used = 0;
    for (;;) {
        if (used == data.size()) data.resize(std::max(kReadBlock, data.size() * 2));
        DWORD count = 0;
        const DWORD wanted = static_cast<DWORD>(std::min(data.size() - used, kLargestCall));
        if (!ReadFile(handle, data.data() + used, wanted, &count, nullptr)) {
            const DWORD error = GetLastError();
            // The writing end of a pipe was closed: that is the end of the input.
            if (error == ERROR_BROKEN_PIPE) break;
            throw InputError("cannot read " + name + ": " + Reason(error));
        }
        if (count == 0) break;
        used += count;
    }
    data.resize(used);
    return data;
}

std::wstring WideName(const std::string &file) {
    std::u16string name;
    // The name came from UTF-16 arguments, so it converts back unless it held a lone
    // surrogate; that name was already replaced and names no file.
    ToUtf16Strict(file, name);
    return std::wstring(name.begin(), name.end());
}

class Handle {
public:
    explicit Handle(HANDLE handle) : handle_(handle) {}
    Handle(const Handle &) = delete;
    Handle &operator=(const Handle &) = delete;
    ~Handle() { CloseHandle(handle_); }
    HANDLE Get() const { return handle_; }

private:
    HANDLE handle_;
};

void WriteAll(HANDLE handle, std::string_view bytes) {
    // A parent may start this program without any standard output.
    if (handle == nullptr)
        throw OutputError("cannot write to standard output: " + Reason(ERROR_INVALID_HANDLE));
    while (!bytes.empty()) {
        DWORD count = 0;
        const DWORD wanted = static_cast<DWORD>(std::min(bytes.size(), kLargestCall));
        if (!WriteFile(handle, bytes.data(), wanted, &count, nullptr))
            throw OutputError("cannot write to standard output: " + LastReason());
        bytes.remove_prefix(count);
    }
}

} // namespace

InputBytes::InputBytes(InputBytes &&other) noexcept
    : mapped_(std::exchange(other.mapped_, nullptr)),
      mappedLength_(std::exchange(other.mappedLength_, 0)),
      mappedView_(std::exchange(other.mappedView_, {})), grown_(std::move(other.grown_)) {}

// Windows input is always read into memory; nothing is ever mapped.
InputBytes::~InputBytes() = default;

std::string_view InputBytes::View() const {
    return grown_;
}

InputBytes ReadInput(const std::optional<std::string> &file) {
    if (!file) return InputBytes(ReadRest(StandardHandle(STD_INPUT_HANDLE), "standard input"));
    const std::string name = "'" + *file + "'";
    // Others may go on reading, writing or renaming the file meanwhile, as on Linux. Backup
    // semantics let a folder open too, so that it gets the same message as on Linux rather
    // than "access denied".
    const HANDLE opened = CreateFileW(WideName(*file).c_str(), GENERIC_READ,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, OPEN_EXISTING,
                                      FILE_FLAG_SEQUENTIAL_SCAN | FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (opened == INVALID_HANDLE_VALUE) throw InputError("cannot open " + name + ": " + LastReason());
    const Handle handle(opened);
    BY_HANDLE_FILE_INFORMATION information{};
    if (GetFileInformationByHandle(handle.Get(), &information) &&
        (information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
        throw InputError("cannot read " + name + ": Is a directory");
    return InputBytes(ReadRest(handle.Get(), name));
}

void WriteOutput(std::string_view bytes) {
    if (!bytes.empty()) WriteAll(StandardHandle(STD_OUTPUT_HANDLE), bytes);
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

void WriteDiagnostic(std::string_view line) {
    std::string text = "quorvel-convert: ";
    text += line;
    text += '\n';
    WriteToStandardError(text);
}
