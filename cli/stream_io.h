#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>

// An input's bytes, in memory of their own.
class InputBytes {
public:
    InputBytes() = default;
    explicit InputBytes(std::string bytes) : grown_(std::move(bytes)) {}
    InputBytes(InputBytes &&other) noexcept;
    InputBytes &operator=(InputBytes &&) = delete;
    ~InputBytes();

    std::string_view View() const;

    // Room for `capacity` bytes mapped at once, for an input whose size is known: the pages
    // come in one call instead of one fault at a time, and nothing is zeroed twice.
    static InputBytes Mapped(std::size_t capacity);
    char *MappedData() const { return mapped_; }
    void SetMappedSize(std::size_t size) { size_ = size; }
    std::size_t MappedCapacity() const { return capacity_; }

private:
    char *mapped_ = nullptr;
    std::size_t capacity_ = 0;
    std::size_t size_ = 0;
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
