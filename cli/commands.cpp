#include "cli/commands.h"

#include "cli/failures.h"
#include "cli/output.h"

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <stdexcept>

namespace {

// A word of --help's lists and its lines, one under the other from the same column.
struct HelpEntry {
    std::string_view word;
    std::string_view lines;
};

// The options and FILE, which --help lists after the commands.
constexpr HelpEntry kOptionsHelp[] = {
    {"--utf16", "read and write UTF-16LE code units instead of UTF-8"},
    {"FILE", "the input; standard input when absent or \"-\""},
};

// Example: {"FILE", "the input"} -> "  FILE       the input\n".
std::string EntryHelp(const HelpEntry &entry) {
    constexpr std::string_view kWordIndent = "  ";
    constexpr std::size_t kColumn = 13;
    std::string help = std::string(kWordIndent) + std::string(entry.word);
    help.append(help.size() < kColumn ? kColumn - help.size() : 1, ' ');
    std::string_view rest = entry.lines;
    while (true) {
        const std::size_t lineEnd = std::min(rest.find('\n'), rest.size());
        help += std::string(rest.substr(0, lineEnd)) + "\n";
        if (lineEnd == rest.size()) return help;
        rest.remove_prefix(lineEnd + 1);
        help.append(kColumn, ' ');
    }
}

} // namespace

void ShowHelp(const Arguments &) {
    WriteAndFinish(HelpText());
}

void ShowVersion(const Arguments &) {
    WriteAndFinish("quorvel-convert " QUORVEL_VERSION "\n");
}

const CommandRow &CommandRowOf(Command command) {
    const auto row = std::find_if(
        std::begin(kCommands), std::end(kCommands),
        [command](const CommandRow &candidate) { return candidate.command == command; });
    if (row == std::end(kCommands)) throw std::logic_error("a command without a row");
    return *row;
}

std::string Usage() {
    constexpr std::string_view kFirst = "usage: ";
    std::string usage;
    for (const CommandRow &row : kCommands) {
        usage += usage.empty() ? std::string(kFirst) : std::string(kFirst.size(), ' ');
        usage += "quorvel-convert " + std::string(row.usage) + "\n";
    }
    return usage;
}

std::string HelpText() {
    std::string help = Usage();
    help += "\n"
            "Turns Greek text into HTML numeric character references and back.\n"
            "\n";
    for (const CommandRow &row : kCommands)
        if (!row.summary.empty()) help += EntryHelp({row.name, row.summary});
    for (const HelpEntry &option : kOptionsHelp)
        help += EntryHelp(option);
    help += "\n"
            "Standard output stays empty unless the whole input converted.\n"
            "\n";
    return help + ExitStatusHelp();
}
