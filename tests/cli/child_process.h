#pragma once

#include <functional>
#include <string>
#include <vector>

// Where the child's standard input comes from.
enum class ChildInput {
    Pipe,         // a pipe fed with the input bytes, then closed
    RedirectFile, // a regular file holding the input bytes, as `< file` gives it
    // The same file with its first line already read, as when a script reads a header line
    // before handing the rest of its standard input on.
    RedirectFileAfterFirstLine,
    Endless, // a pipe fed with letters until the child stops reading
};

// Where the child's standard output goes.
enum class ChildOutput {
    Pipe,       // a pipe read to the end
    FullDevice, // /dev/full, where every write fails for want of space
    Closed,     // no descriptor 1 at all, as `>&-` leaves it
    ReaderGone, // a pipe whose reading end is closed before the child writes
};

struct ChildResult {
    int exitCode = -1; // -1 when ended by a signal
    int signal = 0;    // the signal that ended it, else 0
    std::string out;
    std::string err;
};

// Runs `program` with `arguments` to its end and collects both output streams. The input
// file for ChildInput::RedirectFile is made in `scratchFolder`. `betweenReads`, when given,
// runs once, right after the first bytes of standard output have been read: the child is
// then still writing, as far as its output is larger than the pipe holds.
ChildResult RunChild(const std::string &program, const std::vector<std::string> &arguments,
                     const std::string &input, ChildInput inputKind, ChildOutput outputKind,
                     const std::string &scratchFolder,
                     const std::function<void()> &betweenReads = {});
