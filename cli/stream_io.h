#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// Everything the converter asks of the operating system, so that each system needs one
// source file of its own beside this header (stream_io_posix.cpp, stream_io_win32.cpp) and
// the logic above it is written once: the calls to open, measure and read the input and to
// make room for it, standard output and standard error. What is read, how much, and what the
// user is told lives in cli/read_input.cpp.

// A call to the system failed; what() is the system's reason in its own words, in UTF-8.
// Example: SystemError("No such file or directory").
class SystemError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The input's source, open for reading from where its descriptor stands: a named file, or
// standard input when there is no name.
class InputSource {
public:
    // Throws SystemError when the file cannot be opened.
    explicit InputSource(const std::optional<std::string> &file);
    InputSource(const InputSource &) = delete;
    InputSource &operator=(const InputSource &) = delete;
    ~InputSource();

    // The bytes a regular file holds from the current position on; 0 for anything else (a
    // pipe, a terminal, a device), or when the system cannot tell.
    std::size_t BytesAhead() const;

    // Reads at most `most` bytes into `into`, waiting until some have come: how many, 0 at the
    // end of the input. Throws SystemError when the system cannot read them.
    std::size_t Read(char *into, std::size_t most);

private:
    // A descriptor on POSIX, a HANDLE on Windows.
    std::intptr_t handle_;
    bool owned_;
    // Windows opens a folder like a file; reading it fails as it does on POSIX.
    bool folder_ = false;
};

// Memory of the converter's own, in whole pages rather than from the heap: nothing is zeroed
// or copied ahead of what fills it, growing need not move what is there, and the system may
// give large pages, which are met far less often than small ones.
class Pages {
public:
    // Room for at most `most` bytes, none made yet.
    explicit Pages(std::size_t most)
        : most_(most) {}
    Pages(Pages &&other) noexcept
        : data_(std::exchange(other.data_, nullptr))
        , capacity_(std::exchange(other.capacity_, 0))
        , most_(other.most_) {}
    Pages &operator=(Pages &&) = delete;
    ~Pages();

    // Makes room for at least `capacity` bytes in all (at most the `most` given), keeping the
    // bytes there; false, with the room as it was, when the system gives no more
    // (SystemReason() says why). `willFill` says that all of the room will be filled at once
    // (a regular file of known size).
    bool Reserve(std::size_t capacity, bool willFill);

    // Makes the pages of bytes [from, to) of the room now, as filling them would (the system
    // zeroes each one first), so that filling them only copies. Only advice: where the system
    // cannot, the pages come as they are filled.
    void MakePages(std::size_t from, std::size_t to) const;

    char *Data() const { return data_; }
    std::size_t Capacity() const { return capacity_; }

private:
    char *data_ = nullptr;
    std::size_t capacity_ = 0;
    // Windows reserves the address space for `most` once and commits it as the room grows.
    std::size_t most_;
};

// The system's reason for the last failed call, in UTF-8. Example: "Cannot allocate memory".
std::string SystemReason();

// The system's own words for running out of memory, in UTF-8, for a failure that no call
// reported (an allocation of the C++ library). Example: "Cannot allocate memory".
std::string OutOfMemoryReason();

// A file without a name in the temporary folder ($TMPDIR, else /tmp; on Windows the user's
// temporary folder), for what a conversion must keep past what it holds in memory: nothing of
// it is left after any end of the program, a kill included. Linux makes it with O_TMPFILE,
// or where the file system has none (overlayfs before Linux 6.6, NFS) with mkstemp and an
// unlink at once; Windows with FILE_FLAG_DELETE_ON_CLOSE and FILE_ATTRIBUTE_TEMPORARY.
class TemporaryFile {
public:
    // Throws SystemError when it cannot be made.
    TemporaryFile();
    TemporaryFile(const TemporaryFile &) = delete;
    TemporaryFile &operator=(const TemporaryFile &) = delete;
    ~TemporaryFile();

    // The folder it is in, UTF-8, for messages. Example: "/tmp".
    const std::string &Folder() const { return folder_; }

    // Writes every byte at the end; throws SystemError (a full disk, a quota, ulimit -f).
    void Append(const char *bytes, std::size_t count);

    // Reads at most `most` bytes from `offset`: how many, 0 at the end; throws SystemError.
    std::size_t ReadAt(std::uint64_t offset, char *into, std::size_t most);

    // The bytes that its file system still has free for this user, and all it holds; both 0
    // when the system cannot tell.
    std::uint64_t FreeBytes() const;
    std::uint64_t TotalBytes() const;

    std::intptr_t Handle() const { return handle_; }

private:
    std::intptr_t handle_;
    std::string folder_;
    std::uint64_t size_ = 0;
};

// A file to be converted in place: its target (symbolic links followed), open for reading from
// its start, and the file that will replace it, made beside it, so that a rename puts the new
// bytes in its place whole or not at all. Linux makes the replacement with O_TMPFILE and links
// it in just before the rename (with SIGINT, SIGTERM and SIGHUP held back meanwhile), or where
// the file system has none, as a named file that every way out the program sees removes, those
// signals included; Windows as a named file that takes the target's attributes and then its
// place (MoveFileExW). Mode, owner and group are the target's, where the
// system allows. A replacement not committed is removed when this goes.
class FileInPlace {
public:
    // Throws SystemError when the file cannot be opened. `unnamed` false makes the
    // replacement a named file even where O_TMPFILE works (for the tests of that way).
    explicit FileInPlace(const std::string &path, bool unnamed = true);
    FileInPlace(const FileInPlace &) = delete;
    FileInPlace &operator=(const FileInPlace &) = delete;
    ~FileInPlace();

    bool Regular() const { return regular_; }
    bool Folder() const { return folder_; }
    std::uint64_t Links() const { return links_; }
    std::uint64_t Size() const { return size_; }

    // Reads the target from where the last read stopped: how many bytes, 0 at its end.
    std::size_t Read(char *into, std::size_t most);

    // Writes every byte at the end of the replacement, made on the first call; throws
    // SystemError (a read-only folder, a full disk).
    void Append(const char *bytes, std::size_t count);
    // Reads the replacement's bytes from `offset`.
    std::size_t ReadReplacement(std::uint64_t offset, char *into, std::size_t most);

    // Syncs the replacement to the disk and renames it over the target; throws SystemError, and
    // the target is then as it was.
    void Commit();

private:
    void Abandon();

    std::string target_;
    std::intptr_t input_ = -1;
    std::intptr_t replacement_ = -1;
    std::string replacementPath_;
    bool unnamed_;
    bool regular_ = false;
    bool folder_ = false;
    std::uint64_t links_ = 0;
    std::uint64_t size_ = 0;
    std::uint32_t mode_ = 0;
    std::uint32_t owner_ = 0;
    std::uint32_t group_ = 0;
};

// Copies `size` bytes of `file` from its start to standard output by the system's own copy
// (sendfile), without passing them through the program: false, with nothing written, where the
// system cannot do that for these two; throws SystemError for a failed write.
bool SendToStandardOutput(TemporaryFile &file, std::uint64_t size);

// Writes every byte to standard output, retrying short writes; throws SystemError otherwise
// (a full disk, a closed descriptor).
void WriteOutput(std::string_view bytes);

// Closes standard output so that a failure the system reports only then is not lost; throws
// SystemError. A descriptor that was never open is no failure when nothing was written to it.
void FinishOutput(bool wroteAnything);

// Standard error is written best effort: there is nowhere left to report its own failure.
void WriteToStandardError(std::string_view text);

// The words after the program's name, in UTF-8. POSIX passes `argv` on as it came; Windows
// reads its UTF-16 command line instead, since `argv` holds the words in the ANSI code page,
// which may lack the letters of a file's name. A program started with an empty argv has no
// name and no words. Example: `quorvel-convert encode Ω.txt` -> {"encode", "Ω.txt"}.
std::vector<std::string> CommandLineWords(int argc, char *argv[]);

// A reader that stops early (head, a pager that quits) ends the converter as it ends cat,
// whatever the parent set up; a file that may grow no further (ulimit -f) is a failed write,
// not a kill. Called once, first thing in main.
void PrepareStandardStreams();
