/*
 * Builds the usage and the help text from the rows of a CommandLine table, and carries out the two
 * commands that only print. HelpText starts with Usage, which takes one line from UsageLine for
 * each command, and then adds an entry for each row that has text to show. A new row in the table
 * therefore appears in the output without a change here.
 */
#include "cli/commands.h"

#include "cli/failures.h"
#include "cli/output.h"

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <stdexcept>

namespace {

// Example: "FILE", "the input" -> "  FILE       the input\n"; the later lines of a summary
// stand under its first.
std::string EntryHelp(std::string_view word, std::string_view lines) {
    constexpr std::string_view kWordIndent = "  ";
    constexpr std::size_t kColumn = 13;
    std::string help = std::string(kWordIndent) + std::string(word);
    // A word of up to 10 characters is padded to column 13, as "--utf16" is with 4 spaces after
    // its 2 + 7 characters. A longer one gets a single space, and its later lines still start at
    // column 13.
    help.append(help.size() < kColumn ? kColumn - help.size() : 1, ' ');
    std::string_view rest = lines;
    while (true) {
        // On the last line find gives npos, which min turns into the size of the rest; that ends
        // the loop before another indent is added.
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
    // The literals are joined when compiled, so QUORVEL_VERSION has to be a string literal.
    WriteAndFinish("quorvel-convert " QUORVEL_VERSION "\n");
}

const CommandRow &CommandRowOf(Command command) {
    const auto row = std::find_if(
        std::begin(kCommands), std::end(kCommands),
        [command](const CommandRow &candidate) { return candidate.command == command; });
    // Each Command needs its row in kCommands; a missing one is a mistake in the program, not in
    // the user's words, hence no Failure.
    if (row == std::end(kCommands)) throw std::logic_error("a command without a row");
    return *row;
}

std::string UsageLine(const CommandRow &row, const CommandLine &table) {
    std::string line;
    if (row.followsCommands) {
        // An empty line marks the first name: "[encode", then " | decode", then "] " before the
        // command's own name.
        for (const CommandRow &command : table.commands)
            if (command.readsInput)
                line += (line.empty() ? "[" : " | ") + std::string(command.name);
        line += "] ";
    }
    line += row.name;
    if (!row.shortName.empty()) line += " | " + std::string(row.shortName);
    if (!row.readsInput) return line;
    for (const OptionRow &option : table.options) {
        if (option.endsOptions || !option.commands.Has(row.command)) continue;
        line += " [" + std::string(option.name);
        if (!option.argument.empty()) line += " " + std::string(option.argument);
        line += "]";
    }
    if (!row.operands.empty()) line += " " + std::string(row.operands);
    return line;
}

std::string Usage(const CommandLine &table) {
    constexpr std::string_view kFirst = "usage: ";
    std::string usage;
    for (const CommandRow &row : table.commands) {
        // Later lines get 7 spaces, the length of "usage: ", so that the program's names line up.
        usage += usage.empty() ? std::string(kFirst) : std::string(kFirst.size(), ' ');
        usage += "quorvel-convert " + UsageLine(row, table) + "\n";
    }
    return usage;
}

std::string HelpText(const CommandLine &table) {
    std::string help = Usage(table);
    help += "\n"
            "Turns Greek text into HTML numeric character references and back.\n"
            "\n";
    // Commands without a summary, such as --help and --version, show up in the usage lines alone.
    for (const CommandRow &row : table.commands)
        if (!row.summary.empty()) help += EntryHelp(row.name, row.summary);
    for (const OptionRow &option : table.options) {
        if (option.help.empty()) continue;
        // Name and argument count as one word for the column: "--charset NAME" has 14 characters,
        // so its help follows after one space.
        const std::string word =
            option.argument.empty() ? std::string(option.name)
                                    : std::string(option.name) + " " + std::string(option.argument);
        help += EntryHelp(word, option.help);
    }
    for (const OperandRow &operand : table.operands)
        help += EntryHelp(operand.name, operand.help);
    help += "\n"
            "Standard output stays empty unless the whole input converted.\n"
            "\n";
    return help + ExitStatusHelp();
}
