#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Everything the converter asks of the operating system, so that each system needs one
// source file of its own beside this header and main stays the same: the whole input as a
// private copy, standard output and standard error. Failures are the exceptions of
// cli/failures.h, their messages in UTF-8.

// A private copy of the whole input: once read, nothing another program does to the file
// can change it, so the bytes that are checked are the bytes that are converted.
class InputBytes {
public:
    InputBytes() = default;
    InputBytes(InputBytes &&other) noexcept;
    InputBytes &operator=(InputBytes &&) = delete;
    ~InputBytes();

    std::string_view View() const { return {data_, size_}; }

    // Makes room for at least `capacity` bytes, keeping those read so far; throws
    // MemoryError with `name` when the system has no more to give. `willFill` says that all
    // of the room will be filled (a regular file of known size), so it is made ready at once.
    void Reserve(std::size_t capacity, const std::string &name, bool willFill = false);
    // Where the next bytes go: Capacity() - View().size() of them.
    char *End() { return data_ + size_; }
    std::size_t Capacity() const { return capacity_; }
    void Grow(std::size_t count) { size_ += count; }

private:
    char *data_ = nullptr;
    std::size_t size_ = 0;
    std::size_t capacity_ = 0;
};

// The most bytes of input the converter takes in: half of the machine's memory, since the
// input must stay in memory beside its result. Example: 12,000,000,000 on a 24 GB machine.
std::size_t LargestInput();

// The whole content of the named file, or of standard input when there is no name, from
// where its descriptor stands. `name` is how messages show the input ("'notes.txt'",
// "standard input"). Throws InputError with the system's reason when the input cannot be
// opened or read, MemoryError when it holds more than LargestInput() or more than the system
// can give. Example: ReadInput("notes.txt", "'notes.txt'") -> the file's bytes.
InputBytes ReadInput(const std::optional<std::string> &file, const std::string &name);

// Writes every byte to standard output, retrying short writes; throws OutputError with the
// system's reason otherwise (a full disk, a closed descriptor).
void WriteOutput(std::string_view bytes);

// Closes standard output so that a failure the system reports only then is not lost; throws
// OutputError. A descriptor that was never open is no failure when nothing was written to it.
void FinishOutput(bool wroteAnything);

// Standard error is written best effort: there is nowhere left to report its own failure.
void WriteToStandardError(std::string_view text);

// The words after the program's name, in UTF-8. POSIX passes `argv` on as it came; Windows
// reads its UTF-16 command line instead, since `argv` holds the words in the ANSI code page,
// which may lack the letters of a file's name. A program started with an empty argv has no
// name and no words. Example: `quorvel-convert encode Ω.txt` -> {"encode", "Ω.txt"}.
std::vector<std::string> CommandLineWords(int argc, char *argv[]);

// A reader that stops early (head, a pager that quits) ends the converter as it ends cat,
// whatever the parent set up. Called once, first thing in main.
void PrepareStandardStreams();
