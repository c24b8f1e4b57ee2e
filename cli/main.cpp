#include "cli/arguments.h"
#include "cli/encode_block.h"
#include "cli/failures.h"
#include "cli/shown_text.h"
#include "cli/stream_io.h"
#include "convert/entities.h"
#include "convert/exceptions.h"
#include "convert/utf.h"

#include <algorithm>
#include <exception>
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

void CheckEvenCount(std::string_view bytes, const Arguments &arguments) {
    if (bytes.size() % 2 != 0)
        throw Failure("bad-data", InputName(arguments) + ": an odd number of bytes (" +
                                      std::to_string(bytes.size()) +
                                      ") cannot be UTF-16LE code units");
}

[[noreturn]] void ThrowInvalidUtf8(std::size_t badOffset, const Arguments &arguments) {
    throw Failure("bad-data", InputName(arguments) + ": not valid UTF-8 at byte offset " +
                                  std::to_string(badOffset) + " (try --utf16 for UTF-16LE input)");
}

void CheckUtf8(std::string_view bytes, const Arguments &arguments) {
    if (const std::size_t badOffset = FindInvalidUtf8(bytes); badOffset != kAllConverted)
        ThrowInvalidUtf8(badOffset, arguments);
}

std::string ToBytes(const std::u16string &text, bool utf16) {
    if (utf16) return ToUtf16LeBytes(text);
    std::string bytes;
    const std::size_t badOffset = ToUtf8Strict(text, bytes);
    if (badOffset != kAllConverted) {
        constexpr char kDigits[] = "0123456789ABCDEF";
        std::string unit = "U+";
        for (int shift = 12; shift >= 0; shift -= 4)
            unit += kDigits[(text[badOffset] >> shift) & 0xF];
        throw Failure("bad-data", "the result holds a lone surrogate " + unit +
                                      " at code unit offset " + std::to_string(badOffset) +
                                      ", which UTF-8 cannot hold; use --utf16 to write UTF-16LE");
    }
    return bytes;
}

bool IsContinuation(char byte) {
    return (static_cast<unsigned char>(byte) & 0xC0) == 0x80;
}

// Encoding cannot fail once the input has passed its check, so each block's result goes out
// as soon as it is made. A UTF-8 block never ends between a byte and the continuation byte
// after it, so no member's two bytes are parted; a UTF-16LE block has an even size.
void EncodeInBlocks(std::string_view bytes, const Arguments &arguments) {
    static_assert(kEncodeBlockBytes % 2 == 0 && kEncodeBlockBytes > 1);
    if (arguments.utf16)
        CheckEvenCount(bytes, arguments);
    else
        CheckUtf8(bytes, arguments);
    std::string output;
    std::u16string encoded;
    for (std::size_t start = 0; start < bytes.size();) {
        std::size_t end = std::min(bytes.size(), start + kEncodeBlockBytes);
        if (!arguments.utf16 && end < bytes.size() && IsContinuation(bytes[end])) --end;
        const std::string_view block = bytes.substr(start, end - start);
        if (arguments.utf16) {
            EncodeEntities(FromUtf16LeBytes(block), encoded);
            output = ToUtf16LeBytes(encoded);
        } else {
            EncodeEntitiesUtf8(block, output);
        }
        WriteOutput(output);
        start = end;
    }
    FinishOutput(!bytes.empty());
}

void WriteAndFinish(std::string_view bytes) {
    WriteOutput(bytes);
    FinishOutput(!bytes.empty());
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
    // The whole input is read into a copy of its own and checked before the first byte goes
    // out, so a failure at any point leaves standard output empty, and what is converted is
    // exactly what was checked, whatever happens to the file meanwhile.
    const InputBytes input = ReadInput(arguments.file, InputName(arguments));
    const std::string_view bytes = input.View();
    if (arguments.command == Command::Encode) {
        EncodeInBlocks(bytes, arguments);
        return;
    }
    std::u16string result;
    bool decoded = false;
    if (arguments.utf16) {
        CheckEvenCount(bytes, arguments);
        decoded = DecodeEntities(FromUtf16LeBytes(bytes), result);
    } else {
        CheckUtf8(bytes, arguments);
        decoded = DecodeEntitiesUtf8(bytes, result);
    }
    if (!decoded)
        throw Failure("no-result", "no result: a \";\" stands before the next \"&#\", or a "
                                   "reference is empty (\"&#;\")");
    WriteAndFinish(ToBytes(result, arguments.utf16));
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
