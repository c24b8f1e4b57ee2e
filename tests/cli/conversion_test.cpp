// The converter's conversion run in this process, over sources that fail where a test wants and
// limits far below half of the machine's memory: every way out of a read must leave the thread
// beside it stopped before the input's memory goes. In a plain build a thread that still read or
// wrote that memory would end the test by SIGSEGV; under the sanitizers it is a report.

#include "cli/arguments.h"
#include "cli/conversion.h"
#include "cli/failures.h"
#include "cli/read_input.h"
#include "cli/stream_io.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstring>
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

struct Ending {
    // The failure's exit name, as in failures.h, and a part of its message.
    std::string exit;
    std::string messagePart;
};

// Runs the conversion of `arguments` over `source` with room for at most `largest` bytes; what
// it ended with. Every case here fails before anything is written.
Ending ConvertOnce(const Arguments &arguments, ByteSource &source, std::size_t largest,
                   const std::string &name = "'test input'") {
    try {
        if (arguments.command == Command::Encode)
            Encode(arguments, source, name, largest);
        else
            Decode(arguments, source, name, largest);
    } catch (const Failure &failure) {
        return {std::string(failure.Status().name), failure.what()};
    } catch (const std::bad_alloc &) {
        return {"bad_alloc", ""};
    }
    return {"converted", ""};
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

// Room for 16 MiB: the reads reach it in moments.
constexpr std::size_t kLargest = 16 * kMebibyte;

std::vector<SourceRow> SourceRows() {
    const std::string tooLarge = "'test input': too large to hold in memory: more than the " +
                                 std::to_string(kLargest) + " bytes";
    const std::string readError = "cannot read 'test input': Input/output error";
    return {
        // Refused sizes: a source that never ends, as /dev/zero, and one that grows past the
        // size it claimed at the start, as a file that another program extends.
        {"DecodeEndlessZeros",
         {"decode"},
         std::string(1, '\0'),
         0,
         SourceEnd::Endless,
         0,
         "too-large",
         tooLarge},
        {"DecodeUtf16EndlessZeros",
         {"decode", "--utf16"},
         std::string(1, '\0'),
         0,
         SourceEnd::Endless,
         0,
         "too-large",
         tooLarge},
        {"DecodeEndlessReferences",
         {"decode"},
         kReferences,
         0,
         SourceEnd::Endless,
         0,
         "too-large",
         tooLarge},
        {"DecodeUtf16EndlessReferences",
         {"decode", "--utf16"},
         kReferencesUtf16,
         0,
         SourceEnd::Endless,
         0,
         "too-large",
         tooLarge},
        {"EncodeEndlessZeros",
         {"encode"},
         std::string(1, '\0'),
         0,
         SourceEnd::Endless,
         0,
         "too-large",
         tooLarge},
        {"DecodeFileGrowingPastLimit",
         {"decode"},
         kReferences,
         0,
         SourceEnd::Endless,
         4 * kMebibyte,
         "too-large",
         tooLarge},
        {"DecodeUtf16FileGrowingPastLimit",
         {"decode", "--utf16"},
         kReferencesUtf16,
         0,
         SourceEnd::Endless,
         4 * kMebibyte,
         "too-large",
         tooLarge},
        // A read that fails part way, after megabytes that the thread beside the read checks
        // and decodes.
        {"DecodeReadErrorPartWay",
         {"decode"},
         kReferences,
         9 * kMebibyte,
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
        // Any other exception out of the read.
        {"DecodeOutOfMemoryPartWay",
         {"decode"},
         kReferences,
         9 * kMebibyte,
         SourceEnd::OutOfMemory,
         0,
         "bad_alloc",
         ""},
        // A check that fails beside the read, which goes on to the end: the bytes from the
        // first are no UTF-8, and the reads go on until the refused size.
        {"DecodeFailedCheckThenEndless",
         {"decode"},
         "\xFF",
         0,
         SourceEnd::Endless,
         0,
         "too-large",
         tooLarge},
        {"DecodeFailedCheckThenReadError",
         {"decode"},
         "\xFF&#937;",
         9 * kMebibyte,
         SourceEnd::ReadError,
         0,
         "no-input",
         readError},
        {"DecodeFailedCheckThenEnd",
         {"decode"},
         "&#937;\xFF",
         9 * kMebibyte,
         SourceEnd::Ends,
         0,
         "bad-data",
         "'test input': not valid UTF-8 at byte offset 6"},
        {"DecodeUtf16OddCountAtEnd",
         {"decode", "--utf16"},
         kReferencesUtf16,
         9 * kMebibyte + 1,
         SourceEnd::Ends,
         0,
         "bad-data",
         "an odd number of bytes"},
    };
}

class FailingSource : public testing::TestWithParam<SourceRow> {};

// Many runs each, since a thread left running past the failure shows only when it is caught in
// the middle of its work.
TEST_P(FailingSource, StopsTheThreadBesideTheReadFirst) {
    const SourceRow &row = GetParam();
    const Arguments arguments = ParseArguments(row.words);
    for (int run = 0; run < 40; ++run) {
        PatternSource source(row.pattern, row.before, row.end, row.ahead);
        const Ending ending = ConvertOnce(arguments, source, kLargest);
        ASSERT_EQ(ending.exit, row.exit) << "run " << run << ": " << ending.messagePart;
        ASSERT_NE(ending.messagePart.find(row.messagePart), std::string::npos)
            << ending.messagePart;
    }
}

INSTANTIATE_TEST_SUITE_P(Converter, FailingSource, testing::ValuesIn(SourceRows()),
                         [](const auto &info) { return std::string(info.param.name); });

#ifndef _WIN32
// The device itself, through the system's calls, as `quorvel-convert decode /dev/zero` reads
// it: only the limit is smaller than half of the machine's memory.
TEST(EndlessDevice, DecodeOfDevZeroIsRefusedEveryTime) {
    for (const bool utf16 : {false, true}) {
        std::vector<const char *> words = {"decode", "/dev/zero"};
        if (utf16) words.push_back("--utf16");
        const Arguments arguments = ParseArguments(words);
        for (int run = 0; run < 100; ++run) {
            SystemInput source(std::string("/dev/zero"), "'/dev/zero'");
            const Ending ending = ConvertOnce(arguments, source, kLargest, "'/dev/zero'");
            ASSERT_EQ(ending.exit, "too-large") << "utf16 " << utf16 << ", run " << run;
            ASSERT_NE(ending.messagePart.find("'/dev/zero': too large to hold in memory"),
                      std::string::npos)
                << ending.messagePart;
        }
    }
}
#endif

} // namespace
