#pragma once

#include "cli/output.h"
#include "cli/read_input.h"

#include <functional>
#include <span>
#include <string>

// Conversions of many files where they stand, for any conversion that streams from a source to
// a destination (plain encoding today, a page's conversion later). Each file is replaced whole
// or not at all (FileInPlace in stream_io.h: written beside itself, synced and renamed over
// it, its mode, owner and group kept); a file that the conversion would not change is left
// untouched, its inode and modification time too; a file that fails is named, with the place
// and the reason, and left untouched, and the others still go.

enum class InPlaceMode {
    Replace, // each file replaced by its conversion
    Check,   // nothing changed: the names of the files that would change, one a line
    Diff,    // nothing changed: a unified diff that `patch -p0` applies
};

// One file's conversion: from its bytes, shown in messages as `name`, to `out`. Example:
// [&](ByteSource &source, const std::string &name, Destination &out) {
//     Encode(arguments, source, name, out);
// }
using FileConversion =
    std::function<void(ByteSource &source, const std::string &name, Destination &out)>;

struct InPlaceRun {
    InPlaceMode mode = InPlaceMode::Replace;
    FileConversion convert;
    // Where Check's names and Diff's diff go (standard output); finished at the end.
    Destination *listing = nullptr;
    // Tells one line of standard error, without the program's name:
    // "page.html:3:14: not valid UTF-8".
    std::function<void(const std::string &line)> tell;
    // False makes each replacement a named file even where the system could do without a name
    // (for the tests of that way).
    bool unnamed = true;
};

// Converts each of `files` as `run` says. Returns the exit status of the whole: 0 when every
// file converted or needed nothing; with Check, 1 when some file would change; and when a file
// failed, the first failed file's own code (65, 66, 74 ...), which wins over 1.
int ConvertFiles(std::span<const std::string> files, const InPlaceRun &run);

// The unified diff of `before` and `after`, each read by `readAt(offset, into, most)` up to its
// size, as `patch -p0` applies it to `path`: hunks with three lines of context, "\ No newline
// at end of file" where a text ends without one. Memory stays bounded whatever the sizes
// (see in_place.cpp). Writes nothing when the two are the same.
using ReadAt = std::function<std::size_t(std::uint64_t offset, char *into, std::size_t most)>;
void WriteUnifiedDiff(const std::string &path, const ReadAt &before, std::uint64_t beforeSize,
                      const ReadAt &after, std::uint64_t afterSize, Destination &out);
