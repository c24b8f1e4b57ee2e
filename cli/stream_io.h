#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>

// An input's bytes: a regular file mapped into memory, or what was read into a string.
class InputBytes {
public:
    InputBytes() = default;
    explicit InputBytes(std::string bytes) : grown_(std::move(bytes)) {}
    InputBytes(InputBytes &&other) noexcept;
    InputBytes &operator=(InputBytes &&) = delete;
    ~InputBytes();

    std::string_view View() const;

    // The file open at `descriptor`, `size` bytes long, mapped from `offset` on; empty when the
    // system cannot map it. Its pages come in one call, without copying or zeroing them.
    static InputBytes MapFile(int descriptor, std::size_t size, std::size_t offset);
    bool IsMapped() const { return mapped_ != nullptr; }

private:
    void *mapped_ = nullptr;
    std::size_t mappedLength_ = 0;
    std::string_view mappedView_;
    std::string grown_;
};

// The whole content of the named file, or of standard input when there is no name, read in
// large blocks. Throws InputError with the system's reason when it cannot be opened or read.
// Example: ReadInput("notes.txt") -> the file's bytes; ReadInput(std::nullopt) -> stdin's.
InputBytes ReadInput(const std::optional<std::string> &file);

// Writes every byte to standard output, retrying short writes; throws OutputError with the
// system's reason otherwise (a full disk, a closed descriptor).
void WriteOutput(std::string_view bytes);

// Closes standard output so that a failure the system reports only then is not lost; throws
// OutputError. A descriptor that was never open is no failure when nothing was written to it.
void FinishOutput(bool wroteAnything);

// Standard error is written best effort: there is nowhere left to report its own failure.
void WriteToStandardError(std::string_view text);
// One line on standard error after the program's name. Example: "cannot open 'x': No such
// file or directory" -> "quorvel-convert: cannot open 'x': No such file or directory\n".
void WriteDiagnostic(std::string_view line);
