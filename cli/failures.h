#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>

// How a run of the converter ends. 0, 1 and 2 tell the three outcomes of decoding apart; the
// failures around the conversion take the codes of sysexits.h, which scripts already know.
struct ExitStatus {
    int code;
    // How the program's code names it; `Failure` takes this name.
    std::string_view name;
    // What it tells a user, one sentence without its full stop.
    std::string_view meaning;
};

// Every way a run ends, by code: main maps each failure to its row, --help lists them and the
// manual page is made from them.
inline constexpr ExitStatus kExitStatuses[] = {
    {0, "converted", "converted (an empty result included)"},
    {1, "no-result", "no result: decode met a \";\" before its \"&#\", or an empty \"&#;\""},
    {2, "not-a-number", "a reference that decode met holds no valid number"},
    {64, "usage", "wrong arguments; the usage follows the message"},
    {65, "bad-data",
     "the input is not valid UTF-8 (the message gives the byte offset of the first bad "
     "sequence), has an odd number of bytes under --utf16, or the result holds a lone "
     "surrogate, which UTF-8 cannot hold"},
    {66, "no-input", "the input cannot be opened or read; the system's reason follows"},
    {70, "internal", "an internal error of the converter: please report it"},
    {71, "no-room",
     "the temporary file system is full, or memory or a thread for the conversion cannot be "
     "had"},
    {74, "no-output", "standard output cannot be written (a full disk, a closed descriptor)"},
};

// One row of kExitStatuses, chosen by its name when the program is compiled: a name that no
// row has does not compile. Example: ExitNamed("usage").Status().code == 64.
class ExitNamed {
public:
    // Implicit, so that a throw names its status as a plain word.
    template <std::size_t Size>
    consteval ExitNamed(const char (&name)[Size])
        : status_(Find(std::string_view(name, Size - 1))) {}

    constexpr const ExitStatus &Status() const { return *status_; }
    constexpr int Code() const { return status_->code; }

private:
    static consteval const ExitStatus *Find(std::string_view name) {
        for (const ExitStatus &status : kExitStatuses)
            if (status.name == name) return &status;
        throw std::logic_error("no exit status has this name");
    }

    const ExitStatus *status_;
};

// Where in its input a failure stands, for the messages that name it by line and column (the
// in-place runs): the offset of its first byte and the reason, without the place.
struct FailurePlace {
    std::uint64_t byteOffset = 0;
    std::string reason;
};

// A failure of the converter: the line that the user is told, in UTF-8 and without the
// program's name, the exit status the run ends with, and where it stands if it is the input's.
// Example: throw Failure("no-input", "cannot open 'x': No such file or directory").
class Failure : public std::runtime_error {
public:
    Failure(ExitNamed exit, const std::string &message, std::optional<FailurePlace> place = {})
        : std::runtime_error(message)
        , status_(&exit.Status())
        , place_(std::move(place)) {}

    const ExitStatus &Status() const { return *status_; }
    const std::optional<FailurePlace> &Place() const { return place_; }

private:
    const ExitStatus *status_;
    std::optional<FailurePlace> place_;
};

// The exit statuses as --help lists them: a line "Exit status:", then each row of
// kExitStatuses, its code right-aligned in five columns and two spaces before its meaning,
// which is wrapped to lines of at most 79 characters with the later lines under the first.
// Example: "Exit status:\n    0  converted (an empty result included)\n    1  no result: ...".
std::string ExitStatusHelp();
