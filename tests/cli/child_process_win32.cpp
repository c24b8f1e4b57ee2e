#include "child_process.h"

#include "utf/utf.h"

#include <algorithm>
#include <cstddef>
#include <fstream>
#include <stdexcept>
#include <string_view>
#include <thread>

#include <windows.h>

namespace {

[[noreturn]] void Fail(const std::string &what) {
    throw std::runtime_error(what + ": Windows error " + std::to_string(GetLastError()));
}

std::wstring Wide(std::string_view utf8) {
    std::u16string text;
    if (ToUtf16Strict(utf8, text) != kAllConverted)
        throw std::invalid_argument("not UTF-8: " + std::string(utf8));
    return std::wstring(text.begin(), text.end());
}

class Handle {
public:
    Handle() = default;
    explicit Handle(HANDLE handle) { Reset(handle); }
    Handle(const Handle &) = delete;
    Handle &operator=(const Handle &) = delete;
    ~Handle() { Close(); }

    HANDLE Get() const { return handle_; }
    void Reset(HANDLE handle) {
        Close();
        handle_ = handle == INVALID_HANDLE_VALUE ? nullptr : handle;
    }
    void Close() {
        if (handle_ != nullptr) CloseHandle(handle_);
        handle_ = nullptr;
    }

private:
    HANDLE handle_ = nullptr;
};

// A pipe whose `childEnd` the child inherits and whose other end stays with this process.
struct Pipe {
    Handle read;
    Handle write;
};

void MakePipe(Pipe &pipe, bool childReads) {
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    HANDLE read = nullptr;
    HANDLE write = nullptr;
    if (!CreatePipe(&read, &write, &inherit, 0)) Fail("CreatePipe");
    pipe.read.Reset(read);
    pipe.write.Reset(write);
    SetHandleInformation(childReads ? write : read, HANDLE_FLAG_INHERIT, 0);
}

// Quotes one argument so that the C runtime's parsing (CommandLineToArgvW's rules) gives it
// back unchanged: backslashes double only before a quote or the closing quote.
void AppendQuoted(std::wstring &commandLine, const std::wstring &argument) {
    if (!commandLine.empty()) commandLine += L' ';
    if (!argument.empty() && argument.find_first_of(L" \t\n\v\"") == std::wstring::npos) {
        commandLine += argument;
        return;
    }
    commandLine += L'"';
    std::size_t backslashes = 0;
    for (const wchar_t unit : argument) {
        if (unit == L'\\') {
            ++backslashes;
            continue;
        }
        commandLine.append(unit == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
        backslashes = 0;
        commandLine += unit;
    }
    commandLine.append(backslashes * 2, L'\\');
    commandLine += L'"';
}

// A program named without a folder is the one beside this test program.
std::wstring ProgramPath(const std::string &program) {
    std::wstring path = Wide(program);
    if (path.find_first_of(L"\\/:") != std::wstring::npos) return path;
    std::wstring self(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length =
            GetModuleFileNameW(nullptr, self.data(), static_cast<DWORD>(self.size()));
        if (length == 0) Fail("GetModuleFileNameW");
        if (length < self.size()) {
            self.resize(length);
            break;
        }
        self.resize(self.size() * 2);
    }
    return self.substr(0, self.find_last_of(L"\\/") + 1) + path;
}

void ReadToEnd(HANDLE from, std::string &into) {
    char block[1 << 16];
    DWORD count = 0;
    while (ReadFile(from, block, sizeof block, &count, nullptr) && count > 0)
        into.append(block, count);
}

} // namespace

ChildResult RunChild(const std::string &program, const std::vector<std::string> &arguments,
                     const std::string &input, ChildInput inputKind, ChildOutput outputKind,
                     const std::string &scratchFolder, const std::function<void()> &betweenReads) {
    if (outputKind == ChildOutput::FullDevice)
        throw std::invalid_argument("Windows has no device on which every write fails");

    Pipe in, out, err;
    MakePipe(err, false);
    Handle inputFile;
    std::wstring inputPath;
    const bool fromPipe = inputKind == ChildInput::Pipe || inputKind == ChildInput::Endless;
    if (fromPipe) {
        MakePipe(in, true);
    } else {
        inputPath = Wide(scratchFolder + "/redirected-input");
        std::ofstream(inputPath.c_str(), std::ios::binary) << input;
        SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
        inputFile.Reset(CreateFileW(inputPath.c_str(), GENERIC_READ, FILE_SHARE_READ, &inherit,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
        if (inputFile.Get() == nullptr) Fail("CreateFileW");
        if (inputKind == ChildInput::RedirectFileAfterFirstLine) {
            const std::size_t lineEnd = input.find('\n');
            LARGE_INTEGER position{};
            position.QuadPart =
                static_cast<LONGLONG>(lineEnd == input.npos ? input.size() : lineEnd + 1);
            if (!SetFilePointerEx(inputFile.Get(), position, nullptr, FILE_BEGIN))
                Fail("SetFilePointerEx");
        }
    }
    if (outputKind != ChildOutput::Closed) MakePipe(out, false);

    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = fromPipe ? in.read.Get() : inputFile.Get();
    // No handle at all, as a parent that closed its own standard output passes on.
    startup.hStdOutput = out.write.Get();
    startup.hStdError = err.write.Get();

    const std::wstring path = ProgramPath(program);
    std::wstring commandLine;
    AppendQuoted(commandLine, path);
    for (const std::string &argument : arguments)
        AppendQuoted(commandLine, Wide(argument));
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(path.c_str(), commandLine.data(), nullptr, nullptr, TRUE, 0, nullptr,
                        nullptr, &startup, &process))
        Fail("CreateProcessW " + program);
    Handle processHandle(process.hProcess);
    Handle threadHandle(process.hThread);
    in.read.Close();
    out.write.Close();
    err.write.Close();
    inputFile.Close();
    // Closed before the input is fed: the child reads all of it before writing, so its first
    // write finds no reader.
    if (outputKind == ChildOutput::ReaderGone) out.read.Close();

    ChildResult result;
    // The three streams move at once, so a child that fills one pipe never waits on another.
    std::thread feeder([&] {
        const std::string letters(1 << 16, 'a');
        const bool endless = inputKind == ChildInput::Endless;
        std::string_view pending = inputKind == ChildInput::Pipe ? std::string_view(input)
                                   : endless                     ? std::string_view(letters)
                                                                 : "";
        while (!pending.empty()) {
            DWORD count = 0;
            const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(pending.size(), 1 << 16));
            // A failure means the child stopped reading, which some rows expect.
            if (!WriteFile(in.write.Get(), pending.data(), chunk, &count, nullptr)) break;
            pending.remove_prefix(count);
            if (endless && pending.empty()) pending = letters;
        }
        in.write.Close();
    });
    std::thread errorReader([&] { ReadToEnd(err.read.Get(), result.err); });
    if (out.read.Get() != nullptr) {
        if (betweenReads) {
            char block[1 << 16];
            DWORD count = 0;
            if (ReadFile(out.read.Get(), block, sizeof block, &count, nullptr) && count > 0) {
                result.out.append(block, count);
                betweenReads();
            }
        }
        ReadToEnd(out.read.Get(), result.out);
    }
    feeder.join();
    errorReader.join();

    WaitForSingleObject(processHandle.Get(), INFINITE);
    DWORD exitCode = 0;
    if (!GetExitCodeProcess(processHandle.Get(), &exitCode)) Fail("GetExitCodeProcess");
    result.exitCode = static_cast<int>(exitCode);
    if (!inputPath.empty()) DeleteFileW(inputPath.c_str());
    return result;
}
