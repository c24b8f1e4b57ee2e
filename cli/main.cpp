#include "cli/arguments.h"
#include "cli/block_sizes.h"
#include "cli/failures.h"
#include "cli/read_input.h"
#include "cli/shown_text.h"
#include "cli/stream_io.h"
#include "convert/entities.h"
#include "convert/exceptions.h"
#include "convert/utf.h"

#include <algorithm>
#include <exception>
#include <memory>
#include <new>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <utility>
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

// Standard output, with the message that tells a failure to write it.
void Write(std::string_view bytes) {
    try {
        WriteOutput(bytes);
    } catch (const SystemError &error) {
        throw Failure("no-output", std::string("cannot write to standard output: ") + error.what());
    }
}

void Finish(bool wroteAnything) {
    try {
        FinishOutput(wroteAnything);
    } catch (const SystemError &error) {
        throw Failure("no-output",
                      std::string("cannot finish writing standard output: ") + error.what());
    }
}

void WriteAndFinish(std::string_view bytes) {
    Write(bytes);
    Finish(!bytes.empty());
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

// The whole input, read into memory of the converter's own and checked to be text in its
// form before the first byte goes out, so that a failure at any point leaves standard output
// empty, and what is converted is exactly what was checked, whatever happens to the file
// meanwhile.
InputBytes ReadCheckedInput(const Arguments &arguments) {
    Utf8CheckWhileRead check;
    const ReadProgress follow = [&check](std::string_view soFar) { check.Follow(soFar); };
    InputBytes input =
        ReadInput(arguments.file, InputName(arguments), arguments.utf16 ? ReadProgress() : follow);
    const std::string_view bytes = input.View();
    if (arguments.utf16) {
        CheckEvenCount(bytes, arguments);
    } else if (const std::size_t badOffset = check.Finish(bytes); badOffset != kAllConverted) {
        throw Failure("bad-data", InputName(arguments) + ": not valid UTF-8 at byte offset " +
                                      std::to_string(badOffset) +
                                      " (try --utf16 for UTF-16LE input)");
    }
    return input;
}

// Encoding cannot fail once the input has passed its check, so each block's result goes out
// as soon as it is made, from one room reused for every block. A UTF-8 block never ends
// between a byte and the continuation byte after it, so no member's two bytes are parted; a
// UTF-16LE block has an even size.
void EncodeInBlocks(std::string_view bytes, bool utf16) {
    static_assert(kEncodeBlockBytes % 2 == 0 && kEncodeBlockBytes > 1);
    const auto room = std::make_unique_for_overwrite<char[]>(EncodedUtf8Room(kEncodeBlockBytes));
    std::u16string encoded;
    for (std::size_t start = 0; start < bytes.size();) {
        std::size_t end = std::min(bytes.size(), start + kEncodeBlockBytes);
        if (!utf16 && end < bytes.size() && IsContinuation(bytes[end])) --end;
        const std::string_view block = bytes.substr(start, end - start);
        if (utf16) {
            EncodeEntities(FromUtf16LeBytes(block), encoded);
            Write(ToUtf16LeBytes(encoded));
        } else {
            const char *const blockEnd = EncodeEntitiesUtf8(block, room.get());
            Write(std::string_view(room.get(), static_cast<std::size_t>(blockEnd - room.get())));
        }
        start = end;
    }
    Finish(!bytes.empty());
}

bool IsSurrogate(char16_t unit) {
    return (unit & 0xF800) == 0xD800;
}

// Follows a result piece by piece for the first surrogate that is not half of a pair, which
// UTF-8 cannot hold; a pair may be parted between two pieces.
// Example: pieces u"a\xD83D", u"\xDE00\xDC00" -> U+DC00 at code unit offset 3.
class LoneSurrogateSearch {
public:
    void Take(std::u16string_view piece) {
        if (found_) return;
        std::size_t i = 0;
        if (pendingHigh_) {
            pendingHigh_ = false;
            if (!IsLowSurrogate(piece[0])) return Found(seen_ - 1, high_);
            i = 1;
        }
        // Most results hold no surrogate at all: a count over the piece, which vectorises,
        // passes it at once.
        std::size_t surrogates = 0;
        for (const char16_t unit : piece)
            surrogates += IsSurrogate(unit);
        for (; surrogates != 0 && i < piece.size(); ++i) {
            const char16_t unit = piece[i];
            if (!IsSurrogate(unit)) continue;
            if (IsHighSurrogate(unit) && i + 1 == piece.size()) {
                pendingHigh_ = true;
                high_ = unit;
            } else if (IsHighSurrogate(unit) && IsLowSurrogate(piece[i + 1])) {
                ++i;
            } else {
                return Found(seen_ + i, unit);
            }
        }
        seen_ += piece.size();
    }

    // The first lone surrogate's offset in the whole result and its value, if there is one.
    std::optional<std::pair<std::size_t, char16_t>> Finish() {
        if (pendingHigh_ && !found_) Found(seen_ - 1, high_);
        return found_;
    }

private:
    void Found(std::size_t offset, char16_t unit) { found_.emplace(offset, unit); }

    std::size_t seen_ = 0;
    bool pendingHigh_ = false;
    char16_t high_ = 0;
    std::optional<std::pair<std::size_t, char16_t>> found_;
};

[[noreturn]] void ThrowLoneSurrogate(std::size_t offset, char16_t unit) {
    constexpr char kDigits[] = "0123456789ABCDEF";
    std::string code = "U+";
    for (int shift = 12; shift >= 0; shift -= 4)
        code += kDigits[(unit >> shift) & 0xF];
    throw Failure("bad-data", "the result holds a lone surrogate " + code +
                                  " at code unit offset " + std::to_string(offset) +
                                  ", which UTF-8 cannot hold; use --utf16 to write UTF-16LE");
}

// Gathers the result's bytes into one block, reused, and writes it whenever it is nearly
// full, so that memory holds one block of the result and its pages are met once.
class OutputBlock {
public:
    // Where the next bytes go, with room for `most` of them (at most kMostAtOnce).
    char *Room(std::size_t most) {
        if (kCapacity - used_ < most) Flush();
        return data_.get() + used_;
    }
    void Commit(char *end) { used_ = static_cast<std::size_t>(end - data_.get()); }

    void Flush() {
        Write(std::string_view(data_.get(), used_));
        wroteAnything_ = wroteAnything_ || used_ != 0;
        used_ = 0;
    }

    void Finish() {
        Flush();
        ::Finish(wroteAnything_);
    }

    // Enough for what one of the decoder's pieces becomes, three bytes a unit.
    static constexpr std::size_t kMostAtOnce = 3 * 8192;

private:
    static constexpr std::size_t kCapacity = kOutputBlockBytes + kMostAtOnce;

    std::unique_ptr<char[]> data_ = std::make_unique_for_overwrite<char[]>(kCapacity);
    std::size_t used_ = 0;
    bool wroteAnything_ = false;
};

bool Decode(std::string_view text, const DecodedPieceTaker &take) {
    return DecodeEntitiesUtf8(text, take);
}

bool Decode(std::u16string_view text, const DecodedPieceTaker &take) {
    return DecodeEntities(text, take);
}

// A decode's outcome (a result, no result, a number that is not valid, a result that UTF-8
// cannot hold) is decided by a first pass over the whole checked input that keeps nothing;
// only then does a second pass decode it again, straight into the output block, so that
// standard output stays empty unless the whole input converted, and no more than a block of
// the result is ever held.
template <class Text> void DecodeInBlocks(Text text, bool utf16) {
    LoneSurrogateSearch search;
    const bool decoded = Decode(text, [&search, utf16](std::u16string_view piece) {
        if (!utf16) search.Take(piece);
    });
    if (!decoded)
        throw Failure("no-result", "no result: a \";\" stands before the next \"&#\", or a "
                                   "reference is empty (\"&#;\")");
    if (const auto lone = search.Finish()) ThrowLoneSurrogate(lone->first, lone->second);

    OutputBlock block;
    // The high half of a pair whose low half begins the next piece.
    std::optional<char16_t> pendingHigh;
    Decode(text, [&](std::u16string_view piece) {
        char *write = block.Room(3 * piece.size() + 4);
        if (utf16) {
            for (const char16_t unit : piece) {
                *write++ = static_cast<char>(unit & 0xFF);
                *write++ = static_cast<char>(unit >> 8);
            }
            return block.Commit(write);
        }
        if (pendingHigh) {
            const char16_t pair[] = {*pendingHigh, piece[0]};
            ToUtf8Strict(std::u16string_view(pair, 2), write, write);
            piece.remove_prefix(1);
            pendingHigh.reset();
        }
        if (!piece.empty() && IsHighSurrogate(piece.back())) {
            pendingHigh = piece.back();
            piece.remove_suffix(1);
        }
        ToUtf8Strict(piece, write, write);
        block.Commit(write);
    });
    block.Finish();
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
    const InputBytes input = ReadCheckedInput(arguments);
    const std::string_view bytes = input.View();
    if (arguments.command == Command::Encode)
        EncodeInBlocks(bytes, arguments.utf16);
    else if (arguments.utf16)
        DecodeInBlocks(std::u16string_view(FromUtf16LeBytes(bytes)), true);
    else
        DecodeInBlocks(bytes, false);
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
