// The converter's conversion run in this process, over sources that fail where a test wants,
// destinations and spills of the test's own and limits far below the converter's: every way
// out of a read must leave the thread beside it stopped before the input's memory goes (in a
// plain build a thread that still read or wrote that memory would end the test by SIGSEGV;
// under the sanitizers it is a report), a stream past the room must give what the room gives,
// and a failure must leave the destination empty.

#include "cli/arguments.h"
#include "cli/conversion.h"
#include "cli/failures.h"
#include "cli/kept_bytes.h"
#include "cli/output.h"
#include "cli/read_input.h"
#include "cli/stream_io.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <memory>
#include <new>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr std::size_t kMebibyte = std::size_t{1} << 20;

// How a test's source ends.
enum class SourceEnd {
    ReadError,   // a read fails part way, as a disk that fails mid-read
    OutOfMemory, // a read throws std::bad_alloc, as any step may
    Endless,     // it never ends, like /dev/zero or a pipe fed for ever
    Ends,        // it ends there, as a file does
};

// A pattern of bytes over and over: `before` bytes of it, and then the end that `end` says;
// `ahead` is what it claims to hold, as a regular file's size does (0: nothing known, as a
// pipe). Reads come in pieces of at most 64 KiB, as a pipe hands them over.
class PatternSource final : public ByteSource {
public:
    PatternSource(const std::string &pattern, std::size_t before, SourceEnd end,
                  std::size_t ahead = 0)
        : pattern_(Repeated(pattern))
        , before_(before)
        , end_(end)
        , ahead_(ahead) {}

    std::size_t BytesAhead() const override { return ahead_; }

    std::size_t Read(char *into, std::size_t most) override {
        if (end_ != SourceEnd::Endless && given_ >= before_) {
            if (end_ == SourceEnd::Ends) return 0;
            if (end_ == SourceEnd::OutOfMemory) throw std::bad_alloc();
            throw SystemError("Input/output error");
        }
        std::size_t count = std::min<std::size_t>(most, 64 << 10);
        if (end_ != SourceEnd::Endless) count = std::min(count, before_ - given_);
        for (std::size_t done = 0; done < count;) {
            const std::size_t at = (given_ + done) % pattern_.size();
            const std::size_t piece = std::min(count - done, pattern_.size() - at);
            std::memcpy(into + done, pattern_.data() + at, piece);
            done += piece;
        }
        given_ += count;
        return count;
    }

private:
    // Whole copies of the pattern filling at least 64 KiB, so that a read copies a few pieces.
    static std::string Repeated(const std::string &pattern) {
        std::string repeated = pattern;
        while (repeated.size() < (64 << 10))
            repeated += repeated;
        return repeated;
    }

    const std::string pattern_;
    const std::size_t before_;
    const SourceEnd end_;
    const std::size_t ahead_;
    std::size_t given_ = 0;
};

// A destination of the test's own: all that it was given, and how often it was finished.
class StringDestination final : public Destination {
public:
    void Write(std::string_view bytes) override { bytes_ += bytes; }
    void Finish(bool) override { ++finished_; }

    const std::string &Bytes() const { return bytes_; }
    int Finished() const { return finished_; }

private:
    std::string bytes_;
    int finished_ = 0;
};

// A spill in this process's memory that fills up at `capacity` bytes, as a full disk does, or
// fails with an error of the disk there; `total` and `free` are what it says its file system
// has (0 and 0: it says nothing).
class TestSpill final : public Spill {
public:
    enum class Fault { Full, WriteError };

    TestSpill(std::size_t capacity, Fault fault, std::uint64_t total = 0, std::uint64_t free = 0)
        : capacity_(capacity)
        , fault_(fault)
        , total_(total)
        , free_(free) {}

    void Append(const char *bytes, std::size_t count) override {
        if (bytes_.size() + count > capacity_)
            throw SystemError(fault_ == Fault::Full ? "No space left on device"
                                                    : "Input/output error");
        bytes_.append(bytes, count);
    }
    void CopyTo(Destination &out, std::uint64_t size) override {
        out.Write(std::string_view(bytes_).substr(0, size));
    }
    std::size_t ReadAt(std::uint64_t offset, char *into, std::size_t most) override {
        const std::string_view rest = std::string_view(bytes_).substr(offset);
        const std::size_t count = std::min(most, rest.size());
        std::memcpy(into, rest.data(), count);
        return count;
    }
    std::uint64_t FreeBytes() const override {
        return free_ > bytes_.size() ? free_ - bytes_.size() : 0;
    }
    std::uint64_t TotalBytes() const override { return total_; }
    std::string Folder() const override { return "/test"; }

private:
    const std::size_t capacity_;
    const Fault fault_;
    const std::uint64_t total_;
    const std::uint64_t free_;
    std::string bytes_;
};

struct Ending {
    // The failure's exit name, as in failures.h, and a part of its message.
    std::string exit;
    std::string messagePart;
    std::string out;
};

// Limits far below the converter's own: the room holds 16 MiB, a stream keeps 1 MiB in
// memory and spills the rest into a TestSpill of 64 MiB that never fails.
ConversionLimits TestLimits(
    std::size_t room = 16 * kMebibyte, SpillMaker spill = [] {
        return std::make_unique<TestSpill>(64 * kMebibyte, TestSpill::Fault::Full);
    }) {
    return {room, {kMebibyte, std::move(spill)}};
}

// Runs the conversion of `arguments` over `source` within `limits`; what it ended with. A
// failure must leave the destination empty and unfinished.
Ending ConvertOnce(const Arguments &arguments, ByteSource &source,
                   const ConversionLimits &limits = TestLimits(),
                   const std::string &name = "'test input'") {
    StringDestination out;
    try {
        if (arguments.command == Command::Encode)
            Encode(arguments, source, name, out, limits);
        else
            Decode(arguments, source, name, out, limits);
    } catch (const Failure &failure) {
        EXPECT_EQ(out.Bytes(), "");
        EXPECT_EQ(out.Finished(), 0);
        return {std::string(failure.Status().name), failure.what(), ""};
    } catch (const std::bad_alloc &) {
        EXPECT_EQ(out.Bytes(), "");
        return {"bad_alloc", "", ""};
    }
    EXPECT_EQ(out.Finished(), 1);
    return {"converted", "", out.Bytes()};
}

struct SourceRow {
    const char *name = "";
    std::vector<const char *> words;
    std::string pattern;
    std::size_t before = 0;
    SourceEnd end = SourceEnd::Endless;
    std::size_t ahead = 0;
    std::string exit;
    std::string messagePart;
};

void PrintTo(const SourceRow &row, std::ostream *out) {
    *out << row.name;
}

// The references of Greek letters, as UTF-8 and as UTF-16LE: decoding makes its head start
// over what was read, step by step, while the reads go on.
const std::string kReferences = "&#937; &#945;";
const std::string kReferencesUtf16 = [] {
    std::string bytes;
    for (const char byte : kReferences)
        bytes += {byte, '\0'};
    return bytes;
}();

std::vector<SourceRow> SourceRows() {
    const std::string readError = "cannot read 'test input': Input/output error";
    const std::string notUtf8 = "'test input': not valid UTF-8 at byte offset ";
    return {
        // A read that fails part way, after megabytes that the thread beside the read checks
        // and decodes, within the room and past it (the stream).
        {"DecodeReadErrorPartWay",
         {"decode"},
         kReferences,
         9 * kMebibyte,
         SourceEnd::ReadError,
         0,
         "no-input",
         readError},
        {"DecodeReadErrorPastTheRoom",
         {"decode"},
         kReferences,
         40 * kMebibyte,
         SourceEnd::ReadError,
         0,
         "no-input",
         readError},
        {"DecodeUtf16ReadErrorPartWay",
         {"decode", "--utf16"},
         kReferencesUtf16,
         9 * kMebibyte,
         SourceEnd::ReadError,
         0,
         "no-input",
         readError},
        {"DecodeFileReadErrorPartWay",
         {"decode"},
         kReferences,
         9 * kMebibyte,
         SourceEnd::ReadError,
         12 * kMebibyte,
         "no-input",
         readError},
        {"EncodeReadErrorPartWay",
         {"encode"},
         "\xCE\xA9 a",
         9 * kMebibyte,
         SourceEnd::ReadError,
         0,
         "no-input",
         readError},
        {"EncodeFileReadErrorPastTheRoom",
         {"encode"},
         "\xCE\xA9 a",
         40 * kMebibyte,
         SourceEnd::ReadError,
         80 * kMebibyte,
         "no-input",
         readError},
        // Any other exception out of the read.
        {"DecodeOutOfMemoryPartWay",
         {"decode"},
         kReferences,
         9 * kMebibyte,
         SourceEnd::OutOfMemory,
         0,
         "bad_alloc",
         ""},
        // A check that fails ends the read at once, even of a source that never ends: beside
        // the read, and in the stream past the room.
        {"DecodeFailedCheckThenEndless",
         {"decode"},
         "\xFF",
         0,
         SourceEnd::Endless,
         0,
         "bad-data",
         notUtf8 + "0"},
        {"EncodeFailedCheckThenEndless",
         {"encode"},
         "\xCE",
         0,
         SourceEnd::Endless,
         0,
         "bad-data",
         notUtf8 + "0"},
        {"DecodeFailedCheckPastTheRoomThenEndless",
         {"decode"},
         std::string(20 * kMebibyte, 'a') + "\xC0",
         0,
         SourceEnd::Endless,
         0,
         "bad-data",
         notUtf8 + std::to_string(20 * kMebibyte)},
        {"EncodeFileFailedCheckPastTheRoomThenEndless",
         {"encode"},
         std::string(20 * kMebibyte, 'a') + "\x80",
         0,
         SourceEnd::Endless,
         64 * kMebibyte,
         "bad-data",
         notUtf8 + std::to_string(20 * kMebibyte)},
        {"DecodeFailedCheckThenReadError",
         {"decode"},
         "\xFF&#937;",
         9 * kMebibyte,
         SourceEnd::ReadError,
         0,
         "bad-data",
         notUtf8 + "0"},
        {"DecodeFailedCheckThenEnd",
         {"decode"},
         "&#937;\xFF",
         9 * kMebibyte,
         SourceEnd::Ends,
         0,
         "bad-data",
         notUtf8 + "6"},
        {"DecodeUtf16OddCountAtEnd",
         {"decode", "--utf16"},
         kReferencesUtf16,
         9 * kMebibyte + 1,
         SourceEnd::Ends,
         0,
         "bad-data",
         "an odd number of bytes (" + std::to_string(9 * kMebibyte + 1) + ")"},
        {"EncodeUtf16OddCountPastTheRoom",
         {"encode", "--utf16"},
         kReferencesUtf16,
         40 * kMebibyte + 1,
         SourceEnd::Ends,
         0,
         "bad-data",
         "an odd number of bytes (" + std::to_string(40 * kMebibyte + 1) + ")"},
        // No result at the very end of a large input: nothing of what was kept goes out.
        {"DecodeNoResultAtTheEndPastTheRoom",
         {"decode"},
         kReferences + "\n",
         40 * kMebibyte,
         SourceEnd::Ends,
         0,
         "converted",
         ""},
    };
}

class FailingSource : public testing::TestWithParam<SourceRow> {};

// Many runs each, since a thread left running past the failure shows only when it is caught in
// the middle of its work.
TEST_P(FailingSource, StopsTheThreadBesideTheReadFirst) {
    const SourceRow &row = GetParam();
    const Arguments arguments = ParseArguments(row.words);
    for (int run = 0; run < 10; ++run) {
        PatternSource source(row.pattern, row.before, row.end, row.ahead);
        const Ending ending = ConvertOnce(arguments, source);
        ASSERT_EQ(ending.exit, row.exit) << "run " << run << ": " << ending.messagePart;
        ASSERT_NE(ending.messagePart.find(row.messagePart), std::string::npos)
            << ending.messagePart;
    }
}

INSTANTIATE_TEST_SUITE_P(Converter, FailingSource, testing::ValuesIn(SourceRows()),
                         [](const auto &info) { return std::string(info.param.name); });

// The same text converted whole in memory and as a stream past the room, from a file (its
// size known) and a pipe (the stream goes on from the room): byte for byte the same.
TEST(Stream, GivesWhatTheRoomGives) {
    const std::string text = "\xCE\x97 \xCE\xB6\xCF\x89\xCE\xAE &#937; &#55357;&#56832; a&#x3B6;"
                             "\xF0\x9F\x98\x80&#0; \r\n";
    for (const std::vector<const char *> &words :
         {std::vector<const char *>{"encode"}, {"decode"}}) {
        const Arguments arguments = ParseArguments(words);
        // Whole copies of the text, some 6 MiB.
        const std::size_t size = text.size() * 100000;
        PatternSource small(text, size, SourceEnd::Ends);
        const Ending inMemory = ConvertOnce(arguments, small, TestLimits(64 * kMebibyte));
        ASSERT_EQ(inMemory.exit, "converted");
        for (const std::size_t ahead : {std::size_t{0}, size}) {
            PatternSource source(text, size, SourceEnd::Ends, ahead);
            const Ending streamed = ConvertOnce(arguments, source, TestLimits(kMebibyte));
            EXPECT_EQ(streamed.exit, "converted") << streamed.messagePart;
            EXPECT_TRUE(streamed.out == inMemory.out)
                << words[0] << " ahead " << ahead << ": " << streamed.out.size() << " bytes, not "
                << inMemory.out.size();
        }
    }
}

// A spill that cannot grow: full, failing, or at the reserve of its file system. The message
// says how much was read and that the temporary file system is full; nothing goes out.
TEST(Stream, FullSpillIsNoRoomAndWritesNothing) {
    struct Case {
        const char *words;
        std::string pattern;
        SpillMaker spill;
        std::string messagePart;
    };
    const std::vector<Case> cases = {
        {"encode", "\xCE\xA9 a",
         [] { return std::make_unique<TestSpill>(2 * kMebibyte, TestSpill::Fault::Full); },
         "the temporary file system is full: "},
        {"encode", "\xCE\xA9 a",
         [] { return std::make_unique<TestSpill>(3 * kMebibyte, TestSpill::Fault::WriteError); },
         "bytes kept in /test (Input/output error)"},
        {"decode", kReferences,
         [] { return std::make_unique<TestSpill>(2 * kMebibyte, TestSpill::Fault::Full); },
         "(No space left on device)"},
        // 5 % of 100 MiB kept free, from 7 MiB free: room for 2 MiB.
        {"encode", "a",
         [] {
             return std::make_unique<TestSpill>(64 * kMebibyte, TestSpill::Fault::Full,
                                                100 * kMebibyte, 7 * kMebibyte);
         },
         "(it keeps the last 5242880 bytes free)"},
    };
    for (const Case &test : cases) {
        PatternSource source(test.pattern, 40 * kMebibyte, SourceEnd::Ends);
        const Ending ending = ConvertOnce(ParseArguments(std::vector<const char *>{test.words}),
                                          source, TestLimits(kMebibyte, test.spill));
        EXPECT_EQ(ending.exit, "no-room");
        EXPECT_NE(ending.messagePart.find(test.messagePart), std::string::npos)
            << ending.messagePart;
        EXPECT_NE(ending.messagePart.find("'test input': the temporary file system is full: "),
                  std::string::npos)
            << ending.messagePart;
    }
}

// Gigabytes that convert to nothing, as /dev/zero does, go through in the stream's few
// megabytes: nothing is kept, however long it lasts. The sanitizers, many times slower, take a
// quarter of a gigabyte.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr std::size_t kManyBytes = std::size_t{256} << 20;
#else
constexpr std::size_t kManyBytes = std::size_t{2} << 30;
#endif

TEST(Stream, EndlessInputWithoutResultKeepsNothing) {
    for (const bool utf16 : {false, true}) {
        std::vector<const char *> words = {"decode"};
        if (utf16) words.push_back("--utf16");
        PatternSource source(std::string(1, '\0'), kManyBytes, SourceEnd::Ends);
        const Ending ending =
            ConvertOnce(ParseArguments(words), source, TestLimits(kMebibyte, [] {
                            ADD_FAILURE() << "decoding to nothing spilled";
                            return std::make_unique<TestSpill>(0, TestSpill::Fault::Full);
                        }));
        EXPECT_EQ(ending.exit, "converted") << ending.messagePart;
        EXPECT_EQ(ending.out, "");
    }
}

#ifndef _WIN32
// An endless device through the system's calls, as `quorvel-convert decode /dev/urandom`
// reads it: random bytes fail the check at once, and the read ends there.
TEST(EndlessDevice, RandomBytesFailTheCheckAtOnce) {
    const Arguments arguments = ParseArguments(std::vector<const char *>{"decode", "/dev/urandom"});
    for (int run = 0; run < 20; ++run) {
        SystemInput source(std::string("/dev/urandom"), "'/dev/urandom'");
        const Ending ending = ConvertOnce(arguments, source, TestLimits(), "'/dev/urandom'");
        ASSERT_EQ(ending.exit, "bad-data") << "run " << run << ": " << ending.messagePart;
    }
}
#endif

} // namespace
