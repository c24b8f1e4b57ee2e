// Many files converted where they stand (cli/in_place.h), through the converter's own encoding,
// in folders of the test's own: each file replaced whole or left as it was, a file that would not
// change left untouched, failures named with their place while the others go on, --check's
// list and --diff's diff, which `patch -p0` must apply.

#include "cli/arguments.h"
#include "cli/conversion.h"
#include "cli/in_place.h"
#include "cli/output.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#ifndef _WIN32
#include <csignal>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#else
#include <windows.h>
#endif

namespace fs = std::filesystem;

namespace {

// Owns one temporary folder for the life of a test: the constructor makes it and the destructor
// deletes it with all it holds. Copying is off because two owners would both delete the same
// folder.
class Folder {
public:
    Folder() {
        const auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
        // The clock's tick count sets this folder's name apart from one made at another tick.
        path_ = fs::temp_directory_path() / ("quorvel-in-place-" + std::to_string(stamp));
        fs::create_directories(path_);
    }
    Folder(const Folder &) = delete;
    Folder &operator=(const Folder &) = delete;
    ~Folder() { fs::remove_all(path_); }

    // The stream is a temporary, so the file is flushed and closed before its path is returned.
    // Binary mode keeps line breaks as given on Windows too. The result is the full path, in the
    // form that RunOver takes.
    std::string Write(const std::string &name, const std::string &bytes) const {
        std::ofstream(path_ / name, std::ios::binary) << bytes;
        return Path(name);
    }
    std::string Path(const std::string &name) const { return (path_ / name).string(); }
    // A file that cannot be opened reads as an empty string, not as an error.
    std::string Read(const std::string &name) const {
        std::ifstream file(path_ / name, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(file), {});
    }
    // Directory order is unspecified, so names go into a set: two snapshots compare equal exactly
    // when the folder holds the same names, which is how the tests find a replacement left behind.
    std::set<std::string> Names() const {
        std::set<std::string> names;
        for (const auto &entry : fs::directory_iterator(path_))
            names.insert(entry.path().filename().string());
        return names;
    }
    const fs::path &Where() const { return path_; }

private:
    fs::path path_;
};

// Keeps in memory what is written to it, and counts the calls of Finish instead of setting a flag,
// so that RunOver can tell one call from two.
class Collected final : public Destination {
public:
    void Write(std::string_view bytes) override { bytes_ += bytes; }
    void Finish(bool) override { ++finished_; }
    std::string bytes_;
    int finished_ = 0;
};

struct Ran {
    int status;
    std::string listing;
    std::vector<std::string> told;
};

// Runs ConvertFiles in this process with the real Encode under the arguments of a plain "encode",
// and collects both the listing and the messages. The lambdas hold references to locals here, so
// the run must not outlive this call. Passing false for `unnamed` makes the replacement a file
// with a name, which a test can then see in the folder.
Ran RunOver(const std::vector<std::string> &files, InPlaceMode mode, bool unnamed = true) {
    const Arguments arguments = ParseArguments(std::vector<const char *>{"encode"});
    Collected listing;
    std::vector<std::string> told;
    InPlaceRun run;
    run.mode = mode;
    run.convert = [&arguments](ByteSource &source, const std::string &name, Destination &out) {
        Encode(arguments, source, name, out);
    };
    run.listing = &listing;
    run.tell = [&told](const std::string &line) { told.push_back(line); };
    run.unnamed = unnamed;
    const int status = ConvertFiles(files, run);
    // The listing is finished exactly once in every run, also when files fail or nothing is
    // listed. EXPECT is used because ASSERT cannot stand in a function that returns a value.
    EXPECT_EQ(listing.finished_, 1);
    return {status, listing.bytes_, told};
}

// The literal is split after \xA9 because a hexadecimal escape takes in every hexadecimal digit
// that follows, and "a" is one.
const std::string kGreek = "\xCE\xA9"
                           "a\n\xCE\xB2\n";
// The bytes CE A9 are U+03A9, decimal 937, and CE B2 are U+03B2, decimal 946. ASCII passes through
// unchanged.
const std::string kGreekEncoded = "&#937;a\n&#946;\n";

TEST(InPlace, ReplacesEachFileOrLeavesItAndNamesTheFailures) {
    const Folder folder;
    const std::string greek = folder.Write("greek.txt", kGreek);
    const std::string plain = folder.Write("plain.txt", "abc\n");
    const std::string bad = folder.Write("bad.txt", "ok\nab\xC0\x80\n");
    // Past the converter's room, so that it streams.
    std::string large;
    // 12 << 20 is 12,582,912 rounds of 4 bytes, so the file is 48 MiB.
    for (int i = 0; i < 12 << 20; ++i)
        large += "\xCE\xA9"
                 "a\n";
    const std::string big = folder.Write("big.txt", large);
    fs::create_directory(folder.Where() / "sub");
    // Set a day back, so that even a rewrite with the same bytes would show in the time.
    fs::last_write_time(plain, fs::file_time_type::clock::now() - std::chrono::hours(24));
    // As the file system holds it.
    const auto old = fs::last_write_time(plain);
#ifndef _WIN32
    // Set explicitly, so that a replacement that merely took a new file's default mode would show.
    chmod(greek.c_str(), 0640);
    struct stat before {};
    stat(plain.c_str(), &before);
#endif
    const std::set<std::string> names = folder.Names();

    const Ran ran =
        RunOver({greek, plain, bad, folder.Path("sub"), folder.Path("missing.txt"), big},
                InPlaceMode::Replace);

    EXPECT_EQ(ran.status, 65);
    EXPECT_EQ(ran.listing, "");
    EXPECT_EQ(folder.Read("greek.txt"), kGreekEncoded);
    EXPECT_EQ(folder.Read("plain.txt"), "abc\n");
    EXPECT_EQ(fs::last_write_time(plain), old);
    EXPECT_EQ(folder.Read("bad.txt"), "ok\nab\xC0\x80\n");
    const std::string bigNow = folder.Read("big.txt");
    // Each 4-byte group becomes 8 bytes: six for "&#937;" and two for "a\n".
    EXPECT_EQ(bigNow.size(), large.size() / 4 * 8);
    EXPECT_EQ(bigNow.substr(0, 16), "&#937;a\n&#937;a\n");
    // The lines below index into the messages, so a wrong count must end the test here.
    ASSERT_EQ(ran.told.size(), 3U);
    // The place counts from 1: the second line is "ab" and then C0, so the first bad byte is at
    // column 3.
    EXPECT_EQ(ran.told[0], bad + ":2:3: not valid UTF-8");
    EXPECT_EQ(ran.told[1], folder.Path("sub") + ": cannot read: Is a directory");
    // Only the start is compared, since the system's own wording of the reason follows it.
    EXPECT_EQ(ran.told[2].rfind(folder.Path("missing.txt") + ": cannot open: ", 0), 0U)
        << ran.told[2];
    // No replacement is left beside them.
    EXPECT_EQ(folder.Names(), names);
#ifndef _WIN32
    struct stat after {};
    stat(plain.c_str(), &after);
    // The same inode shows that the file was not swapped for an equal copy, which its contents
    // alone could not tell.
    EXPECT_EQ(after.st_ino, before.st_ino);
    stat(greek.c_str(), &after);
    EXPECT_EQ(after.st_mode & 07777, 0640U);
#endif
    // A second run changes nothing.
    const auto converted = fs::last_write_time(greek);
    // The references written by the first run are plain ASCII and their "&" is not encoded again,
    // so converting twice equals converting once.
    EXPECT_EQ(RunOver({greek, plain}, InPlaceMode::Replace).status, 0);
    EXPECT_EQ(fs::last_write_time(greek), converted);
}

TEST(InPlace, CheckListsWhatWouldChangeAndChangesNothing) {
    const Folder folder;
    const std::string greek = folder.Write("greek.txt", kGreek);
    const std::string plain = folder.Write("plain.txt", "abc\n");
    const std::string other = folder.Write("other.txt", "x \xCE\xB6\n");
    const Ran ran = RunOver({greek, plain, other}, InPlaceMode::Check);
    EXPECT_EQ(ran.status, 1);
    // Paths are listed as they were passed and in that order, one to a line; plain.txt, which
    // would not change, is absent.
    EXPECT_EQ(ran.listing, greek + "\n" + other + "\n");
    EXPECT_TRUE(ran.told.empty());
    EXPECT_EQ(folder.Read("greek.txt"), kGreek);
    EXPECT_EQ(RunOver({plain}, InPlaceMode::Check).status, 0);
    // A failed file's own code wins over 1.
    const std::string bad = folder.Write("bad.txt", "\xFF");
    // greek.txt alone would give 1, as it would change.
    EXPECT_EQ(RunOver({greek, bad}, InPlaceMode::Check).status, 65);
}

#ifndef _WIN32
// Links: a symbolic link is followed and stays a link; a file with a second hard link is
// refused, since a rename would part the two.
TEST(InPlace, FollowsSymbolicLinksAndRefusesHardLinks) {
    const Folder folder;
    const std::string target = folder.Write("target.txt", kGreek);
    const std::string link = folder.Path("link.txt");
    fs::create_symlink(target, link);
    const std::string hard = folder.Write("hard.txt", kGreek);
    fs::create_hard_link(hard, folder.Path("hard-too.txt"));
    const Ran ran = RunOver({link, hard}, InPlaceMode::Replace);
    EXPECT_EQ(ran.status, 74);
    // is_symlink looks at the link itself. Had the replacement been renamed over the link's path,
    // a regular file would stand there and target.txt would still hold the old text.
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(folder.Read("target.txt"), kGreekEncoded);
    EXPECT_EQ(folder.Read("hard.txt"), kGreek);
    ASSERT_EQ(ran.told.size(), 1U);
    EXPECT_EQ(ran.told[0],
              hard + ": has 2 hard links, which replacing it would part; left as it is");
}

// A named replacement (where the system has no file without a name) is removed on every way
// out that the program sees: a failed conversion, and SIGTERM or SIGINT in the middle of one.
TEST(InPlace, NamedReplacementIsLeftByNoWayOut) {
    const Folder folder;
    std::string large;
    for (int i = 0; i < 48 << 20; ++i)
        large += "\xCE\xA9"
                 "a\n";
    // The bad byte comes after 192 MiB of good text, so the conversion fails only at the very end
    // of its input.
    const std::string bad = folder.Write("bad.txt", large + "\xFF");
    const std::set<std::string> names = folder.Names();
    EXPECT_EQ(RunOver({bad}, InPlaceMode::Replace, false).status, 65);
    EXPECT_EQ(folder.Names(), names);

    const std::string good = folder.Write("good.txt", large);
    // Taken again because good.txt is new. The parent polls until the folder holds a different
    // number of names, for up to 2000 waits of a millisecond, and only then sends the signal.
    const std::set<std::string> before = folder.Names();
    for (const int signal : {SIGTERM, SIGINT}) {
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            RunOver({good}, InPlaceMode::Replace, false);
            // Leaves without running destructors: the child has its own copy of `folder`, whose
            // destructor would delete the directory the parent still uses. A child that gets this
            // far was not stopped by the signal, and the check of its status fails.
            _exit(0);
        }
        // Once the replacement has a name, and before the conversion ends.
        for (int wait = 0; wait < 2000 && folder.Names().size() == before.size(); ++wait)
            usleep(1000);
        kill(child, signal);
        int status = 0;
        waitpid(child, &status, 0);
        // The child must die of the signal itself; an ordinary exit with some code does not pass.
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << status;
        EXPECT_EQ(folder.Names(), before);
        // The size is enough to tell the texts apart, as the encoded text would be twice as long.
        EXPECT_EQ(folder.Read("good.txt").size(), large.size());
    }
}
#endif

#ifdef _WIN32
// Another program holds the file open without FILE_SHARE_DELETE: that file alone fails.
TEST(InPlace, FileHeldOpenWithoutDeleteSharingFailsAlone) {
    const Folder folder;
    const std::string held = folder.Write("held.txt", kGreek);
    const std::string free = folder.Write("free.txt", kGreek);
    // Sharing for read and write lets the converter still read the file, so the failure comes when
    // it is to be replaced.
    const HANDLE handle =
        CreateFileW(fs::path(held).wstring().c_str(), GENERIC_READ,
                    FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(handle, INVALID_HANDLE_VALUE);
    const Ran ran = RunOver({held, free}, InPlaceMode::Replace);
    // Closed before the checks, so that a failed ASSERT cannot leave the handle open and hinder
    // the removal of the folder.
    CloseHandle(handle);
    EXPECT_EQ(ran.status, 74);
    ASSERT_EQ(ran.told.size(), 1U);
    EXPECT_EQ(ran.told[0].rfind(held + ": cannot replace: ", 0), 0U) << ran.told[0];
    EXPECT_EQ(folder.Read("held.txt"), kGreek);
    EXPECT_EQ(folder.Read("free.txt"), kGreekEncoded);
    EXPECT_EQ(folder.Names(), (std::set<std::string>{"free.txt", "held.txt"}));
}
#endif

// The diff of each pair, applied by patch -p0 to the text before, gives the text after.
struct DiffRow {
    const char *name;
    std::string before;
    std::string after;
};

// GoogleTest finds this by argument type and prints the row's name in place of its long texts.
void PrintTo(const DiffRow &row, std::ostream *out) {
    *out << row.name;
}

std::string Lines(int count, const std::string &every = "line") {
    std::string text;
    for (int i = 1; i <= count; ++i)
        text += every + " " + std::to_string(i) + "\n";
    return text;
}

// Serves both texts from memory through readers that take an offset and a limit, as
// WriteUnifiedDiff expects.
std::string Diff(const DiffRow &row, const std::string &path) {
    const ReadAt before = [&row](std::uint64_t at, char *into, std::size_t most) {
        // substr cuts the length at the end of the text, so a read near the end returns fewer
        // bytes and one exactly at the end returns 0; an offset beyond it throws.
        const std::string rest = row.before.substr(at, most);
        std::copy(rest.begin(), rest.end(), into);
        return rest.size();
    };
    const ReadAt after = [&row](std::uint64_t at, char *into, std::size_t most) {
        const std::string rest = row.after.substr(at, most);
        std::copy(rest.begin(), rest.end(), into);
        return rest.size();
    };
    Collected out;
    WriteUnifiedDiff(path, before, row.before.size(), after, row.after.size(), out);
    return out.bytes_;
}

class DiffTable : public testing::TestWithParam<DiffRow> {};

TEST_P(DiffTable, PatchAppliesIt) {
    const DiffRow &row = GetParam();
    const std::string diff = Diff(row, "page.txt");
    // Equal texts must give no output at all, not even the two header lines, and there is nothing
    // to run patch on.
    if (row.before == row.after) {
        EXPECT_EQ(diff, "");
        return;
    }
    // Both header lines carry the path unchanged, which -p0 then uses as it stands, relative to
    // the folder the command enters.
    EXPECT_EQ(diff.rfind("--- page.txt\n+++ page.txt\n@@ -", 0), 0U) << diff;
#ifdef _WIN32
    GTEST_SKIP() << "patch runs on Linux";
#else
    const Folder folder;
    folder.Write("page.txt", row.before);
    folder.Write("page.diff", diff);
    const std::string command = "cd '" + folder.Where().string() +
                                "' && patch -p0 --quiet --no-backup-if-mismatch < page.diff";
    ASSERT_EQ(std::system(command.c_str()), 0) << diff;
    // patch can succeed with a hunk placed at an offset or with inexact context, so its exit code
    // is not enough and the whole text is compared.
    EXPECT_EQ(folder.Read("page.txt"), row.after) << diff;
#endif
}

// The last argument names each test after its row, so row names must be unique and made of
// characters that GoogleTest accepts in a test name.
INSTANTIATE_TEST_SUITE_P(
    InPlace, DiffTable,
    testing::Values(
        DiffRow{"Same", Lines(10), Lines(10)}, DiffRow{"Empty", "", ""},
        DiffRow{"FirstLine", "\xCE\xA9\n" + Lines(10), "&#937;\n" + Lines(10)},
        DiffRow{"LastLineWithoutFeed", Lines(10) + "\xCE\xA9", Lines(10) + "&#937;"},
        DiffRow{"FeedAddedAtEnd", Lines(3) + "x", Lines(3) + "x\n"},
        DiffRow{"CrLfLines", "a\r\n\xCE\xB2\r\nc\r\n", "a\r\n&#946;\r\nc\r\n"},
        // Changes near each other share a hunk; far apart, each has its own.
        DiffRow{"NearChangesOneHunk", Lines(5) + "\xCE\xA9\n" + Lines(4) + "\xCE\xA9\n" + Lines(20),
                Lines(5) + "&#937;\n" + Lines(4) + "&#937;\n" + Lines(20)},
        DiffRow{"FarChangesHunksOfTheirOwn", "\xCE\xA9\n" + Lines(30) + "\xCE\xA9\n" + Lines(30),
                "&#937;\n" + Lines(30) + "&#937;\n" + Lines(30)},
        // Lines that come and go, which a page's conversion may make.
        DiffRow{"LinesInserted", Lines(20), Lines(10) + "new\nnew\n" + Lines(10, "tail")},
        DiffRow{"LinesRemoved", Lines(10) + "old\nold\n" + Lines(10), Lines(10) + Lines(10)},
        DiffRow{"AllDifferent", Lines(400, "a"), Lines(300, "b")},
        DiffRow{"FromNothing", "", Lines(3)}, DiffRow{"ToNothing", Lines(3), ""}),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace
