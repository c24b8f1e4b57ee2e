#include "cli/arguments.h"
#include "cli/conversions.h"
#include "cli/failures.h"
#include "cli/output.h"
#include "cli/read_input.h"
#include "cli/relay.h"
#include "cli/shown_text.h"
#include "cli/stream_io.h"
#include "convert/exceptions.h"
#include "convert/utf.h"

#include <condition_variable>
#include <exception>
#include <functional>
#include <mutex>
#include <new>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace {

const char *const kHelp =
    "\n"
    "Turns Greek text into HTML numeric character references and back.\n"
    "\n"
    "  encode     replace every Greek letter, accented letter and tonos sign\n"
    "             by its decimal reference (\xCE\x97 becomes &#919;), copy the rest\n"
    "  decode     keep only the characters that the references name\n"
    "             (&#919; &#x3B6; becomes \xCE\x97 \xCE\xB6), dropping the text around them\n"
    "  --utf16    read and write UTF-16LE code units instead of UTF-8\n"
    "  FILE       the input; standard input when absent or \"-\"\n"
    "\n"
    "Standard output stays empty unless the whole input converted.\n"
    "\n";

// A file name may hold any byte; messages show it escaped and shortened.
std::string InputName(const Arguments &arguments) {
    return arguments.file ? "'" + ShownText(*arguments.file) + "'" : "standard input";
}

// One line on standard error after the program's name. Whatever the line quotes is escaped
// once more, so that it stays one harmless line however it was put together.
// Example: "cannot open 'x': No such file or directory" ->
// "quorvel-convert: cannot open 'x': No such file or directory\n".
void WriteDiagnostic(std::string_view line) {
    constexpr std::size_t kMostInLine = 4 * kMostShown;
    WriteToStandardError("quorvel-convert: " + ShownText(line, kMostInLine) + "\n");
}

void CheckEvenCount(std::string_view bytes, const Arguments &arguments) {
    if (bytes.size() % 2 != 0)
        throw Failure("bad-data", InputName(arguments) + ": an odd number of bytes (" +
                                      std::to_string(bytes.size()) +
                                      ") cannot be UTF-16LE code units");
}

bool IsContinuation(char byte) {
    return (static_cast<unsigned char>(byte) & 0xC0) == 0x80;
}

// Checks UTF-8 while it is read, each piece right after its read, as FindInvalidUtf8 checks
// the whole: a check stops before the last character that has begun, which the next read may
// complete. Example: after "a\xCE" it has checked "a"; after "a\xCE\xA9" all three bytes.
class Utf8CheckWhileRead {
public:
    void Follow(std::string_view readSoFar) {
        std::size_t end = readSoFar.size();
        // A character is at most four bytes: the last one that has begun starts at the last
        // byte that is no continuation, if one stands among the last four.
        for (std::size_t back = 1; back <= 4 && back <= end; ++back) {
            const char byte = readSoFar[end - back];
            if (!IsContinuation(byte)) {
                if (static_cast<unsigned char>(byte) >= 0xC0) end -= back;
                break;
            }
        }
        CheckUpTo(readSoFar, end);
    }

    // The offset of the first ill-formed sequence of the whole input, or kAllConverted.
    std::size_t Finish(std::string_view whole) {
        CheckUpTo(whole, whole.size());
        return badOffset_;
    }

    // How many bytes from the start passed the check, all of them so far.
    std::size_t CheckedSoFar() const { return badOffset_ == kAllConverted ? checked_ : 0; }

private:
    void CheckUpTo(std::string_view bytes, std::size_t end) {
        if (badOffset_ != kAllConverted || end <= checked_) return;
        const std::size_t bad = FindInvalidUtf8(bytes.substr(checked_, end - checked_));
        if (bad != kAllConverted)
            badOffset_ = checked_ + bad;
        else
            checked_ = end;
    }

    std::size_t checked_ = 0;
    std::size_t badOffset_ = kAllConverted;
};

// What goes on over the input after its check, on the thread that checks: given the bytes that
// passed the check so far, which it may change, each time more have, and again at once while
// it returns true (it has more to do with them).
using AfterCheck = std::function<bool(std::span<char> checkedSoFar)>;

// Checks UTF-8 on a helper thread while this one goes on reading, so that the check costs
// next to nothing: the helper checks what has been read, and keeps away from the room while
// it moves.
class Utf8CheckBesideRead {
public:
    explicit Utf8CheckBesideRead(AfterCheck afterCheck)
        : afterCheck_(std::move(afterCheck))
        , helper_([this] { Check(); }) {}
    Utf8CheckBesideRead(const Utf8CheckBesideRead &) = delete;
    Utf8CheckBesideRead &operator=(const Utf8CheckBesideRead &) = delete;
    // A read that failed leaves the helper nothing more to do.
    ~Utf8CheckBesideRead() {
        Tell([this] { state_ = State::Abandoned; });
    }

    ReadFollower Follower() {
        return {[this](std::span<char> soFar) {
                    // Waking the helper costs a good deal on a virtual machine, whose other
                    // processor sleeps meanwhile: it is told of a few megabytes at a time.
                    if (soFar.size() - told_ < kTellEvery && soFar.data() == toldData_) return;
                    told_ = soFar.size();
                    toldData_ = soFar.data();
                    Tell([this, soFar] {
                        readSoFar_ = soFar;
                        state_ = State::Reading;
                    });
                },
                [this] {
                    std::unique_lock lock(mutex_);
                    state_ = State::Moving;
                    changed_.wait(lock, [this] { return !checking_; });
                }};
    }

    // The offset of the first ill-formed sequence of the whole input, or kAllConverted.
    std::size_t Finish(std::span<char> whole) {
        Tell([this, whole] {
            readSoFar_ = whole;
            state_ = State::Read;
        });
        helper_.Rethrow();
        return badOffset_;
    }

private:
    enum class State { Reading, Moving, Read, Abandoned };

    template <class Change> void Tell(Change change) {
        {
            const std::lock_guard lock(mutex_);
            change();
        }
        changed_.notify_all();
    }

    void Check() {
        try {
            CheckAsRead();
        } catch (...) {
            // The reading thread must not wait for a step that never ends.
            Tell([this] { checking_ = false; });
            throw;
        }
    }

    void CheckAsRead() {
        std::size_t seen = 0;
        bool moreToDo = false;
        for (;;) {
            std::span<char> view;
            State state = State::Reading;
            {
                std::unique_lock lock(mutex_);
                changed_.wait(lock, [this, seen, moreToDo] {
                    return state_ == State::Read || state_ == State::Abandoned ||
                           (state_ == State::Reading && (readSoFar_.size() > seen || moreToDo));
                });
                state = state_;
                view = readSoFar_;
                checking_ = true;
            }
            const std::string_view bytes(view.data(), view.size());
            if (state == State::Read) badOffset_ = check_.Finish(bytes);
            if (state == State::Reading) {
                check_.Follow(bytes);
                moreToDo = afterCheck_ && check_.CheckedSoFar() != 0 &&
                           afterCheck_(view.first(check_.CheckedSoFar()));
            }
            Tell([this] { checking_ = false; });
            if (state != State::Reading) return;
            seen = view.size();
        }
    }

    static constexpr std::size_t kTellEvery = std::size_t{2} << 20;

    // Read by the reading thread only.
    std::size_t told_ = 0;
    const char *toldData_ = nullptr;

    std::mutex mutex_;
    std::condition_variable changed_;
    State state_ = State::Reading;
    std::span<char> readSoFar_;
    bool checking_ = false;
    Utf8CheckWhileRead check_;
    std::size_t badOffset_ = kAllConverted;
    const AfterCheck afterCheck_;
    Helper helper_;
};

// The whole input, read into memory of the converter's own and checked to be text in its
// form before the first byte goes out, so that a failure at any point leaves standard output
// empty, and what is converted is exactly what was checked, whatever happens to the file
// meanwhile.
// `afterCheck` goes on over UTF-8 input as it passes its check.
InputBytes ReadCheckedInput(const Arguments &arguments, const AfterCheck &afterCheck = {}) {
    if (arguments.utf16) {
        InputBytes input = ReadInput(arguments.file, InputName(arguments));
        CheckEvenCount(input.View(), arguments);
        return input;
    }
    Utf8CheckBesideRead check(afterCheck);
    InputBytes input = ReadInput(arguments.file, InputName(arguments), check.Follower());
    if (const std::size_t badOffset = check.Finish(input.Bytes()); badOffset != kAllConverted) {
        throw Failure("bad-data", InputName(arguments) + ": not valid UTF-8 at byte offset " +
                                      std::to_string(badOffset) +
                                      " (try --utf16 for UTF-16LE input)");
    }
    return input;
}

void Run(std::span<const char *const> words) {
    const Arguments arguments = ParseArguments(words);
    switch (arguments.command) {
    case Command::Help:
        WriteAndFinish(std::string(kUsage) + kHelp + ExitStatusHelp());
        return;
    case Command::Version:
        WriteAndFinish("quorvel-convert " QUORVEL_VERSION "\n");
        return;
    case Command::Encode:
    case Command::Decode:
        break;
    }
    if (arguments.command == Command::Decode && !arguments.utf16) {
        DecodeAlongRead decode;
        InputBytes input = ReadCheckedInput(
            arguments, [&decode](std::span<char> checked) { return decode.Follow(checked); });
        decode.Finish(input.Bytes());
        return;
    }
    InputBytes input = ReadCheckedInput(arguments);
    if (arguments.command == Command::Encode)
        EncodeToOutput(input.View(), arguments.utf16);
    else
        DecodeToOutput(input.Bytes(), arguments.utf16);
}

} // namespace

int main(int argc, char *argv[]) {
    PrepareStandardStreams();
    try {
        const std::vector<std::string> words = CommandLineWords(argc, argv);
        std::vector<const char *> pointers;
        for (const std::string &word : words)
            pointers.push_back(word.c_str());
        Run(pointers);
        return ExitNamed("converted").Code();
    } catch (const Failure &failure) {
        WriteDiagnostic(failure.what());
        if (&failure.Status() == &ExitNamed("usage").Status()) WriteToStandardError(kUsage);
        return failure.Status().code;
    } catch (const EConvertError &error) {
        // The message quotes the number text, which may hold any code unit.
        WriteDiagnostic(ShownText(std::u16string_view(error.Message())));
        return ExitNamed("not-a-number").Code();
    } catch (const std::bad_alloc &) {
        WriteDiagnostic("not enough memory to convert the input");
        return ExitNamed("too-large").Code();
    } catch (const std::exception &error) {
        WriteDiagnostic(std::string("internal error: ") + error.what());
        return ExitNamed("internal").Code();
    }
}
