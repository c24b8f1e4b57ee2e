// The whole command line of the converter as one committed table, tests/cli/invocations.txt:
// each invocation with its input and the exact standard output, standard error and exit it
// gives. The table's format is described at its top. A change to the converter that alters
// any byte of it shows here as a failed row.
//
// QUORVEL_WRITE_INVOCATIONS=PATH writes the table with what this converter gave to PATH: how
// rows are added (write the invocation and its input, run, read what came out and keep it).

#include "child_process.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <ostream>
#include <regex>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "invocations_text.h"

namespace {

// One invocation: a header line "[Name]", then lines that each begin with their field.
struct Invocation {
    std::string name;
    std::vector<std::string> words;
    std::string input;
    std::vector<std::string> conditions;
    std::string out;
    std::string err;
    std::string exit;
    // The lines of comment above the header, kept as they are when the table is written.
    std::string comment;
};

void PrintTo(const Invocation &invocation, std::ostream *out) {
    *out << invocation.name;
}

bool Has(const Invocation &invocation, std::string_view condition) {
    for (const std::string &given : invocation.conditions)
        if (given == condition || given.rfind(std::string(condition) + "=", 0) == 0) return true;
    return false;
}

std::string ConditionValue(const Invocation &invocation, std::string_view condition) {
    const std::string prefix = std::string(condition) + "=";
    for (const std::string &given : invocation.conditions)
        if (given.rfind(prefix, 0) == 0) return given.substr(prefix.size());
    return "";
}

int HexDigit(char digit) {
    if (digit >= '0' && digit <= '9') return digit - '0';
    if (digit >= 'a' && digit <= 'f') return digit - 'a' + 10;
    if (digit >= 'A' && digit <= 'F') return digit - 'A' + 10;
    throw std::invalid_argument("not a hexadecimal digit");
}

// "\\n" -> "\n"; the escapes are \\, \n, \r, \t, \s (a space), \z (nothing, for an empty
// word) and \xHH.
std::string Unescape(std::string_view text) {
    std::string bytes;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\') {
            bytes += text[i];
            continue;
        }
        if (++i == text.size()) throw std::invalid_argument("a lone \\ at the end");
        switch (text[i]) {
        case '\\':
            bytes += '\\';
            break;
        case 'n':
            bytes += '\n';
            break;
        case 'r':
            bytes += '\r';
            break;
        case 't':
            bytes += '\t';
            break;
        case 's':
            bytes += ' ';
            break;
        case 'z':
            break;
        case 'x':
            if (i + 2 >= text.size()) throw std::invalid_argument("a short \\x");
            bytes += static_cast<char>(HexDigit(text[i + 1]) * 16 + HexDigit(text[i + 2]));
            i += 2;
            break;
        default:
            throw std::invalid_argument(std::string("unknown escape \\") + text[i]);
        }
    }
    return bytes;
}

// The length of the UTF-8 character at `at` that stands raw in the table, or 0: one of
// U+00A0 on, but not the line and paragraph separators, the marks that turn a line's direction,
// or the byte-order mark, which would hide what the bytes are.
std::size_t ShownRaw(std::string_view bytes, std::size_t at) {
    const auto lead = static_cast<unsigned char>(bytes[at]);
    const std::size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC2 ? 2 : 0;
    if (length == 0 || lead > 0xF4 || at + length > bytes.size()) return 0;
    char32_t code = lead & (0x7F >> length);
    for (std::size_t i = 1; i < length; ++i) {
        const auto next = static_cast<unsigned char>(bytes[at + i]);
        if ((next & 0xC0) != 0x80) return 0;
        code = (code << 6) | (next & 0x3F);
    }
    const char32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
    if (code < least[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return 0;
    if (code < 0xA0 || code == 0x2028 || code == 0x2029 || (code >= 0x202A && code <= 0x202E) ||
        (code >= 0x2066 && code <= 0x2069) || code == 0xFEFF || code == 0x200E || code == 0x200F)
        return 0;
    return length;
}

// The inverse of Unescape, for one line of the table: printable ASCII and plain characters
// as they are. `word` escapes spaces too.
std::string Escape(std::string_view bytes, bool word) {
    constexpr char kDigits[] = "0123456789abcdef";
    std::string text;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const char byte = bytes[i];
        const auto value = static_cast<unsigned char>(byte);
        if (byte == '\\') {
            text += "\\\\";
        } else if (byte == '\n') {
            text += "\\n";
        } else if (byte == '\r') {
            text += "\\r";
        } else if (byte == '\t') {
            text += "\\t";
        } else if (byte == ' ' && (word || i + 1 == bytes.size())) {
            text += "\\s";
        } else if (value >= 0x20 && value < 0x7F) {
            text += byte;
        } else if (const std::size_t length = ShownRaw(bytes, i); length != 0) {
            text.append(bytes.substr(i, length));
            i += length - 1;
        } else {
            text += "\\x";
            text += kDigits[value >> 4];
            text += kDigits[value & 15];
        }
    }
    return text;
}

std::vector<Invocation> ParseTable(const std::string &table) {
    std::vector<Invocation> invocations;
    std::istringstream lines(table);
    std::string comment;
    for (std::string line; std::getline(lines, line);) {
        if (line.empty() || line[0] == '#') {
            comment += line + "\n";
            continue;
        }
        if (line.front() == '[' && line.back() == ']') {
            invocations.push_back({});
            invocations.back().name = line.substr(1, line.size() - 2);
            invocations.back().comment = comment;
            comment.clear();
            continue;
        }
        if (invocations.empty()) throw std::invalid_argument("a field before any [Name]: " + line);
        Invocation &invocation = invocations.back();
        const std::size_t space = line.find(' ');
        const std::string field = line.substr(0, space);
        const std::string value = space == line.npos ? "" : line.substr(space + 1);
        if (field == "$") {
            std::istringstream words(value);
            for (std::string word; words >> word;)
                invocation.words.push_back(Unescape(word));
        } else if (field == "<") {
            invocation.input += Unescape(value);
        } else if (field == "!") {
            std::istringstream conditions(value);
            for (std::string condition; conditions >> condition;)
                invocation.conditions.push_back(condition);
        } else if (field == ">") {
            invocation.out += Unescape(value);
        } else if (field == "2>") {
            invocation.err += Unescape(value);
        } else if (field == "?") {
            invocation.exit = value;
        } else {
            throw std::invalid_argument("unknown field: " + line);
        }
    }
    return invocations;
}

// A stream's lines in the table, each ending after a line break of the stream.
std::string StreamLines(std::string_view field, std::string_view bytes) {
    std::string lines;
    while (!bytes.empty()) {
        const std::size_t end = std::min(bytes.find('\n'), bytes.size() - 1) + 1;
        lines += std::string(field) + " " + Escape(bytes.substr(0, end), false) + "\n";
        bytes.remove_prefix(end);
    }
    return lines;
}

std::string WriteTable(const std::vector<Invocation> &invocations, const std::string &tail) {
    std::string table;
    for (const Invocation &invocation : invocations) {
        table += invocation.comment + "[" + invocation.name + "]\n$";
        for (const std::string &word : invocation.words)
            table += " " + (word.empty() ? std::string("\\z") : Escape(word, true));
        table += "\n" + StreamLines("<", invocation.input);
        if (!invocation.conditions.empty()) {
            table += "!";
            for (const std::string &condition : invocation.conditions)
                table += " " + condition;
            table += "\n";
        }
        table += StreamLines(">", invocation.out) + StreamLines("2>", invocation.err) + "? " +
                 invocation.exit + "\n";
    }
    return table + tail;
}

// The table's comment lines after its last row.
std::string Tail(const std::string &table) {
    std::string tail;
    std::istringstream lines(table);
    for (std::string line; std::getline(lines, line);)
        tail = line.empty() || line[0] == '#' ? tail + line + "\n" : "";
    return tail;
}

const std::vector<Invocation> &Table() {
    static const std::vector<Invocation> table = ParseTable(kInvocationsText);
    return table;
}

// What the converter gave for each row that ran, by name, for QUORVEL_WRITE_INVOCATIONS.
std::map<std::string, Invocation> &Given() {
    static std::map<std::string, Invocation> given;
    return given;
}

class WriteTheTable : public testing::Environment {
public:
    void TearDown() override {
        const char *const path = std::getenv("QUORVEL_WRITE_INVOCATIONS");
        if (path == nullptr || *path == '\0') return;
        std::vector<Invocation> rows = Table();
        for (Invocation &row : rows)
            if (const auto given = Given().find(row.name); given != Given().end())
                row = given->second;
        std::ofstream(path, std::ios::binary) << WriteTable(rows, Tail(kInvocationsText));
    }
};

const testing::Environment *const kWriteTheTable =
    testing::AddGlobalTestEnvironment(new WriteTheTable);

// Every run of digits as "N", for rows whose messages count what the system gave.
std::string WithoutNumbers(const std::string &text) {
    return std::regex_replace(text, std::regex("[0-9]+"), "N");
}

#ifdef _WIN32
constexpr bool kWindows = true;
#else
constexpr bool kWindows = false;
#endif

class InvocationTable : public testing::TestWithParam<Invocation> {};

TEST_P(InvocationTable, GivesItsStreamsAndExit) {
    const Invocation &row = GetParam();
    if (kWindows && (Has(row, "linux") || Has(row, "limit") || Has(row, "fsize") ||
                     Has(row, "seconds") || Has(row, "full-output")))
        GTEST_SKIP() << "needs what only Linux has";
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    if (Has(row, "limit")) GTEST_SKIP() << "the sanitizers reserve more than the limit";
#endif
    const auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("quorvel-invocation-" + std::to_string(stamp));
    std::filesystem::create_directories(folder);
    std::vector<std::string> words = row.words;
    const std::filesystem::path file = folder / "input.txt";
    const std::u8string filePath = file.u8string();
    const std::string inputPath(filePath.begin(), filePath.end());
    bool inputInFile = false;
    for (std::string &word : words) {
        if (word != "@input") continue;
        std::ofstream(file, std::ios::binary) << row.input;
        word = inputPath;
        inputInFile = true;
    }
    // Limits and a timeout by the shell, which then becomes the converter (or timeout).
    std::string program = QUORVEL_CONVERT;
    std::string limits;
    if (Has(row, "limit")) limits += "ulimit -v " + ConditionValue(row, "limit") + " && ";
    if (Has(row, "fsize"))
        limits +=
            "ulimit -f " + std::to_string(std::stoull(ConditionValue(row, "fsize")) / 512) + " && ";
    if (!limits.empty() || Has(row, "seconds")) {
        const std::string timeout =
            Has(row, "seconds") ? "timeout " + ConditionValue(row, "seconds") + " " : "";
        words.insert(words.begin(), {"-c", limits + "exec " + timeout + "\"$0\" \"$@\"", program});
        program = "/bin/sh";
    }
    const ChildInput input = Has(row, "endless-input") ? ChildInput::Endless
                             : Has(row, "redirect")    ? ChildInput::RedirectFile
                                                       : ChildInput::Pipe;
    const ChildOutput output = Has(row, "closed-output") ? ChildOutput::Closed
                               : Has(row, "full-output") ? ChildOutput::FullDevice
                               : Has(row, "reader-gone") ? ChildOutput::ReaderGone
                                                         : ChildOutput::Pipe;
    const std::u8string scratch = folder.u8string();
    const ChildResult result = RunChild(program, words, inputInFile ? "" : row.input, input, output,
                                        std::string(scratch.begin(), scratch.end()));
    std::filesystem::remove_all(folder);

    Invocation given = row;
    given.out = result.out;
    // The input file's name as the row gave it.
    given.err = result.err;
    for (std::size_t at = given.err.find(inputPath); inputInFile && at != std::string::npos;
         at = given.err.find(inputPath, at))
        given.err.replace(at, inputPath.size(), "@input");
    // The temporary folder, where a conversion keeps what it must, as $TMPDIR.
    if (Has(row, "fsize")) {
        const std::u8string temporary = std::filesystem::temp_directory_path().u8string();
        std::string folder(temporary.begin(), temporary.end());
        while (folder.size() > 1 && folder.back() == '/')
            folder.pop_back();
        for (std::size_t at = given.err.find(" in " + folder + " ("); at != std::string::npos;
             at = given.err.find(" in " + folder + " (", at))
            given.err.replace(at + 4, folder.size(), "$TMPDIR");
    }
    given.exit = result.signal != 0 ? "signal " + std::to_string(result.signal)
                                    : std::to_string(result.exitCode);
    if (Has(row, "any-numbers") && WithoutNumbers(given.err) == WithoutNumbers(row.err))
        given.err = row.err;
    Given()[row.name] = given;
    EXPECT_EQ(given.exit, row.exit);
    EXPECT_EQ(given.out, row.out);
    EXPECT_EQ(given.err, row.err);
}

INSTANTIATE_TEST_SUITE_P(Cli, InvocationTable, testing::ValuesIn(Table()),
                         [](const auto &info) { return info.param.name; });

} // namespace
