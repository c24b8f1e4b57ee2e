#include "child_process.h"

#include "cli/block_sizes.h"
#include "cli/failures.h"
#include "cli/shown_text.h"
#include "convert/entities.h"
#include "utf/utf.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <ostream>
#include <regex>
#include <sstream>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

using namespace std::string_literals;

namespace {

// Stands in a row's arguments for the path of a file that holds the row's input.
constexpr const char *kInputFile = "@input";

// The encoder's block, the read's piece and the decoder's output block, which rows about
// edges are built around.
constexpr std::size_t kBlock = kEncodeBlockBytes;
constexpr std::size_t kReadPiece = kReadPieceBytes;
constexpr std::size_t kMebibyte = std::size_t{1} << 20;
// The inputs of a long number that is not valid.
constexpr std::size_t kLongBadNumberBytes = 64 * kMebibyte;
// The most memory that a run may hold, whatever its input, as README promises.
constexpr std::size_t kMostMemory = 64 * kMebibyte;
// References whose input decoding cuts in two parts at the end, six bytes each.
constexpr std::size_t kPartsOfReferences = kDecodeInPartsUnits / 4;

#ifdef _WIN32
constexpr bool kWindows = true;
#else
constexpr bool kWindows = false;
#endif

// Generated inputs too large to write out, each with the output it must give.
enum class Corpus {
    None,
    EveryOtherScalarValue,         // every scalar value but the members, UTF-8: unchanged
    EveryOtherCodeUnit,            // every code unit but the members, UTF-16LE: unchanged
    ReferencesToEveryScalarValue,  // references to each unit of each scalar value: its UTF-8
    ReferencesToEveryCodeUnit,     // a reference to each code unit: every unit, UTF-16LE
    GreekLinesOfEightBlocks,       // "Ωa\n" lines filling eight blocks: their references
    LettersOf64Mebibytes,          // 64 MiB of "a": unchanged
    ReferencesOfManySteps,         // " &#937;" for many steps of decoding along the read: " Ω"
    ReferencesOf160Mebibytes,      // " &#937;" filling 160 MiB: " Ω"
    ReferencesOf160MebibytesUtf16, // the same in UTF-16LE
    GreekLinesOf96Mebibytes,       // "Ωa\n" lines filling 96 MiB: their references
    GreekLinesOf96MebibytesUtf16,  // the same in UTF-16LE
    ReferencesPastTheFileLimit,    // " &#937;" filling 80 MiB, more than a row's file may hold
    // 120 MiB of numbers: 40 MiB of spaces, "+", 40 MiB of zeros before "945", and spaces
    // before "x3B6": "Ωαζ"; and 40 MiB of zeros before "x3A9", which is no number.
    LongRunsInNumbers,
    ZerosBeforeHexPrefix,
    NoResultAfterManySteps,      // "&#937;" for many steps of decoding, then "&#;": nothing
    ReferencesOfManyStepsUtf16,  // ReferencesOfManySteps in UTF-16LE
    NoResultAfterManyStepsUtf16, // NoResultAfterManySteps in UTF-16LE
    // 64 MiB of a number that is not valid, or of no number: "&#" then digits, and "&#" again
    // and again; each with a ";" at the end (exit 2), and without (no reference: nothing).
    DigitsClosed,
    Digits,
    PrefixesClosed,
    Prefixes,
    DigitsClosedUtf16,
    PrefixesUtf16,
};

// What the test does to the input file once the converter has begun to write its result;
// the result must still be that of the file as it was.
enum class FileChange {
    None,
    LastByteToLead,         // the last byte becomes 0xCE, a lead with nothing after it
    ContinuationRunMidFile, // two blocks of 0x80 from the middle on
    InvalidSequenceMidFile, // FF FE C0 80 in the middle
    TruncatedToOneBlock,    // the file cut to one block
};

struct CliRow {
    const char *name = "";
    std::vector<std::string> arguments{};
    std::string input{};
    // Replaces `input` and `out` when set.
    Corpus corpus = Corpus::None;
    ChildInput inputKind = ChildInput::Pipe;
    ChildOutput outputKind = ChildOutput::Pipe;
    FileChange change = FileChange::None;
    // The child's address space in bytes; 0 for no limit.
    std::size_t memoryLimit = 0;
    // The most bytes a file of the child may grow to (ulimit -f); 0 for no limit.
    std::size_t fileSizeLimit = 0;
    // The child is stopped after this many seconds (timeout, which then ends with 124); 0 for
    // never.
    int seconds = 0;
    int exitCode = 0;
    int signal = 0;
    std::string out{};
    // Standard error holds this text; when empty, standard error must be empty.
    std::string errPart{};
    // `out` is only the start of what is written.
    bool outIsPrefix = false;
    // The child's peak memory is at most kMostMemory, where it is measured: on Linux, and not
    // under the sanitizers, which hold memory of their own.
    bool memoryWithinBound = false;
    // The name, UTF-8, of the file that stands for kInputFile.
    std::string inputFileName = "input.txt";
    // Needs what only Linux has: a device or /proc file, or a name that is not UTF-8 (Windows
    // names are UTF-16).
    bool linuxOnly = false;
};

// Whether the row can run here: Windows has no device on which every write fails and no
// ulimit for a child's memory.
bool RunsHere(const CliRow &row) {
    return !kWindows || (!row.linuxOnly && row.outputKind != ChildOutput::FullDevice &&
                         row.memoryLimit == 0 && row.fileSizeLimit == 0 && row.seconds == 0);
}

// A folder of its own in the system's temporary folder, removed with everything in it.
class ScratchFolder {
public:
    ScratchFolder() {
        const auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
        for (int attempt = 0; folder_.empty(); ++attempt) {
            const std::filesystem::path folder =
                std::filesystem::temp_directory_path() /
                ("quorvel-cli-" + std::to_string(stamp) + "-" + std::to_string(attempt));
            if (std::filesystem::create_directory(folder)) folder_ = folder;
        }
    }
    ScratchFolder(const ScratchFolder &) = delete;
    ScratchFolder &operator=(const ScratchFolder &) = delete;
    ~ScratchFolder() { std::filesystem::remove_all(folder_); }

    // A path in the folder, or the folder itself, UTF-8 as arguments carry it.
    std::string Path(const std::string &name = "") const {
        const std::filesystem::path path =
            name.empty() ? folder_ : folder_ / std::u8string(name.begin(), name.end());
        const std::u8string text = path.u8string();
        return std::string(text.begin(), text.end());
    }

private:
    std::filesystem::path folder_;
};

std::filesystem::path FromUtf8(const std::string &path) {
    return std::u8string(path.begin(), path.end());
}

void PrintTo(const CliRow &row, std::ostream *out) {
    *out << row.name;
}

// By doubling, so that the rows of megabytes are made in a moment even unoptimised.
std::string Repeat(std::string_view text, std::size_t times) {
    if (times == 0) return {};
    std::string out(text);
    out.reserve(text.size() * times);
    while (out.size() * 2 <= text.size() * times)
        out += out;
    out.append(out.data(), text.size() * times - out.size());
    return out;
}

std::u16string Utf16(std::string_view ascii) {
    return std::u16string(ascii.begin(), ascii.end());
}

std::string Utf16Le(std::u16string_view text) {
    return ToUtf16LeBytes(text);
}

bool IsMember(char32_t code) {
    return code >= 0x384 && code <= 0x3CE &&
           GreekLetters.find(static_cast<char16_t>(code)) != std::u16string::npos;
}

void AppendScalarValue(std::u16string &text, char32_t code) {
    if (code < 0x10000) {
        text += static_cast<char16_t>(code);
        return;
    }
    text += static_cast<char16_t>(0xD800 + ((code - 0x10000) >> 10));
    text += static_cast<char16_t>(0xDC00 + ((code - 0x10000) & 0x3FF));
}

std::string Utf8(std::u16string_view text) {
    std::string bytes;
    EXPECT_EQ(ToUtf8Strict(text, bytes), kAllConverted);
    return bytes;
}

std::u16string References(std::u16string_view units) {
    std::u16string text;
    text.reserve(units.size() * 8);
    for (const char16_t unit : units) {
        char16_t digits[5];
        std::size_t count = 0;
        for (unsigned value = unit; count == 0 || value != 0; value /= 10)
            digits[count++] = static_cast<char16_t>(u'0' + value % 10);
        text += u"&#";
        while (count > 0)
            text += digits[--count];
        text += u';';
    }
    return text;
}

// The line that the converter writes for a number text that is not valid: the engine's
// message about the whole text, shown as every text from outside is.
std::string BadNumberLine(std::u16string_view numberText) {
    return "quorvel-convert: " +
           ShownText(ShownText(std::u16string_view(NotAnIntegerMessage(numberText))),
                     4 * kMostShown) +
           "\n";
}

// A number text long enough that only its two ends are kept, with characters that are shown as
// escapes, pairs of surrogates and (in UTF-16) lone halves near both cuts.
std::u16string LongMixedNumberText(bool loneHalves) {
    std::u16string text = u"\x1b[2J\U0001F600\t";
    for (int i = 0; i < 300; ++i)
        text += i % 7 == 0 ? u"\U0001F600" : i % 11 == 0 ? u"\u202e" : u"x";
    if (loneHalves) text += u"\xD800\xDC00\xDC00\xD800";
    text += std::u16string(3000, u'5');
    for (int i = 0; i < 300; ++i)
        text += i % 5 == 0 ? u"\U0001F600" : i % 13 == 0 ? u"\n" : u"y";
    return text;
}

std::pair<std::string, std::string> MakeCorpus(Corpus corpus) {
    std::u16string text;
    switch (corpus) {
    case Corpus::None:
        break;
    case Corpus::EveryOtherScalarValue:
        for (char32_t code = 0; code <= 0x10FFFF; ++code)
            if ((code < 0xD800 || code > 0xDFFF) && !IsMember(code)) AppendScalarValue(text, code);
        return {Utf8(text), Utf8(text)};
    case Corpus::EveryOtherCodeUnit:
        for (char32_t unit = 0; unit <= 0xFFFF; ++unit)
            if (!IsMember(unit)) text += static_cast<char16_t>(unit);
        return {Utf16Le(text), Utf16Le(text)};
    case Corpus::ReferencesToEveryScalarValue:
        for (char32_t code = 0; code <= 0x10FFFF; ++code)
            if (code < 0xD800 || code > 0xDFFF) AppendScalarValue(text, code);
        return {Utf8(References(text)), Utf8(text)};
    case Corpus::ReferencesToEveryCodeUnit:
        for (char32_t unit = 0; unit <= 0xFFFF; ++unit)
            text += static_cast<char16_t>(unit);
        return {Utf16Le(References(text)), Utf16Le(text)};
    case Corpus::GreekLinesOfEightBlocks: {
        std::string input, out;
        for (std::size_t i = 0; i < 8 * kBlock / 4; ++i) {
            input += "\xCE\xA9"
                     "a\n";
            out += "&#937;a\n";
        }
        return {input, out};
    }
    case Corpus::LettersOf64Mebibytes:
        return {std::string(64 * kMebibyte, 'a'), std::string(64 * kMebibyte, 'a')};
    case Corpus::ReferencesOfManySteps:
        return {Repeat(" &#937;", 8 * kDecodeStepBytes / 7),
                Repeat(" Ω", 8 * kDecodeStepBytes / 7)};
    case Corpus::ReferencesPastTheFileLimit:
        return {Repeat(" &#937;", 80 * kMebibyte / 7), ""};
    case Corpus::LongRunsInNumbers:
        return {"&#937;&#" + std::string(40 * kMebibyte, ' ') + "+" +
                    std::string(40 * kMebibyte, '0') + "945;&#" + std::string(40 * kMebibyte, ' ') +
                    "x3B6;",
                "Ωαζ"};
    case Corpus::ZerosBeforeHexPrefix:
        return {"&#" + std::string(40 * kMebibyte, '0') + "x3A9;", ""};
    case Corpus::ReferencesOf160Mebibytes:
        return {Repeat(" &#937;", 160 * kMebibyte / 7), Repeat(" Ω", 160 * kMebibyte / 7)};
    case Corpus::GreekLinesOf96Mebibytes:
        return {Repeat("\xCE\xA9"
                       "a\n",
                       96 * kMebibyte / 4),
                Repeat("&#937;a\n", 96 * kMebibyte / 4)};
    case Corpus::ReferencesOf160MebibytesUtf16:
    case Corpus::GreekLinesOf96MebibytesUtf16: {
        const auto [input, out] = MakeCorpus(corpus == Corpus::ReferencesOf160MebibytesUtf16
                                                 ? Corpus::ReferencesOf160Mebibytes
                                                 : Corpus::GreekLinesOf96Mebibytes);
        std::u16string inputUnits, outUnits;
        ToUtf16Strict(input, inputUnits);
        ToUtf16Strict(out, outUnits);
        return {Utf16Le(inputUnits), Utf16Le(outUnits)};
    }
    case Corpus::NoResultAfterManySteps:
        return {Repeat("&#937;", 8 * kDecodeStepBytes / 6) + "&#;", ""};
    case Corpus::DigitsClosed:
        return {"&#" + std::string(kLongBadNumberBytes - 3, '9') + ";", ""};
    case Corpus::Digits:
        return {"&#" + std::string(kLongBadNumberBytes - 2, '9'), ""};
    case Corpus::PrefixesClosed:
        return {Repeat("&#", kLongBadNumberBytes / 2) + ";", ""};
    case Corpus::Prefixes:
        return {Repeat("&#", kLongBadNumberBytes / 2), ""};
    case Corpus::DigitsClosedUtf16:
        return {Utf16Le(u"&#" + std::u16string(kLongBadNumberBytes / 2 - 3, u'9') + u";"), ""};
    case Corpus::PrefixesUtf16:
        return {Utf16Le(Utf16(Repeat("&#", kLongBadNumberBytes / 4))), ""};
    case Corpus::ReferencesOfManyStepsUtf16:
    case Corpus::NoResultAfterManyStepsUtf16: {
        const auto [input, out] = MakeCorpus(corpus == Corpus::ReferencesOfManyStepsUtf16
                                                 ? Corpus::ReferencesOfManySteps
                                                 : Corpus::NoResultAfterManySteps);
        std::u16string inputUnits, outUnits;
        ToUtf16Strict(input, inputUnits);
        ToUtf16Strict(out, outUnits);
        return {Utf16Le(inputUnits), Utf16Le(outUnits)};
    }
    }
    return {};
}

void ChangeFile(const std::string &path, FileChange change) {
    const auto size = static_cast<std::streamoff>(std::filesystem::file_size(FromUtf8(path)));
    std::fstream file(FromUtf8(path), std::ios::in | std::ios::out | std::ios::binary);
    switch (change) {
    case FileChange::None:
        break;
    case FileChange::LastByteToLead:
        file.seekp(size - 1) << '\xCE';
        break;
    case FileChange::ContinuationRunMidFile:
        file.seekp(size / 2) << std::string(2 * kBlock, '\x80');
        break;
    case FileChange::InvalidSequenceMidFile:
        file.seekp(size / 2) << "\xFF\xFE\xC0\x80";
        break;
    case FileChange::TruncatedToOneBlock:
        file.close();
        std::filesystem::resize_file(FromUtf8(path), kBlock);
        break;
    }
    ASSERT_TRUE(file.good() || !file.is_open()) << "cannot change " << path;
}

std::vector<CliRow> Rows() {
    return {
        // Encoding, UTF-8.
        {.name = "EncodeGreekWords",
         .arguments = {"encode"},
         .input = "Η ζωή",
         .out = "&#919; &#950;&#969;&#942;"},
        {.name = "EncodeKeepsLineBreaksAndAstral",
         .arguments = {"encode"},
         .input = "Α\r\nβ\n😀\rx",
         .out = "&#913;\r\n&#946;\n😀\rx"},
        {.name = "EncodeEmptyInput", .arguments = {"encode"}, .input = "", .out = ""},
        {.name = "EncodeKeepsEveryUtf8LengthNulAndByteOrderMark",
         .arguments = {"encode"},
         .input = "\xEF\xBB\xBF"
                  "a\0é€\U0010FFFFω"s,
         .out = "\xEF\xBB\xBF"
                "a\0é€\U0010FFFF&#969;"s},
        {.name = "EncodeEveryOtherScalarValueUnchanged",
         .arguments = {"encode"},
         .corpus = Corpus::EveryOtherScalarValue},
        // Decoding: a result is exit 0, whatever it holds.
        {.name = "DecodeSampleText",
         .arguments = {"decode"},
         .input = "Paste HTML code like: &#919; &#950;&#969;&#942;  here...",
         .out = "Η ζωή"},
        {.name = "DecodeHexadecimalSignedAndSpaced",
         .arguments = {"decode"},
         .input = "&#x3A9;&#+937;&#0x3a9;&# 937;",
         .out = "ΩΩΩΩ"},
        {.name = "DecodeEmptyInput", .arguments = {"decode"}, .out = ""},
        {.name = "DecodeNoReferenceIsEmptyResult",
         .arguments = {"decode"},
         .input = "plain text\r\n",
         .out = ""},
        {.name = "DecodeUnfinishedReferenceDropped",
         .arguments = {"decode"},
         .input = "&#937; &#94",
         .out = "Ω"},
        {.name = "DecodePairToAstralNulAndByteOrderMark",
         .arguments = {"decode"},
         .input = "&#55357;&#56832;&#0;&#65279;",
         .out = "😀\0\xEF\xBB\xBF"s},
        {.name = "DecodeEveryScalarValueToUtf8",
         .arguments = {"decode"},
         .corpus = Corpus::ReferencesToEveryScalarValue},
        {.name = "DecodeUtf16LoneSurrogatesAndNoncharacters",
         .arguments = {"decode", "--utf16"},
         .input = Utf16Le(u"&#56320;&#55296;&#0;&#65279;&#65534;"),
         .out = Utf16Le(u"\xDC00\xD800\0\uFEFF\uFFFE"s)},
        {.name = "DecodeUtf16EveryCodeUnit",
         .arguments = {"decode", "--utf16"},
         .corpus = Corpus::ReferencesToEveryCodeUnit},
        // No result: exit 1, one line, and nothing of what was decoded before it.
        {.name = "DecodeSemicolonBeforeReference",
         .arguments = {"decode"},
         .input = "Note; &#937;",
         .exitCode = 1,
         .errPart = "no result"},
        {.name = "DecodeEmptyReference",
         .arguments = {"decode"},
         .input = "&#;",
         .exitCode = 1,
         .errPart = "no result"},
        {.name = "DecodeNoResultAfterSoundReference",
         .arguments = {"decode", kInputFile},
         .input = "&#937; x; &#945;",
         .exitCode = 1,
         .errPart = "no result"},
        // A number that is not valid: exit 2 with the conversion error's own message.
        {.name = "DecodeInvalidNumber",
         .arguments = {"decode"},
         .input = "&#93a7;",
         .exitCode = 2,
         .errPart = "quorvel-convert: ''93a7'' is not a valid integer value\n"},
        {.name = "DecodeInvalidNumberAfterSoundReference",
         .arguments = {"decode", "--utf16"},
         .input = Utf16Le(u"&#937;&#937 ;"),
         .exitCode = 2,
         .errPart = "''937 '' is not a valid integer value"},
        {.name = "DecodeNumberOutOfRange",
         .arguments = {"decode"},
         .input = "&#x100000000;",
         .exitCode = 2,
         .errPart = "''x100000000'' is not a valid integer value"},
        // A lone surrogate has no UTF-8 form: exit 65, naming where and what to do.
        {.name = "DecodeLoneSurrogateNeedsUtf16",
         .arguments = {"decode"},
         .input = "&#937;&#55357;x",
         .exitCode = 65,
         .errPart = "lone surrogate U+D83D at code unit offset 1, which UTF-8 cannot hold; "
                    "use --utf16"},
        {.name = "DecodeInvalidUtf8Input",
         .arguments = {"decode"},
         .input = "&#937;\xCE",
         .exitCode = 65,
         .errPart = "not valid UTF-8 at byte offset 6"},
        {.name = "DecodeToFullDisk",
         .arguments = {"decode"},
         .input = "&#937;",
         .outputKind = ChildOutput::FullDevice,
         .exitCode = 74,
         .errPart = "No space left on device"},
        // Encoding takes the input in blocks; characters and faults across a block's edge.
        {.name = "EncodeTwoByteCharacterAcrossBlockEdge",
         .arguments = {"encode"},
         .input = std::string(kBlock - 1, 'a') + "ΩΩ",
         .out = std::string(kBlock - 1, 'a') + "&#937;&#937;"},
        {.name = "EncodeTwoByteCharacterEndingAtBlockEdge",
         .arguments = {"encode"},
         .input = std::string(kBlock - 2, 'a') + "Ωω",
         .out = std::string(kBlock - 2, 'a') + "&#937;&#969;"},
        {.name = "EncodeFourByteCharacterAcrossBlockEdge",
         .arguments = {"encode", kInputFile},
         .input = std::string(kBlock - 2, 'a') + "😀ω",
         .out = std::string(kBlock - 2, 'a') + "😀&#969;"},
        {.name = "EncodeUtf16PairAcrossBlockEdge",
         .arguments = {"encode", "--utf16"},
         .input = Utf16Le(std::u16string(kBlock / 2 - 1, u'a') + u"\xD83D\xDE00Ω"),
         .out = Utf16Le(std::u16string(kBlock / 2 - 1, u'a') + u"\xD83D\xDE00&#937;")},
        {.name = "InvalidUtf8PastFirstBlock",
         .arguments = {"encode"},
         .input = std::string(kBlock + 7, 'a') + "\xC0\x80",
         .exitCode = 65,
         .errPart = "not valid UTF-8 at byte offset " + std::to_string(kBlock + 7)},
        {.name = "TruncatedUtf8AcrossBlockEdge",
         .arguments = {"encode"},
         .input = std::string(kBlock - 1, 'a') + "\xE2\x82"
                                                 "A",
         .exitCode = 65,
         .errPart = "not valid UTF-8 at byte offset " + std::to_string(kBlock - 1)},
        // Longer than a character may be, so no edge can be found by stepping back over it.
        {.name = "ContinuationRunAcrossBlockEdge",
         .arguments = {"encode"},
         .input = std::string(kBlock - 3, 'a') + "\x80\x80\x80\x80\x80",
         .exitCode = 65,
         .errPart = "not valid UTF-8 at byte offset " + std::to_string(kBlock - 3)},
        {.name = "OddByteCountPastFirstBlock",
         .arguments = {"encode", "--utf16"},
         .input = std::string(kBlock + 1, 'a'),
         .exitCode = 65,
         .errPart = "an odd number of bytes (" + std::to_string(kBlock + 1) + ")"},
        // UTF-8 is checked as it is read, each read's bytes up to the last character begun.
        {.name = "ThreeByteCharacterAcrossReadEdge",
         .arguments = {"encode", kInputFile},
         .input = std::string(kReadPiece - 1, 'a') + "€Ω",
         .out = std::string(kReadPiece - 1, 'a') + "€&#937;"},
        {.name = "TruncatedUtf8AcrossReadEdge",
         .arguments = {"decode", kInputFile},
         .input = std::string(kReadPiece - 2, 'a') + "\xE2\x82" + "A",
         .exitCode = 65,
         .errPart = "not valid UTF-8 at byte offset " + std::to_string(kReadPiece - 2)},
        {.name = "ContinuationRunAcrossReadEdge",
         .arguments = {"encode", kInputFile},
         .input = std::string(kReadPiece - 1, 'a') + "\x80\x80\x80\x80\x80",
         .exitCode = 65,
         .errPart = "not valid UTF-8 at byte offset " + std::to_string(kReadPiece - 1)},
        // A decode's outcome is decided over the whole input before anything goes out: a
        // fault at the very end, after more than a block of good result, leaves it empty.
        {.name = "DecodeLoneSurrogateAfterBlocksOfResult",
         .arguments = {"decode", kInputFile},
         .input = Repeat("&#937;", kPartsOfReferences) + "&#55357;",
         .exitCode = 65,
         .errPart =
             "lone surrogate U+D83D at code unit offset " + std::to_string(kPartsOfReferences)},
        // Cut right after "&#55357;", which the second part's first reference does not pair.
        {.name = "DecodeLoneSurrogateEndingFirstPart",
         .arguments = {"decode", kInputFile},
         .input = Repeat("&#937;", kPartsOfReferences) + "&#55357;" +
                  Repeat("&#937;", kPartsOfReferences + 1),
         .exitCode = 65,
         .errPart =
             "lone surrogate U+D83D at code unit offset " + std::to_string(kPartsOfReferences)},
        {.name = "DecodeInvalidNumberAfterBlocksOfResult",
         .arguments = {"decode"},
         .input = Repeat(" &#937;", kPartsOfReferences) + "&#9x;",
         .exitCode = 2,
         .errPart = "''9x'' is not a valid integer value"},
        {.name = "DecodeNoResultAfterBlocksOfResult",
         .arguments = {"decode", "--utf16"},
         .input = Utf16Le(Utf16(Repeat("&#937;", kPartsOfReferences) + "x; &#937;")),
         .exitCode = 1,
         .errPart = "no result"},
        // Decoded in steps along the read, then the rest in two parts, from a file and a pipe.
        {.name = "DecodeResultOfManySteps",
         .arguments = {"decode", kInputFile},
         .corpus = Corpus::ReferencesOfManySteps},
        {.name = "DecodeResultOfManyStepsFromPipe",
         .arguments = {"decode"},
         .corpus = Corpus::ReferencesOfManySteps},
        {.name = "DecodeNoResultAfterManySteps",
         .arguments = {"decode", kInputFile},
         .corpus = Corpus::NoResultAfterManySteps,
         .exitCode = 1,
         .errPart = "no result"},
        {.name = "DecodeUtf16ResultOfManyStepsFromPipe",
         .arguments = {"decode", "--utf16"},
         .corpus = Corpus::ReferencesOfManyStepsUtf16},
        {.name = "DecodeUtf16NoResultAfterManySteps",
         .arguments = {"decode", "--utf16", kInputFile},
         .corpus = Corpus::NoResultAfterManyStepsUtf16,
         .exitCode = 1,
         .errPart = "no result"},
        // A large input is decoded in two parts, cut after a ";" near its middle: here the
        // ";" of text that no reference follows in the first part.
        {.name = "DecodeSemicolonInMidTextThenReferences",
         .arguments = {"decode", kInputFile},
         .input =
             Repeat("&#937;", 100000) + std::string(kMebibyte, 'y') + "x;" + Repeat("&#937;", 1000),
         .exitCode = 1,
         .errPart = "no result"},
        {.name = "DecodeSemicolonInMidTextThenText",
         .arguments = {"decode", kInputFile},
         .input =
             Repeat("&#937;", 100000) + std::string(kMebibyte, 'y') + "x;" + std::string(1000, 'z'),
         .out = Repeat("Ω", 100000)},
        // Pairs of surrogates throughout a result: cut between two pairs, and (after four
        // references in front) between the two halves of one.
        {.name = "DecodePairsAcrossParts",
         .arguments = {"decode"},
         .input = "&#97;" + Repeat("&#55357;&#56832;", kPartsOfReferences / 2),
         .out = "a" + Repeat("😀", kPartsOfReferences / 2)},
        {.name = "DecodePairPartedBetweenParts",
         .arguments = {"decode", kInputFile},
         .input = "&#97;&#97;&#97;&#97;" + Repeat("&#55357;&#56832;", kPartsOfReferences / 2),
         .out = "aaaa" + Repeat("😀", kPartsOfReferences / 2)},
        // The file changes under the converter once it has begun to write: what was read
        // is converted whole, and nothing else.
        {.name = "FileLastByteRewrittenWhileConverting",
         .arguments = {"encode", kInputFile},
         .corpus = Corpus::GreekLinesOfEightBlocks,
         .change = FileChange::LastByteToLead},
        {.name = "FileOverwrittenWithContinuationBytesWhileConverting",
         .arguments = {"encode", kInputFile},
         .corpus = Corpus::GreekLinesOfEightBlocks,
         .change = FileChange::ContinuationRunMidFile},
        {.name = "FileGivenInvalidSequenceWhileConverting",
         .arguments = {"encode", kInputFile},
         .corpus = Corpus::GreekLinesOfEightBlocks,
         .change = FileChange::InvalidSequenceMidFile},
        {.name = "FileTruncatedWhileConverting",
         .arguments = {"encode", kInputFile},
         .corpus = Corpus::GreekLinesOfEightBlocks,
         .change = FileChange::TruncatedToOneBlock},
        {.name = "FileGivenInvalidSequenceWhileDecoding",
         .arguments = {"decode", kInputFile},
         .input = Repeat("&#937;\n", kMebibyte),
         .change = FileChange::InvalidSequenceMidFile,
         .out = Repeat("Ω", kMebibyte)},
        {.name = "FileTruncatedWhileDecoding",
         .arguments = {"decode", kInputFile},
         .input = Repeat("&#937;\n", kMebibyte),
         .change = FileChange::TruncatedToOneBlock,
         .out = Repeat("Ω", kMebibyte)},
        // An input of any size in bounded memory. One that converts to nothing (no reference
        // in it) runs in the same few megabytes for as long as it lasts, until stopped; one
        // that must be kept goes to a temporary file, which ulimit -f keeps from growing:
        // exit 71, nothing written. The limit on the child's address space stands in for a
        // machine's memory.
        {.name = "DecodeEndlessDeviceInBoundedMemory",
         .arguments = {"decode", "/dev/zero"},
         .memoryLimit = 256 * kMebibyte,
         .seconds = 3,
         .exitCode = 124},
        {.name = "DecodeUtf16EndlessDeviceInBoundedMemory",
         .arguments = {"decode", "--utf16", "/dev/zero"},
         .memoryLimit = 256 * kMebibyte,
         .seconds = 3,
         .exitCode = 124},
        {.name = "DecodeEndlessPipeInBoundedMemory",
         .arguments = {"decode"},
         .inputKind = ChildInput::Endless,
         .memoryLimit = 256 * kMebibyte,
         .seconds = 3,
         .exitCode = 124},
        // Past the room, from a file and a pipe, in UTF-8 and UTF-16: the whole result, in
        // bounded memory.
        {.name = "DecodeResultPastTheRoom",
         .arguments = {"decode", kInputFile},
         .corpus = Corpus::ReferencesOf160Mebibytes,
         .memoryWithinBound = true},
        {.name = "DecodeResultPastTheRoomFromPipe",
         .arguments = {"decode"},
         .corpus = Corpus::ReferencesOf160Mebibytes,
         .memoryWithinBound = true},
        {.name = "DecodeUtf16ResultPastTheRoomFromPipe",
         .arguments = {"decode", "--utf16"},
         .corpus = Corpus::ReferencesOf160MebibytesUtf16,
         .memoryWithinBound = true},
        {.name = "EncodePastTheRoom",
         .arguments = {"encode", kInputFile},
         .corpus = Corpus::GreekLinesOf96Mebibytes,
         .memoryWithinBound = true},
        {.name = "EncodePastTheRoomFromPipe",
         .arguments = {"encode"},
         .corpus = Corpus::GreekLinesOf96Mebibytes,
         .memoryWithinBound = true},
        {.name = "EncodeUtf16PastTheRoomFromPipe",
         .arguments = {"encode", "--utf16"},
         .corpus = Corpus::GreekLinesOf96MebibytesUtf16,
         .memoryWithinBound = true},
        // Long runs in a number past the room: leading spaces and zeros count for nothing.
        {.name = "DecodeNumberAfterLongRunsPastTheRoom",
         .arguments = {"decode", kInputFile},
         .corpus = Corpus::LongRunsInNumbers,
         .memoryWithinBound = true},
        {.name = "DecodeZerosBeforeHexPrefixPastTheRoom",
         .arguments = {"decode", kInputFile},
         .corpus = Corpus::ZerosBeforeHexPrefix,
         .exitCode = 2,
         // The line shows the number's two ends only, as of any long one.
         .errPart = BadNumberLine(Utf16(std::string(5000, '0') + "x3A9")),
         .memoryWithinBound = true},
        {.name = "EncodeEndlessDeviceFillsTheTemporaryFile",
         .arguments = {"encode", "/dev/zero"},
         .memoryLimit = 256 * kMebibyte,
         .fileSizeLimit = 64 * kMebibyte,
         .exitCode = 71,
         .errPart = "'/dev/zero': the temporary file system is full: ",
         .linuxOnly = true},
        {.name = "EncodeUtf16EndlessPipeFillsTheTemporaryFile",
         .arguments = {"encode", "--utf16"},
         .inputKind = ChildInput::Endless,
         .fileSizeLimit = 64 * kMebibyte,
         .exitCode = 71,
         .errPart = "(File too large)"},
        {.name = "DecodeResultFillsTheTemporaryFile",
         .arguments = {"decode", kInputFile},
         .corpus = Corpus::ReferencesPastTheFileLimit,
         .fileSizeLimit = 16 * kMebibyte,
         .exitCode = 71,
         .errPart = "the temporary file system is full: "},
        // No room for a thread's stack (8 MiB, more than the whole limit): the system's
        // reason, and the exit of running out of memory, never an internal error.
        {.name = "EncodeWithoutRoomForThread",
         .arguments = {"encode"},
         .input = "\xCE\xA9\n",
         .memoryLimit = 8000 * 1024,
         .exitCode = 71,
         .errPart = "not enough memory or threads to convert the input: cannot start a thread "
                    "(Resource temporarily unavailable)"},
        {.name = "DecodeFileWithoutRoomForThread",
         .arguments = {"decode", kInputFile},
         .input = "&#937;",
         .memoryLimit = 8000 * 1024,
         .exitCode = 71,
         .errPart = "cannot start a thread"},
        // A pipe's input needs about its own size: 64 MiB in 160 MiB, where twice as much
        // and the program would not fit.
        {.name = "PipeInputNeedsItsOwnSize",
         .arguments = {"encode"},
         .corpus = Corpus::LettersOf64Mebibytes,
         .memoryLimit = 160 * kMebibyte},
        // A long number that is not valid costs no more memory than any input: the engine
        // keeps its two ends only. From a file and a pipe; without the ";" nothing is decoded.
        {.name = "LongBadNumberDigitsWithinMemory",
         .arguments = {"decode", kInputFile},
         .corpus = Corpus::DigitsClosed,
         .exitCode = 2,
         .errPart = "quorvel-convert: ''" + std::string(125, '9') + "\u2026" +
                    std::string(97, '9') + "'' is not a valid integer value\n",
         .memoryWithinBound = true},
        {.name = "LongBadNumberDigitsFromPipeWithinMemory",
         .arguments = {"decode"},
         .corpus = Corpus::DigitsClosed,
         .exitCode = 2,
         .errPart = "9\u20269",
         .memoryWithinBound = true},
        {.name = "LongUnclosedDigitsWithinMemory",
         .arguments = {"decode", kInputFile},
         .corpus = Corpus::Digits,
         .memoryWithinBound = true},
        {.name = "LongBadNumberOfPrefixesWithinMemory",
         .arguments = {"decode", kInputFile},
         .corpus = Corpus::PrefixesClosed,
         .exitCode = 2,
         .errPart = "''&#&#",
         .memoryWithinBound = true},
        {.name = "LongUnclosedPrefixesWithinMemory",
         .arguments = {"decode", kInputFile},
         .corpus = Corpus::Prefixes,
         .memoryWithinBound = true},
        {.name = "Utf16LongBadNumberDigitsWithinMemory",
         .arguments = {"decode", "--utf16", kInputFile},
         .corpus = Corpus::DigitsClosedUtf16,
         .exitCode = 2,
         .errPart = "9\u20269",
         .memoryWithinBound = true},
        {.name = "Utf16LongUnclosedPrefixesWithinMemory",
         .arguments = {"decode", "--utf16", kInputFile},
         .corpus = Corpus::PrefixesUtf16,
         .memoryWithinBound = true},
        // The same under a limit that the input fits with a little room, where copies of the
        // number text would not.
        {.name = "LongBadNumberWithinMemoryLimit",
         .arguments = {"decode", kInputFile},
         .corpus = Corpus::DigitsClosed,
         .memoryLimit = 160 * kMebibyte,
         .exitCode = 2,
         .errPart = "9\u20269"},
        {.name = "Utf16LongBadNumberWithinMemoryLimit",
         .arguments = {"decode", "--utf16"},
         .corpus = Corpus::DigitsClosedUtf16,
         .memoryLimit = 160 * kMebibyte,
         .exitCode = 2,
         .errPart = "9\u20269"},
        // Where the input comes from.
        {.name = "InputFromFileArgument",
         .arguments = {"encode", kInputFile},
         .input = "Ω\n",
         .out = "&#937;\n"},
        {.name = "InputFromFileWithGreekName",
         .arguments = {"decode", kInputFile},
         .input = "&#937;",
         .out = "Ω",
         .inputFileName = "Ελληνικά κείμενα.txt"},
        {.name = "InputFromRedirectedFile",
         .arguments = {"encode"},
         .input = "Ω\n",
         .inputKind = ChildInput::RedirectFile,
         .out = "&#937;\n"},
        // A file is taken from where its descriptor stands, not from its start: the first
        // line, already read by someone else, would change both results.
        {.name = "EncodeRedirectedFileFromItsPosition",
         .arguments = {"encode"},
         .input = "\xCE\x91 header\n\xCE\xA9\n",
         .inputKind = ChildInput::RedirectFileAfterFirstLine,
         .out = "&#937;\n"},
        {.name = "DecodeRedirectedFileFromItsPosition",
         .arguments = {"decode"},
         .input = "&#;\n&#937;",
         .inputKind = ChildInput::RedirectFileAfterFirstLine,
         .out = "Ω"},
        {.name = "DashIsStandardInput",
         .arguments = {"encode", "-"},
         .input = "Ω",
         .out = "&#937;"},
        {.name = "FileAfterDoubleDash",
         .arguments = {"encode", "--", kInputFile},
         .input = "Ω",
         .out = "&#937;"},
        {.name = "OptionAfterFile",
         .arguments = {"encode", kInputFile, "--utf16"},
         .input = Utf16Le(u"Ω"),
         .out = Utf16Le(u"&#937;")},
        // Encoding, UTF-16LE: every code unit goes through as it is.
        {.name = "EncodeUtf16EveryCodeUnitClass",
         .arguments = {"encode", "--utf16"},
         .input = Utf16Le(u"\uFEFF\0A\xD800\xDC00\xDE00\xD83D\xD83D\xDE00\uFFFE\uFFFFΩ\r\n"s),
         .out = Utf16Le(u"\uFEFF\0A\xD800\xDC00\xDE00\xD83D\xD83D\xDE00\uFFFE\uFFFF&#937;\r\n"s)},
        {.name = "EncodeUtf16EveryOtherCodeUnitUnchanged",
         .arguments = {"encode", "--utf16"},
         .corpus = Corpus::EveryOtherCodeUnit},
        {.name = "EncodeUtf16ByteOrderMarkIsNoSwap",
         .arguments = {"encode", "--utf16"},
         .input = "\xFE\xFF\x03\x91"s,
         .out = "\xFE\xFF\x03\x91"s},
        // Help and version go to standard output.
        {.name = "Version", .arguments = {"--version"}, .out = "quorvel-convert 1.1.0\n"},
        {.name = "Help",
         .arguments = {"--help"},
         .out = "usage: quorvel-convert encode [--utf16] [FILE]\n"
                "       quorvel-convert decode [--utf16] [FILE]\n",
         .outIsPrefix = true},
        // -h is --help, and a command's help option wins over its other words, up to "--".
        {.name = "ShortHelp",
         .arguments = {"-h"},
         .out = "usage: quorvel-convert encode",
         .outIsPrefix = true},
        {.name = "HelpAfterCommand",
         .arguments = {"encode", "--help"},
         .out = "usage: quorvel-convert encode",
         .outIsPrefix = true},
        {.name = "ShortHelpAfterBadWords",
         .arguments = {"decode", "--utf8", "a", "b", "-h"},
         .out = "usage: quorvel-convert encode",
         .outIsPrefix = true},
        {.name = "HelpAfterDoubleDashIsAFile",
         .arguments = {"encode", "--", "--help"},
         .exitCode = 66,
         .errPart = "cannot open '--help'"},
        // Input that is not text in its form: exit 65, the first bad byte's offset.
        {.name = "InvalidUtf8GivesOffset",
         .arguments = {"encode"},
         .input = "ab\xC0\x80",
         .exitCode = 65,
         .errPart = "standard input: not valid UTF-8 at byte offset 2"},
        {.name = "TruncatedUtf8AtEnd",
         .arguments = {"encode", kInputFile},
         .input = "ΩΩ\xCE",
         .exitCode = 65,
         .errPart = "not valid UTF-8 at byte offset 4"},
        {.name = "EncodedSurrogateIsNotUtf8",
         .arguments = {"encode"},
         .input = "Ω\xED\xA0\xBD\xED\xB8\x80",
         .exitCode = 65,
         .errPart = "not valid UTF-8 at byte offset 2"},
        {.name = "OddByteCountUnderUtf16",
         .arguments = {"encode", "--utf16"},
         .input = "\xA9\x03\x41",
         .exitCode = 65,
         .errPart = "an odd number of bytes (3)"},
        // Input that cannot be read: exit 66, the system's reason.
        {.name = "MissingFile",
         .arguments = {"encode", "/nonexistent/quorvel-input"},
         .exitCode = 66,
         .errPart = kWindows
                        ? "cannot open '/nonexistent/quorvel-input': "
                        : "cannot open '/nonexistent/quorvel-input': No such file or directory"},
        // The name comes back as it was given.
        {.name = "MissingFileWithGreekName",
         .arguments = {"encode", "/nonexistent/Ελληνικά"},
         .exitCode = 66,
         .errPart = "cannot open '/nonexistent/Ελληνικά': "},
        {.name = "DirectoryAsFile",
         .arguments = {"encode", "/"},
         .exitCode = 66,
         .errPart = "cannot read '/': Is a directory"},
        // Reading this process's memory from address 0 fails with EIO.
        {.name = "ReadErrorGivesSystemReason",
         .arguments = {"encode", "/proc/self/mem"},
         .exitCode = 66,
         .errPart = "cannot read '/proc/self/mem': Input/output error",
         .linuxOnly = true},
        // Texts from outside are shown on one line, escaped and shortened.
        {.name = "FileNameControlCharactersEscaped",
         .arguments = {"encode", "/nonexistent/a\nb\r\x1b[2J\x7f\xc2\x9b\u202e\xff\\c"},
         .exitCode = 66,
         .errPart =
             "cannot open '/nonexistent/a\\nb\\r\\x1b[2J\\x7f\\u009b\\u202e\\xff\\c': No such",
         .linuxOnly = true},
        {.name = "LongFileNameShortened",
         .arguments = {"encode", "/nonexistent/" + std::string(2000, 'x') + "/end.txt"},
         .exitCode = 66,
         .errPart = "x\u2026x"},
        {.name = "NumberTextControlCharactersEscaped",
         .arguments = {"decode"},
         .input = "&#1\n2\x1b\t\0\r;"s,
         .exitCode = 2,
         .errPart = "''1\\n2\\x1b\\t\\x00\\r'' is not a valid integer value"},
        {.name = "LongNumberTextShortened",
         .arguments = {"decode"},
         .input = "&#" + std::string(5000, '7') + "x;",
         .exitCode = 2,
         .errPart = "7\u20267"},
        // A long one's line is byte for byte that of the whole text, though the engine keeps
        // only its two ends.
        {.name = "LongNumberTextLineAsOfWholeText",
         .arguments = {"decode"},
         .input = "&#937;&#" + Utf8(LongMixedNumberText(false)) + ";",
         .exitCode = 2,
         .errPart = BadNumberLine(LongMixedNumberText(false))},
        {.name = "Utf16LongNumberTextLineAsOfWholeText",
         .arguments = {"decode", "--utf16", kInputFile},
         .input = Utf16Le(u"&#937;&#" + LongMixedNumberText(true) + u";"),
         .exitCode = 2,
         .errPart = BadNumberLine(LongMixedNumberText(true))},
        {.name = "DigitsLineAsOfWholeText",
         .arguments = {"decode"},
         .input = "&#" + std::string(100000, '8') + "9;",
         .exitCode = 2,
         .errPart = BadNumberLine(Utf16(std::string(100000, '8') + "9"))},
        {.name = "Utf16NumberTextLoneSurrogateEscaped",
         .arguments = {"decode", "--utf16"},
         .input = Utf16Le(u"&#\xD800"
                          "1;"),
         .exitCode = 2,
         .errPart = "''\\ud8001'' is not a valid integer value"},
        {.name = "UsageWordEscaped",
         .arguments = {"encode", "--\x1b]0;title\x07"},
         .exitCode = 64,
         .errPart = "unknown option '--\\x1b]0;title\\x07'"},
        // Output that cannot be written: exit 74, never a silent success.
        {.name = "FullDisk",
         .arguments = {"encode"},
         .input = "Ω",
         .outputKind = ChildOutput::FullDevice,
         .exitCode = 74,
         .errPart = "cannot write to standard output: No space left on device"},
        {.name = "HelpToFullDisk",
         .arguments = {"--help"},
         .outputKind = ChildOutput::FullDevice,
         .exitCode = 74,
         .errPart = "No space left on device"},
        {.name = "ClosedStandardOutput",
         .arguments = {"encode"},
         .input = "Ω",
         .outputKind = ChildOutput::Closed,
         .exitCode = 74,
         .errPart = kWindows ? "cannot write to standard output: "
                             : "cannot write to standard output: Bad file descriptor"},
        // Nothing to write loses nothing, as with cat.
        {.name = "ClosedStandardOutputNothingToWrite",
         .arguments = {"encode"},
         .input = "",
         .outputKind = ChildOutput::Closed},
#ifdef _WIN32
        // Windows has no signal for it: a reader that leaves early is a failed write.
        {.name = "ReaderClosesPipeEarly",
         .arguments = {"encode"},
         .input = "Ω",
         .outputKind = ChildOutput::ReaderGone,
         .exitCode = 74,
         .errPart = "cannot write to standard output: "},
#else
        // A reader that leaves early ends the program by SIGPIPE, quietly, as it ends cat.
        {.name = "ReaderClosesPipeEarly",
         .arguments = {"encode"},
         .input = "Ω",
         .outputKind = ChildOutput::ReaderGone,
         .exitCode = -1,
         .signal = SIGPIPE},
#endif
        // Wrong arguments: exit 64 with the usage.
        {.name = "NoArguments", .arguments = {}, .exitCode = 64, .errPart = "no command given"},
        {.name = "UnknownCommand",
         .arguments = {"translate"},
         .exitCode = 64,
         .errPart = "unknown command 'translate'"},
        {.name = "UnknownOption",
         .arguments = {"encode", "--utf8"},
         .exitCode = 64,
         .errPart = "unknown option '--utf8'"},
        {.name = "OptionBeforeCommand",
         .arguments = {"--utf16", "encode"},
         .exitCode = 64,
         .errPart = "unknown command '--utf16'"},
        {.name = "TwoFiles",
         .arguments = {"encode", "a", "b"},
         .exitCode = 64,
         .errPart = "more than one FILE: 'a' and 'b'"},
        {.name = "ShortHelpWithMore",
         .arguments = {"-h", "encode"},
         .exitCode = 64,
         .errPart = "'-h' takes no further arguments"},
        {.name = "VersionWithMore",
         .arguments = {"--version", "encode"},
         .exitCode = 64,
         .errPart = "'--version' takes no further arguments"},
    };
}

class ConverterProcess : public testing::TestWithParam<CliRow> {};

TEST_P(ConverterProcess, GivesExitCodeAndStreams) {
    CliRow row = GetParam();
    if (!RunsHere(row)) GTEST_SKIP() << "needs what this system does not have";
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    // The sanitizers reserve more address space than any limit allows: a row that only runs
    // for a while runs without it, the others not at all.
    if (row.memoryLimit != 0 && row.seconds == 0)
        GTEST_SKIP() << "the sanitizers reserve more address space than the limit allows";
    row.memoryLimit = 0;
#endif
    const ScratchFolder scratch;
    if (row.corpus != Corpus::None) std::tie(row.input, row.out) = MakeCorpus(row.corpus);
    std::vector<std::string> arguments = row.arguments;
    for (std::string &argument : arguments) {
        if (argument != kInputFile) continue;
        argument = scratch.Path(row.inputFileName);
        std::ofstream(FromUtf8(argument), std::ios::binary) << row.input;
    }
    const bool inputInFile = arguments != row.arguments;
    std::string program = QUORVEL_CONVERT;
    std::string limits;
    if (row.memoryLimit != 0)
        limits += "ulimit -v " + std::to_string(row.memoryLimit / 1024) + " && ";
    if (row.fileSizeLimit != 0)
        limits += "ulimit -f " + std::to_string(row.fileSizeLimit / 512) + " && ";
    if (!limits.empty() || row.seconds != 0) {
        const std::string timeout =
            row.seconds != 0 ? "timeout " + std::to_string(row.seconds) + " " : "";
        arguments.insert(arguments.begin(),
                         {"-c", limits + "exec " + timeout + "\"$0\" \"$@\"", program});
        program = "/bin/sh";
    }
#ifdef QUORVEL_PEAK_MEMORY
    const bool measurePeak = row.memoryWithinBound;
    const std::string peakFile = scratch.Path("peak-memory");
    if (measurePeak) {
        arguments.insert(arguments.begin(), {peakFile, program});
        program = QUORVEL_PEAK_MEMORY;
    }
#endif
    const std::function<void()> changeFile = [&] {
        ChangeFile(scratch.Path(row.inputFileName), row.change);
    };
    const ChildResult result =
        RunChild(program, arguments, inputInFile ? "" : row.input, row.inputKind, row.outputKind,
                 scratch.Path(), row.change != FileChange::None ? changeFile : nullptr);

    EXPECT_EQ(result.exitCode, row.exitCode);
    EXPECT_EQ(result.signal, row.signal);
#if defined(QUORVEL_PEAK_MEMORY) && !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
    if (measurePeak) {
        std::size_t peak = 0;
        std::ifstream(FromUtf8(peakFile)) >> peak;
        EXPECT_GT(peak, 0U);
        EXPECT_LE(peak, kMostMemory)
            << "peak " << peak << " bytes for an input of " << row.input.size();
    }
#endif
    if (row.outIsPrefix)
        EXPECT_EQ(result.out.substr(0, row.out.size()), row.out);
    else
        EXPECT_TRUE(result.out == row.out)
            << "out has " << result.out.size() << " bytes, expected " << row.out.size();
    if (row.errPart.empty()) {
        EXPECT_EQ(result.err, "");
        return;
    }
    EXPECT_NE(result.err.find(row.errPart), std::string::npos) << result.err;
    EXPECT_EQ(result.err.rfind("quorvel-convert: ", 0), 0U) << result.err;
    // One line of explanation; a usage error adds the usage after it.
    const std::size_t lineEnd = result.err.find('\n');
    ASSERT_NE(lineEnd, std::string::npos);
    if (row.exitCode == 64)
        EXPECT_EQ(result.err.substr(lineEnd + 1, 7), "usage: ") << result.err;
    else
        EXPECT_EQ(lineEnd + 1, result.err.size()) << result.err;
}

INSTANTIATE_TEST_SUITE_P(Cli, ConverterProcess, testing::ValuesIn(Rows()),
                         [](const auto &info) { return std::string(info.param.name); });

#ifndef _WIN32
// A file far larger than any machine's memory goes on as a stream, and its checked input into a
// temporary file, which here may grow to 64 MiB only (ulimit -f); a sparse file is that large
// without taking room on disk. The temporary file is gone after the run.
TEST(ConverterMemory, HugeFileFillsTheTemporaryFileAndLeavesNothing) {
    const ScratchFolder scratch;
    const std::string file = scratch.Path("huge.txt");
    std::ofstream(FromUtf8(file), std::ios::binary).seekp((std::streamoff{1} << 42) - 1) << 'a';
    const std::string temporary = scratch.Path("tmp");
    std::filesystem::create_directory(FromUtf8(temporary));
    const ChildResult result =
        RunChild("/bin/sh",
                 {"-c", "ulimit -f 131072 && TMPDIR=\"$1\" exec \"$0\" encode \"$2\"",
                  QUORVEL_CONVERT, temporary, file},
                 "", ChildInput::Pipe, ChildOutput::Pipe, scratch.Path());
    EXPECT_EQ(result.exitCode, 71);
    EXPECT_EQ(result.out, "");
    EXPECT_NE(result.err.find("the temporary file system is full: "), std::string::npos)
        << result.err;
    EXPECT_NE(result.err.find("bytes kept in " + temporary + " (File too large)"),
              std::string::npos)
        << result.err;
    EXPECT_TRUE(std::filesystem::is_empty(FromUtf8(temporary)));
}
#endif

#ifndef _WIN32
// An endless encode with TMPDIR on a tmpfs of 64 MiB, mounted in a mount namespace of the
// test's own (which takes root, as CI has; elsewhere the test is skipped): the file system's
// reserve is left free, the run ends with 71, nothing is written, and the tmpfs is empty after.
TEST(ConverterMemory, EndlessEncodeFillsASmallTemporaryFileSystem) {
    const ScratchFolder scratch;
    const std::string mount = scratch.Path("tmpfs");
    std::filesystem::create_directory(FromUtf8(mount));
    const std::string script =
        "mount -t tmpfs -o size=64m quorvel-test \"$1\" 2>/dev/null || exit 99; "
        "TMPDIR=\"$1\" \"$0\" encode /dev/zero; status=$?; ls -A \"$1\" >&2; exit $status";
    const ChildResult result = RunChild(
        "/usr/bin/unshare",
        {"--mount", "--propagation", "private", "/bin/sh", "-c", script, QUORVEL_CONVERT, mount},
        "", ChildInput::Pipe, ChildOutput::Pipe, scratch.Path());
    if (result.exitCode == 99 || (result.exitCode == 1 && result.err.starts_with("unshare")))
        GTEST_SKIP() << "no mount namespace or tmpfs here: " << result.err;
    EXPECT_EQ(result.exitCode, 71);
    EXPECT_EQ(result.out, "");
    EXPECT_NE(result.err.find("'/dev/zero': the temporary file system is full: "),
              std::string::npos)
        << result.err;
    EXPECT_NE(result.err.find(" in " + mount + " (it keeps the last 3355443 bytes free)\n"),
              std::string::npos)
        << result.err;
    // One line: the listing of the tmpfs after the run is empty.
    EXPECT_EQ(result.err.find('\n'), result.err.size() - 1) << result.err;
}
#endif

#ifndef _WIN32
// The codes of the lines of `text` from the first line equal to `first` up to the first line
// after it equal to `last`, for the lines that `codeLine` matches with the code as its first
// group.
std::vector<int> CodesListed(const std::string &text, const std::string &first,
                             const std::string &last, const std::regex &codeLine) {
    std::vector<int> codes;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line) && line != first) {
    }
    std::smatch match;
    while (std::getline(lines, line) && line != last)
        if (std::regex_match(line, match, codeLine)) codes.push_back(std::stoi(match[1]));
    return codes;
}

std::string FileText(const char *path) {
    std::ifstream file(path, std::ios::binary);
    EXPECT_TRUE(file.is_open()) << path;
    return std::string(std::istreambuf_iterator<char>(file), {});
}

// --help and the manual page are made from the table, the README by hand: all three must list
// exactly the table's codes, in its order.
TEST(ExitStatuses, HelpManualPageAndReadmeListTheTable) {
    std::vector<int> table;
    for (const ExitStatus &status : kExitStatuses)
        table.push_back(status.code);
    const ChildResult help =
        RunChild(QUORVEL_CONVERT, {"--help"}, "", ChildInput::Pipe, ChildOutput::Pipe, ".");
    ASSERT_EQ(help.exitCode, 0);
    EXPECT_EQ(CodesListed(help.out, "Exit status:", "", std::regex(" +([0-9]+)  .*")), table);
    EXPECT_EQ(CodesListed(FileText(QUORVEL_CONVERT_MAN_PAGE), ".SH EXIT STATUS", ".PP",
                          std::regex(R"(\.B ([0-9]+))")),
              table);
    EXPECT_EQ(CodesListed(FileText(QUORVEL_README), "| Exit | Meaning |", "",
                          std::regex(R"(\| ([0-9]+) \|.*)")),
              table);
}

// The usage is made from the table of commands, the README's by hand: a wrong command line
// ends with the very lines that --help begins with, and the README shows the same commands.
TEST(CliUsage, HelpUsageFailureAndReadmeAgree) {
    const ChildResult help =
        RunChild(QUORVEL_CONVERT, {"--help"}, "", ChildInput::Pipe, ChildOutput::Pipe, ".");
    ASSERT_EQ(help.exitCode, 0);
    const std::string usage = help.out.substr(0, help.out.find("\n\n") + 1);
    const ChildResult wrong =
        RunChild(QUORVEL_CONVERT, {"translate"}, "", ChildInput::Pipe, ChildOutput::Pipe, ".");
    EXPECT_EQ(wrong.exitCode, 64);
    EXPECT_EQ(wrong.err, "quorvel-convert: unknown command 'translate'\n" + usage);

    // Each line of the usage without its lead, "usage: " or the spaces under it.
    std::string commands;
    std::istringstream usageLines(usage);
    for (std::string line; std::getline(usageLines, line);)
        commands += line.substr(std::string_view("usage: ").size()) + "\n";
    // The README's block of them, the first after the converter's heading.
    std::istringstream readme(FileText(QUORVEL_README));
    std::string line;
    while (std::getline(readme, line) && line != "## The command-line converter") {
    }
    while (std::getline(readme, line) && line != "```") {
    }
    std::string readmeCommands;
    while (std::getline(readme, line) && line != "```")
        readmeCommands += line + "\n";
    EXPECT_EQ(readmeCommands, commands);

    // The manual page's synopsis, made from the same tables, as text without its fonts.
    std::istringstream page(FileText(QUORVEL_CONVERT_MAN_PAGE));
    while (std::getline(page, line) && line != ".SH SYNOPSIS") {
    }
    std::string synopsis;
    while (std::getline(page, line) && !line.starts_with(".SH"))
        if (line != ".br")
            synopsis += std::regex_replace(std::regex_replace(line, std::regex(R"(\\f[BIR])"), ""),
                                           std::regex(R"(\\-)"), "-") +
                        "\n";
    EXPECT_EQ(synopsis, commands);
}
#endif

} // namespace
