#include "cli/in_place.h"

#include "cli/block_sizes.h"
#include "cli/failures.h"
#include "cli/kept_bytes.h"
#include "cli/shown_text.h"
#include "cli/stream_io.h"
#include "utf/utf.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <deque>
#include <memory>
#include <optional>
#include <vector>

namespace {

constexpr std::size_t kBlock = std::size_t{64} << 10;

// --- The unified diff ------------------------------------------------------------------------
//
// Both texts are read by offset (a file, or what a conversion kept), never held whole: lines
// are known by where they stand, their length and a hash, and compared byte for byte only when
// those agree. At most kLookAhead lines of each side wait to be matched, and the hunk that is
// being made keeps its lines' places in a KeptBytes (memory, then a temporary file), so memory
// stays bounded by those and two blocks whatever the texts hold, a line of a gigabyte too. Two
// lines that differ are matched again at the nearest pair of equal lines within the look-ahead
// (the least lines left out on both sides); past it, what is waiting goes out as changed. A
// conversion changes a text line by line, so the look-ahead is met only by a very different
// text, where the diff is still right but not the shortest.

constexpr std::size_t kLookAhead = 256;
constexpr std::uint64_t kContext = 3;

struct Line {
    std::uint64_t offset = 0;
    std::uint64_t length = 0; // with its line feed, if it has one
    std::uint64_t hash = 0;
    std::uint64_t number = 0; // from 1
};

// The lines of a text in order.
class LineReader {
public:
    LineReader(const ReadAt &readAt, std::uint64_t size)
        : readAt_(readAt)
        , size_(size)
        , block_(kBlock) {}

    std::optional<Line> Next() {
        if (at_ >= size_) return std::nullopt;
        Line line{at_, 0, 1469598103934665603ULL, ++number_};
        while (at_ < size_) {
            if (blockAt_ == blockSize_) Fill();
            const char *const start = block_.data() + blockAt_;
            const char *const end = block_.data() + blockSize_;
            const char *const feed = std::find(start, end, '\n');
            const char *const stop = feed == end ? end : feed + 1;
            for (const char *byte = start; byte != stop; ++byte)
                line.hash = (line.hash ^ static_cast<unsigned char>(*byte)) * 1099511628211ULL;
            const auto taken = static_cast<std::size_t>(stop - start);
            blockAt_ += taken;
            at_ += taken;
            line.length += taken;
            if (feed != end) break;
        }
        return line;
    }

private:
    void Fill() {
        blockSize_ = readAt_(at_, block_.data(), block_.size());
        if (blockSize_ == 0) throw SystemError("a text ended early");
        blockAt_ = 0;
    }

    const ReadAt &readAt_;
    const std::uint64_t size_;
    std::vector<char> block_;
    std::size_t blockAt_ = 0;
    std::size_t blockSize_ = 0;
    std::uint64_t at_ = 0;
    std::uint64_t number_ = 0;
};

// One line of a hunk: kept, removed or added, and where its text stands.
struct HunkLine {
    char kind; // ' ', '-' or '+'
    Line line;
};

class DiffWriter {
public:
    DiffWriter(const std::string &path, const ReadAt &before, const ReadAt &after, Destination &out)
        : path_(path)
        , before_(before)
        , after_(after)
        , out_(out)
        , hunk_(NewHunk())
        , left_(kBlock)
        , right_(kBlock) {}

    bool Equal(const Line &a, const Line &b) {
        if (a.length != b.length || a.hash != b.hash) return false;
        for (std::uint64_t done = 0; done < a.length;) {
            const std::size_t most =
                static_cast<std::size_t>(std::min<std::uint64_t>(a.length - done, kBlock));
            const std::size_t one = before_(a.offset + done, left_.data(), most);
            const std::size_t other = after_(b.offset + done, right_.data(), one);
            if (one == 0 || other != one || std::memcmp(left_.data(), right_.data(), one) != 0)
                return false;
            done += one;
        }
        return true;
    }

    void Same(const Line &before, const Line &after) {
        if (!open_) {
            ring_.push_back(before);
            if (ring_.size() > kContext) ring_.pop_front();
            return;
        }
        waiting_.push_back({before, after});
        if (waiting_.size() > 2 * kContext) {
            for (std::size_t i = 0; i < kContext; ++i)
                Add({' ', waiting_[i].first});
            Close();
            ring_.clear();
            for (std::size_t i = waiting_.size() - kContext; i < waiting_.size(); ++i)
                ring_.push_back(waiting_[i].first);
            waiting_.clear();
        }
    }

    void Changed(char kind, const Line &line, std::uint64_t otherNumber) {
        if (!open_) {
            open_ = true;
            const std::uint64_t before = kind == '-' ? line.number : otherNumber;
            const std::uint64_t after = kind == '+' ? line.number : otherNumber;
            beforeStart_ = before - ring_.size();
            afterStart_ = after - ring_.size();
            for (const Line &context : ring_)
                Add({' ', context});
            ring_.clear();
        }
        for (const auto &[before, after] : waiting_)
            Add({' ', before});
        waiting_.clear();
        Add({kind, line});
    }

    void End() {
        if (!open_) return;
        for (std::size_t i = 0; i < std::min<std::size_t>(kContext, waiting_.size()); ++i)
            Add({' ', waiting_[i].first});
        waiting_.clear();
        Close();
    }

private:
    // The places of a hunk's lines, in memory and then in a temporary file.
    std::unique_ptr<KeptBytes> NewHunk() {
        return std::make_unique<KeptBytes>(hunkName_, kKeptInMemoryBytes, MakeSystemSpill,
                                           noInput_);
    }

    void Add(const HunkLine &line) {
        hunk_->Write({reinterpret_cast<const char *>(&line), sizeof line});
        if (line.kind != '+') ++beforeCount_;
        if (line.kind != '-') ++afterCount_;
    }

    static std::string Range(std::uint64_t start, std::uint64_t count) {
        // An empty side names the line before it.
        return std::to_string(count == 0 ? start - 1 : start) + "," + std::to_string(count);
    }

    void Close() {
        if (!headerWritten_) {
            out_.Write("--- " + path_ + "\n+++ " + path_ + "\n");
            headerWritten_ = true;
        }
        out_.Write("@@ -" + Range(beforeStart_, beforeCount_) + " +" +
                   Range(afterStart_, afterCount_) + " @@\n");
        hunk_->Finish(true);
        HunkLine line{};
        for (std::uint64_t at = 0; at + sizeof line <= hunk_->Size(); at += sizeof line) {
            if (hunk_->ReadAt(at, reinterpret_cast<char *>(&line), sizeof line) != sizeof line)
                throw SystemError("the diff's hunk ended early");
            WriteLine(line);
        }
        hunk_ = NewHunk();
        open_ = false;
        beforeCount_ = 0;
        afterCount_ = 0;
    }

    void WriteLine(const HunkLine &hunkLine) {
        const ReadAt &text = hunkLine.kind == '+' ? after_ : before_;
        const char prefix[] = {hunkLine.kind};
        out_.Write({prefix, 1});
        bool endsInFeed = false;
        for (std::uint64_t done = 0; done < hunkLine.line.length;) {
            const std::size_t most = static_cast<std::size_t>(
                std::min<std::uint64_t>(hunkLine.line.length - done, kBlock));
            const std::size_t count = text(hunkLine.line.offset + done, left_.data(), most);
            if (count == 0) throw SystemError("a text ended early");
            out_.Write({left_.data(), count});
            endsInFeed = left_[count - 1] == '\n';
            done += count;
        }
        if (!endsInFeed) out_.Write("\n\\ No newline at end of file\n");
    }

    const std::string path_;
    const ReadAt &before_;
    const ReadAt &after_;
    Destination &out_;
    const std::string hunkName_ = "the diff";
    std::uint64_t noInput_ = 0;
    std::unique_ptr<KeptBytes> hunk_;
    std::vector<char> left_;
    std::vector<char> right_;
    std::deque<Line> ring_;
    std::deque<std::pair<Line, Line>> waiting_;
    bool open_ = false;
    bool headerWritten_ = false;
    std::uint64_t beforeStart_ = 0;
    std::uint64_t afterStart_ = 0;
    std::uint64_t beforeCount_ = 0;
    std::uint64_t afterCount_ = 0;
};

} // namespace

void WriteUnifiedDiff(const std::string &path, const ReadAt &before, std::uint64_t beforeSize,
                      const ReadAt &after, std::uint64_t afterSize, Destination &out) {
    LineReader left(before, beforeSize);
    LineReader right(after, afterSize);
    DiffWriter diff(path, before, after, out);
    std::deque<Line> a;
    std::deque<Line> b;
    // The line numbers that come next on each side, for a hunk that begins with nothing of
    // that side.
    std::uint64_t nextBefore = 1;
    std::uint64_t nextAfter = 1;
    for (;;) {
        while (a.size() < kLookAhead)
            if (auto line = left.Next())
                a.push_back(*line);
            else
                break;
        while (b.size() < kLookAhead)
            if (auto line = right.Next())
                b.push_back(*line);
            else
                break;
        if (a.empty() && b.empty()) break;
        if (!a.empty() && !b.empty() && diff.Equal(a.front(), b.front())) {
            diff.Same(a.front(), b.front());
            nextBefore = a.front().number + 1;
            nextAfter = b.front().number + 1;
            a.pop_front();
            b.pop_front();
            continue;
        }
        // The nearest equal pair: the least lines of both sides left out before it.
        std::size_t skipA = a.size();
        std::size_t skipB = b.size();
        if (!a.empty() && !b.empty()) {
            bool found = false;
            for (std::size_t total = 1; !found && total <= a.size() + b.size() - 2; ++total) {
                const std::size_t first = total > b.size() - 1 ? total - (b.size() - 1) : 0;
                for (std::size_t i = first; !found && i <= std::min(total, a.size() - 1); ++i) {
                    if (!diff.Equal(a[i], b[total - i])) continue;
                    skipA = i;
                    skipB = total - i;
                    found = true;
                }
            }
        }
        for (std::size_t i = 0; i < skipA; ++i) {
            diff.Changed('-', a.front(), nextAfter);
            nextBefore = a.front().number + 1;
            a.pop_front();
        }
        for (std::size_t i = 0; i < skipB; ++i) {
            diff.Changed('+', b.front(), nextBefore);
            nextAfter = b.front().number + 1;
            b.pop_front();
        }
    }
    diff.End();
}

// --- Files in place --------------------------------------------------------------------------

namespace {

// The file's bytes as the conversion reads them, each also kept, so that what it converted can
// be compared with what it made without reading the file again.
class RecordingSource final : public ByteSource {
public:
    RecordingSource(FileInPlace &file, KeptBytes &record)
        : file_(file)
        , record_(record) {}

    std::size_t BytesAhead() const override {
        return read_ < file_.Size() ? static_cast<std::size_t>(file_.Size() - read_) : 0;
    }

    std::size_t Read(char *into, std::size_t most) override {
        const std::size_t count = file_.Read(into, most);
        record_.Write({into, count});
        read_ += count;
        return count;
    }

private:
    FileInPlace &file_;
    KeptBytes &record_;
    std::uint64_t read_ = 0;
};

// The replacement beside the file, as a conversion's destination.
class Replacement final : public Destination {
public:
    explicit Replacement(FileInPlace &file)
        : file_(file) {}
    void Write(std::string_view bytes) override {
        try {
            file_.Append(bytes.data(), bytes.size());
        } catch (const SystemError &error) {
            throw Failure("no-output", std::string("cannot write beside it: ") + error.what());
        }
        size_ += bytes.size();
    }
    void Finish(bool) override {}
    std::uint64_t Size() const { return size_; }

private:
    FileInPlace &file_;
    std::uint64_t size_ = 0;
};

// Whether two texts read by offset hold the same bytes.
bool SameBytes(const ReadAt &one, const ReadAt &other, std::uint64_t size) {
    std::vector<char> left(kBlock);
    std::vector<char> right(kBlock);
    for (std::uint64_t at = 0; at < size;) {
        const std::size_t most =
            static_cast<std::size_t>(std::min<std::uint64_t>(size - at, kBlock));
        const std::size_t count = one(at, left.data(), most);
        if (count == 0 || other(at, right.data(), count) != count ||
            std::memcmp(left.data(), right.data(), count) != 0)
            return false;
        at += count;
    }
    return true;
}

// "line:column" of the byte at `offset` of a text kept whole up to there: lines from 1, columns
// from 1 in characters.
std::string LineAndColumn(KeptBytes &text, std::uint64_t offset) {
    std::uint64_t line = 1;
    std::uint64_t column = 1;
    std::vector<char> block(kBlock);
    for (std::uint64_t at = 0; at < offset;) {
        const std::size_t count =
            text.ReadAt(at, block.data(),
                        static_cast<std::size_t>(std::min<std::uint64_t>(offset - at, kBlock)));
        if (count == 0) break;
        for (std::size_t i = 0; i < count; ++i) {
            if (block[i] == '\n') {
                ++line;
                column = 1;
            } else if (!IsUtf8Continuation(block[i])) {
                ++column;
            }
        }
        at += count;
    }
    return std::to_string(line) + ":" + std::to_string(column);
}

// What one file's run came to.
enum class FileEnd { Unchanged, Changed };

FileEnd ConvertFile(const std::string &path, const std::string &name, const InPlaceRun &run,
                    std::optional<std::string> &place) {
    std::unique_ptr<FileInPlace> file;
    try {
        file = std::make_unique<FileInPlace>(path, run.unnamed);
    } catch (const SystemError &error) {
        throw Failure("no-input", std::string("cannot open: ") + error.what());
    }
    if (file->Folder()) throw Failure("no-input", "cannot read: Is a directory");
    if (!file->Regular()) throw Failure("no-input", "not a regular file");
    if (file->Links() > 1 && run.mode == InPlaceMode::Replace)
        throw Failure("no-output", "has " + std::to_string(file->Links()) +
                                       " hard links, which replacing it would part; left as it is");
    std::uint64_t read = 0;
    KeptBytes original(name, kKeptInMemoryBytes, MakeSystemSpill, read);
    KeptBytes converted(name, kKeptInMemoryBytes, MakeSystemSpill, read);
    Replacement replacement(*file);
    Destination &out =
        run.mode == InPlaceMode::Replace ? static_cast<Destination &>(replacement) : converted;
    RecordingSource source(*file, original);
    try {
        run.convert(source, name, out);
    } catch (const Failure &failure) {
        if (failure.Place()) {
            original.Finish(true);
            place = LineAndColumn(original, failure.Place()->byteOffset) + ": " +
                    failure.Place()->reason;
        }
        throw;
    }
    original.Finish(true);
    converted.Finish(true);
    const ReadAt before = [&original](std::uint64_t at, char *into, std::size_t most) {
        return original.ReadAt(at, into, most);
    };
    const ReadAt after = [&](std::uint64_t at, char *into, std::size_t most) {
        return run.mode == InPlaceMode::Replace ? file->ReadReplacement(at, into, most)
                                                : converted.ReadAt(at, into, most);
    };
    const std::uint64_t afterSize =
        run.mode == InPlaceMode::Replace ? replacement.Size() : converted.Size();
    if (afterSize == original.Size() && SameBytes(before, after, afterSize))
        return FileEnd::Unchanged;
    switch (run.mode) {
    case InPlaceMode::Replace:
        try {
            file->Commit();
        } catch (const SystemError &error) {
            throw Failure("no-output", std::string("cannot replace: ") + error.what());
        }
        break;
    case InPlaceMode::Check:
        run.listing->Write(path + "\n");
        break;
    case InPlaceMode::Diff:
        WriteUnifiedDiff(path, before, original.Size(), after, afterSize, *run.listing);
        break;
    }
    return FileEnd::Changed;
}

} // namespace

int ConvertFiles(std::span<const std::string> files, const InPlaceRun &run) {
    int status = 0;
    bool wouldChange = false;
    bool wroteListing = false;
    for (const std::string &path : files) {
        const std::string name = ShownText(path);
        std::optional<std::string> place;
        try {
            const FileEnd end = ConvertFile(path, name, run, place);
            wouldChange = wouldChange || end == FileEnd::Changed;
            wroteListing =
                wroteListing || (end == FileEnd::Changed && run.mode != InPlaceMode::Replace);
        } catch (const Failure &failure) {
            // The file's own message names it already; a place replaces the offset it tells.
            const std::string message = failure.what();
            const std::string line = place                              ? name + ":" + *place
                                     : message.starts_with(name + ": ") ? message
                                                                        : name + ": " + message;
            run.tell(line);
            if (status == 0) status = failure.Status().code;
        } catch (const SystemError &error) {
            // Reading back what was made, to compare it or show it.
            run.tell(name + ": " + error.what());
            if (status == 0) status = ExitNamed("no-output").Code();
        }
    }
    if (run.listing != nullptr) run.listing->Finish(wroteListing);
    if (status != 0) return status;
    return run.mode == InPlaceMode::Check && wouldChange ? 1 : 0;
}
