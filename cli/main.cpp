#include "cli/arguments.h"
#include "cli/failures.h"
#include "cli/stream_io.h"
#include "convert/entities.h"
#include "convert/exceptions.h"
#include "convert/utf.h"

#include <algorithm>
#include <csignal>
#include <exception>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <utility>

namespace {

// 0, 1 and 2 tell the three outcomes of decoding apart; the failures around the conversion
// take the codes of sysexits.h, which scripts already know.
enum ExitCode : int {
    kExitConverted = 0,
    kExitNoResult = 1,
    kExitNotANumber = 2,
    kExitUsage = 64,
    kExitDataError = 65,
    kExitNoInput = 66,
    kExitSoftware = 70,
    kExitOutputError = 74,
};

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
    "Exit status: 0 converted; 1 decode found no result (a \";\" before its \"&#\",\n"
    "or \"&#;\"); 2 a reference holds no valid number; 64 wrong arguments; 65 input\n"
    "not valid in its form, or a result that UTF-8 cannot hold; 66 input cannot be\n"
    "read; 74 output cannot be written. Standard output stays empty unless the\n"
    "whole input converted.\n";

std::string InputName(const Arguments &arguments) {
    return arguments.file ? "'" + *arguments.file + "'" : "standard input";
}

void CheckEvenCount(std::string_view bytes, const Arguments &arguments) {
    if (bytes.size() % 2 != 0)
        throw DataError(InputName(arguments) + ": an odd number of bytes (" +
                        std::to_string(bytes.size()) + ") cannot be UTF-16LE code units");
}

std::u16string ToText(std::string_view bytes, const Arguments &arguments) {
    if (arguments.utf16) {
        CheckEvenCount(bytes, arguments);
        return FromUtf16LeBytes(bytes);
    }
    std::u16string text;
    const std::size_t badOffset = ToUtf16Strict(bytes, text);
    if (badOffset != kAllConverted)
        throw DataError(InputName(arguments) + ": not valid UTF-8 at byte offset " +
                        std::to_string(badOffset) + " (try --utf16 for UTF-16LE input)");
    return text;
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
        throw DataError("the result holds a lone surrogate " + unit + " at code unit offset " +
                        std::to_string(badOffset) +
                        ", which UTF-8 cannot hold; use --utf16 to write UTF-16LE");
    }
    return bytes;
}

bool IsContinuation(char byte) {
    return (static_cast<unsigned char>(byte) & 0xC0) == 0x80;
}

// Each code unit encodes on its own, so the input can go through in blocks: the UTF-16 of
// one block stays in cache, and a large file needs memory for its input and its output only.
// A UTF-8 block ends just before a lead or ASCII byte, so no character is split (more than
// three continuation bytes in a row are invalid anyway); a UTF-16LE block has an even size.
std::string EncodeInBlocks(std::string_view bytes, const Arguments &arguments) {
    constexpr std::size_t kBlockBytes = std::size_t{1} << 16;
    if (arguments.utf16) CheckEvenCount(bytes, arguments);
    std::string output;
    // The largest the result can be: a Greek letter's two UTF-8 bytes become six, one
    // UTF-16LE code unit becomes six. Reserved pages that are never written cost nothing,
    // and the output is never copied to grow.
    output.reserve(bytes.size() * (arguments.utf16 ? 6 : 3));
    std::u16string text;
    for (std::size_t start = 0; start < bytes.size();) {
        std::size_t end = std::min(bytes.size(), start + kBlockBytes);
        if (!arguments.utf16)
            for (int back = 0; back < 3 && end < bytes.size() && IsContinuation(bytes[end]); ++back)
                --end;
        const std::string_view block = bytes.substr(start, end - start);
        if (arguments.utf16) {
            text = FromUtf16LeBytes(block);
        } else if (ToUtf16Strict(block, text) != kAllConverted) {
            // Valid blocks make valid text, so the whole input is invalid: converting it
            // whole reports the offset counted from its start.
            ToText(bytes, arguments);
            throw std::logic_error("an invalid block in valid UTF-8");
        }
        output += ToBytes(EncodeEntities(text), arguments.utf16);
        start = end;
    }
    return output;
}

void WriteAndFinish(std::string_view bytes) {
    WriteOutput(bytes);
    FinishOutput(!bytes.empty());
}

int Run(std::span<const char *const> words) {
    const Arguments arguments = ParseArguments(words);
    switch (arguments.command) {
    case Command::Help:
        WriteAndFinish(std::string(kUsage) + kHelp);
        return kExitConverted;
    case Command::Version:
        WriteAndFinish("quorvel-convert " QUORVEL_VERSION "\n");
        return kExitConverted;
    case Command::Encode:
    case Command::Decode:
        break;
    }
    // The whole input is converted before the first byte goes out, so a failure at any
    // point leaves standard output empty.
    std::string input = ReadInput(arguments.file);
    if (arguments.command == Command::Encode) {
        const std::string output = EncodeInBlocks(input, arguments);
        input = std::string();
        WriteAndFinish(output);
        return kExitConverted;
    }
    std::u16string text = ToText(input, arguments);
    input = std::string();
    const std::optional<std::u16string> result = DecodeEntities(text);
    text = std::u16string();
    if (!result) {
        WriteDiagnostic("no result: a \";\" stands before the next \"&#\", or a reference is "
                        "empty (\"&#;\")");
        return kExitNoResult;
    }
    WriteAndFinish(ToBytes(*result, arguments.utf16));
    return kExitConverted;
}

} // namespace

int main(int argc, char *argv[]) {
    // A reader that stops early (head, a pager that quits) ends this program by SIGPIPE, as
    // it ends cat; a parent that ignores the signal would otherwise turn that into an error.
    std::signal(SIGPIPE, SIG_DFL);
    try {
        // A program started with an empty argv has no name either, and no arguments.
        const std::size_t count = argc > 0 ? static_cast<std::size_t>(argc) - 1 : 0;
        return Run(std::span<const char *const>(argv + (argc > 0 ? 1 : 0), count));
    } catch (const EConvertError &error) {
        WriteDiagnostic(ToUtf8Lossy(error.Message()));
        return kExitNotANumber;
    } catch (const UsageError &error) {
        WriteDiagnostic(error.what());
        WriteToStandardError(kUsage);
        return kExitUsage;
    } catch (const DataError &error) {
        WriteDiagnostic(error.what());
        return kExitDataError;
    } catch (const InputError &error) {
        WriteDiagnostic(error.what());
        return kExitNoInput;
    } catch (const OutputError &error) {
        WriteDiagnostic(error.what());
        return kExitOutputError;
    } catch (const std::exception &error) {
        WriteDiagnostic(std::string("internal error: ") + error.what());
        return kExitSoftware;
    }
}
