#include "cli/stream_io.h"

#include "utf/utf.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include <windows.h>

#include <shellapi.h>

namespace {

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

HANDLE StandardHandle(DWORD which) {
    const HANDLE handle = GetStdHandle(which);
    return handle == INVALID_HANDLE_VALUE ? nullptr : handle;
}

HANDLE Handle(std::intptr_t handle) {
    return reinterpret_cast<HANDLE>(handle);
}

std::wstring ToWide(const std::string &utf8) {
    std::u16string text;
    // The words came from the UTF-16 command line, so they convert back; a lone surrogate
    // there became U+FFFD and so names no file.
    ToUtf16Strict(utf8, text);
    return std::wstring(text.begin(), text.end());
}

} // namespace

std::string SystemReason() {
    return Reason(GetLastError());
}

std::string OutOfMemoryReason() {
    return Reason(ERROR_NOT_ENOUGH_MEMORY);
}

InputSource::InputSource(const std::optional<std::string> &file)
    : handle_(reinterpret_cast<std::intptr_t>(StandardHandle(STD_INPUT_HANDLE)))
    , owned_(file.has_value()) {
    if (!file) return;
    // Others may go on reading, writing, renaming or deleting the file meanwhile, as on
    // Linux. Backup semantics let a folder open too, so that it gets the same message as on
    // Linux rather than "access denied".
    const HANDLE opened = CreateFileW(
        ToWide(*file).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
        nullptr, OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN | FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (opened == INVALID_HANDLE_VALUE) throw SystemError(SystemReason());
    handle_ = reinterpret_cast<std::intptr_t>(opened);
    BY_HANDLE_FILE_INFORMATION information{};
    folder_ = GetFileInformationByHandle(opened, &information) &&
              (information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

InputSource::~InputSource() {
    if (owned_) CloseHandle(Handle(handle_));
}

std::size_t InputSource::BytesAhead() const {
    const HANDLE handle = Handle(handle_);
    LARGE_INTEGER size{};
    LARGE_INTEGER at{};
    if (handle == nullptr || GetFileType(handle) != FILE_TYPE_DISK ||
        !GetFileSizeEx(handle, &size) ||
        !SetFilePointerEx(handle, LARGE_INTEGER{}, &at, FILE_CURRENT) ||
        at.QuadPart >= size.QuadPart)
        return 0;
    return static_cast<std::size_t>(size.QuadPart - at.QuadPart);
}

std::size_t InputSource::Read(char *into, std::size_t most) {
    if (folder_) throw SystemError("Is a directory");
    DWORD count = 0;
    if (ReadFile(Handle(handle_), into, static_cast<DWORD>(std::min(most, kLargestCall)), &count,
                 nullptr))
        return count;
    const DWORD error = GetLastError();
    // The writing end of a pipe was closed: that is how a pipe ends.
    if (error == ERROR_BROKEN_PIPE) return 0;
    throw SystemError(Reason(error));
}

Pages::~Pages() {
    if (data_ != nullptr) VirtualFree(data_, 0, MEM_RELEASE);
}

// The address space for the most is reserved once and committed as the room grows, so
// growing never moves what is there; committed pages are made on first touch, as on Linux.
// Windows makes committed pages as they are first touched; there is nothing to ask ahead.
void Pages::MakePages(std::size_t, std::size_t) const {}

bool Pages::Reserve(std::size_t capacity, bool) {
    if (capacity <= capacity_) return true;
    if (capacity > most_) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return false;
    }
    if (data_ == nullptr) {
        void *const space = VirtualAlloc(nullptr, most_, MEM_RESERVE, PAGE_READWRITE);
        if (space == nullptr) return false;
        data_ = static_cast<char *>(space);
    }
    if (VirtualAlloc(data_, capacity, MEM_COMMIT, PAGE_READWRITE) == nullptr) return false;
    capacity_ = capacity;
    return true;
}

namespace {

// The user's temporary folder, without its closing backslash.
std::wstring TemporaryFolder() {
    wchar_t folder[MAX_PATH + 2];
    const DWORD length = GetTempPathW(MAX_PATH + 2, folder);
    if (length == 0 || length > MAX_PATH + 1) return L".";
    std::wstring text(folder, length);
    while (text.size() > 3 && (text.back() == L'\\' || text.back() == L'/'))
        text.pop_back();
    return text;
}

std::string Utf8(const std::wstring &text) {
    return ToUtf8Lossy(std::u16string(text.begin(), text.end()));
}

} // namespace

TemporaryFile::TemporaryFile()
    : handle_(0) {
    const std::wstring folder = TemporaryFolder();
    folder_ = Utf8(folder);
    // No other program may open it, and it goes when its last handle closes, however the
    // program ends.
    for (unsigned attempt = 0;; ++attempt) {
        const std::wstring path =
            folder + L"\\quorvel-convert-" + std::to_wstring(GetCurrentProcessId()) + L"-" +
            std::to_wstring(GetTickCount64()) + L"-" + std::to_wstring(attempt) + L".tmp";
        const HANDLE file =
            CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                        FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
        if (file != INVALID_HANDLE_VALUE) {
            handle_ = reinterpret_cast<std::intptr_t>(file);
            return;
        }
        if (GetLastError() != ERROR_FILE_EXISTS || attempt == 100)
            throw SystemError(SystemReason());
    }
}

TemporaryFile::~TemporaryFile() {
    CloseHandle(::Handle(handle_));
}

void TemporaryFile::Append(const char *bytes, std::size_t count) {
    while (count > 0) {
        OVERLAPPED at{};
        at.Offset = static_cast<DWORD>(size_ & 0xFFFFFFFFU);
        at.OffsetHigh = static_cast<DWORD>(size_ >> 32);
        DWORD written = 0;
        if (!WriteFile(::Handle(handle_), bytes, static_cast<DWORD>(std::min(count, kLargestCall)),
                       &written, &at))
            throw SystemError(SystemReason());
        bytes += written;
        count -= written;
        size_ += written;
    }
}

std::size_t TemporaryFile::ReadAt(std::uint64_t offset, char *into, std::size_t most) {
    OVERLAPPED at{};
    at.Offset = static_cast<DWORD>(offset & 0xFFFFFFFFU);
    at.OffsetHigh = static_cast<DWORD>(offset >> 32);
    DWORD count = 0;
    if (ReadFile(::Handle(handle_), into, static_cast<DWORD>(std::min(most, kLargestCall)), &count,
                 &at))
        return count;
    if (GetLastError() == ERROR_HANDLE_EOF) return 0;
    throw SystemError(SystemReason());
}

std::uint64_t TemporaryFile::FreeBytes() const {
    ULARGE_INTEGER available{};
    const std::wstring folder = TemporaryFolder() + L"\\";
    if (!GetDiskFreeSpaceExW(folder.c_str(), &available, nullptr, nullptr)) return 0;
    return available.QuadPart;
}

std::uint64_t TemporaryFile::TotalBytes() const {
    ULARGE_INTEGER total{};
    const std::wstring folder = TemporaryFolder() + L"\\";
    if (!GetDiskFreeSpaceExW(folder.c_str(), nullptr, &total, nullptr)) return 0;
    return total.QuadPart;
}

// Windows has no call that copies between two handles without the program.
bool SendToStandardOutput(TemporaryFile &, std::uint64_t) {
    return false;
}

void WriteOutput(std::string_view bytes) {
    if (bytes.empty()) return;
    const HANDLE handle = StandardHandle(STD_OUTPUT_HANDLE);
    // A parent may start this program without any standard output.
    if (handle == nullptr) throw SystemError(Reason(ERROR_INVALID_HANDLE));
    while (!bytes.empty()) {
        DWORD count = 0;
        const auto wanted = static_cast<DWORD>(std::min(bytes.size(), kLargestCall));
        // A reader that left early (ERROR_NO_DATA) is a failed write too: Windows has no
        // signal that would end the program quietly, as SIGPIPE does on Linux.
        if (!WriteFile(handle, bytes.data(), wanted, &count, nullptr))
            throw SystemError(SystemReason());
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

// --- Files converted in place -----------------------------------------------------------------

FileInPlace::FileInPlace(const std::string &path, bool unnamed)
    : unnamed_(unnamed) {
    // Others may go on reading the file; one that holds it without FILE_SHARE_DELETE keeps
    // it from being replaced, which Commit tells.
    const HANDLE opened = CreateFileW(
        ToWide(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
        nullptr, OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN | FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (opened == INVALID_HANDLE_VALUE) throw SystemError(SystemReason());
    input_ = reinterpret_cast<std::intptr_t>(opened);
    BY_HANDLE_FILE_INFORMATION information{};
    if (!GetFileInformationByHandle(opened, &information)) throw SystemError(SystemReason());
    folder_ = (information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    regular_ = !folder_;
    links_ = information.nNumberOfLinks;
    size_ = (std::uint64_t{information.nFileSizeHigh} << 32) | information.nFileSizeLow;
    // The target of every symbolic link, as the system names it.
    wchar_t final[32768];
    const DWORD length = GetFinalPathNameByHandleW(opened, final, 32768, FILE_NAME_NORMALIZED);
    if (length == 0 || length >= 32768) throw SystemError(SystemReason());
    const std::wstring wide(final, length);
    target_ = ToUtf8Lossy(std::u16string(wide.begin(), wide.end()));
}

FileInPlace::~FileInPlace() {
    Abandon();
    if (input_ != -1) CloseHandle(::Handle(input_));
}

void FileInPlace::Abandon() {
    if (replacement_ != -1) CloseHandle(::Handle(replacement_));
    replacement_ = -1;
    if (!replacementPath_.empty()) DeleteFileW(ToWide(replacementPath_).c_str());
    replacementPath_.clear();
}

std::size_t FileInPlace::Read(char *into, std::size_t most) {
    if (folder_) throw SystemError("Is a directory");
    DWORD count = 0;
    if (ReadFile(::Handle(input_), into, static_cast<DWORD>(std::min(most, kLargestCall)), &count,
                 nullptr))
        return count;
    throw SystemError(SystemReason());
}

void FileInPlace::Append(const char *bytes, std::size_t count) {
    if (replacement_ == -1) {
        static_cast<void>(unnamed_);
        for (unsigned attempt = 0;; ++attempt) {
            const std::string path = target_ + ".quorvel-" + std::to_string(GetCurrentProcessId()) +
                                     "-" + std::to_string(attempt);
            const HANDLE file = CreateFileW(ToWide(path).c_str(), GENERIC_READ | GENERIC_WRITE, 0,
                                            nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
            if (file != INVALID_HANDLE_VALUE) {
                replacement_ = reinterpret_cast<std::intptr_t>(file);
                replacementPath_ = path;
                break;
            }
            if (GetLastError() != ERROR_FILE_EXISTS || attempt == 100)
                throw SystemError(SystemReason());
        }
    }
    while (count > 0) {
        DWORD wrote = 0;
        if (!WriteFile(::Handle(replacement_), bytes,
                       static_cast<DWORD>(std::min(count, kLargestCall)), &wrote, nullptr))
            throw SystemError(SystemReason());
        bytes += wrote;
        count -= wrote;
    }
}

std::size_t FileInPlace::ReadReplacement(std::uint64_t offset, char *into, std::size_t most) {
    if (replacement_ == -1) return 0;
    OVERLAPPED at{};
    at.Offset = static_cast<DWORD>(offset & 0xFFFFFFFFU);
    at.OffsetHigh = static_cast<DWORD>(offset >> 32);
    DWORD count = 0;
    if (ReadFile(::Handle(replacement_), into, static_cast<DWORD>(std::min(most, kLargestCall)),
                 &count, &at))
        return count;
    if (GetLastError() == ERROR_HANDLE_EOF) return 0;
    throw SystemError(SystemReason());
}

void FileInPlace::Commit() {
    if (replacement_ == -1) Append("", 0);
    // The conversion's own reading handle goes first, so that only other programs' can stand
    // in the way.
    CloseHandle(::Handle(input_));
    input_ = -1;
    if (!FlushFileBuffers(::Handle(replacement_))) throw SystemError(SystemReason());
    CloseHandle(::Handle(replacement_));
    replacement_ = -1;
    // The target's attributes go to the replacement, which then takes its place by a rename
    // that another program's handle without FILE_SHARE_DELETE refuses.
    const std::wstring target = ToWide(target_);
    const std::wstring replacement = ToWide(replacementPath_);
    const DWORD attributes = GetFileAttributesW(target.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES)
        SetFileAttributesW(replacement.c_str(),
                           attributes &
                               (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM |
                                FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED));
    if (!MoveFileExW(replacement.c_str(), target.c_str(),
                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        throw SystemError(SystemReason());
    replacementPath_.clear();
}
