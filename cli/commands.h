#pragma once

#include "cli/arguments.h"
#include "cli/conversion.h"

#include <string>
#include <string_view>

// One command of the converter: the words that name it, how the usage shows it, what --help
// says of it and what runs it.
struct CommandRow {
    Command command;
    // The word that names it, first on the command line, and another that does too ("" for
    // none).
    std::string_view name;
    std::string_view shortName = "";
    // Its line of the usage, after the program's name.
    std::string_view usage;
    // Whether options and a FILE may follow its name; a command without them stands alone.
    bool readsInput = false;
    // Its lines in --help's list of commands, joined by line breaks; "" leaves it out of the
    // list, to the usage alone.
    std::string_view summary = "";
    void (*run)(const Arguments &arguments);
};

// Writes HelpText() to standard output.
void ShowHelp(const Arguments &arguments);
// Writes "quorvel-convert VERSION" and a line break to standard output.
void ShowVersion(const Arguments &arguments);

// Every command, in the order of the usage and of --help: ParseArguments reads the words by
// it, main runs its rows, and the usage and --help are made from it. Encoding and decoding, in
// either form, are one conversion (conversion.cpp): read, check, convert, write. A help option
// may also follow each command that reads input, up to the "--" that ends its options, and
// wins over the rest of its words; the help row's usage names those commands in their order
// (checked when the program is compiled, below).
inline constexpr CommandRow kCommands[] = {
    {.command = Command::Encode,
     .name = "encode",
     .usage = "encode [--utf16] [FILE]",
     .readsInput = true,
     .summary = "replace every Greek letter, accented letter and tonos sign\n"
                "by its decimal reference (\xCE\x97 becomes &#919;), copy the rest",
     .run = Convert},
    {.command = Command::Decode,
     .name = "decode",
     .usage = "decode [--utf16] [FILE]",
     .readsInput = true,
     .summary = "keep only the characters that the references name\n"
                "(&#919; &#x3B6; becomes \xCE\x97 \xCE\xB6), dropping the text around them",
     .run = Convert},
    {.command = Command::Help,
     .name = "--help",
     .shortName = "-h",
     .usage = "[encode | decode] --help | -h",
     .run = ShowHelp},
    {.command = Command::Version, .name = "--version", .usage = "--version", .run = ShowVersion},
};

// Whether the help row's usage begins with the commands that read input, in the table's
// order, as "[encode | decode] ".
consteval bool HelpUsageNamesTheCommands() {
    for (const CommandRow &help : kCommands) {
        if (help.command != Command::Help) continue;
        std::string_view usage = help.usage;
        std::string_view before = "[";
        for (const CommandRow &row : kCommands) {
            if (!row.readsInput) continue;
            if (!usage.starts_with(before)) return false;
            usage.remove_prefix(before.size());
            if (!usage.starts_with(row.name)) return false;
            usage.remove_prefix(row.name.size());
            before = " | ";
        }
        return usage.starts_with("] ");
    }
    return false;
}
static_assert(HelpUsageNamesTheCommands(),
              "the help row's usage must name every command that reads input, in order");

// The row of `command`. Example: CommandRowOf(Command::Decode).name == "decode".
const CommandRow &CommandRowOf(Command command);

// The usage: the lines "usage: quorvel-convert " and each row's usage, the later ones aligned
// under the first, each ending in a line break.
// Example: "usage: quorvel-convert encode [--utf16] [FILE]\n       quorvel-convert decode ...".
std::string Usage();

// What --help writes: the usage, what the converter does, each row's summary and each option's,
// the promise about standard output and the exit statuses (ExitStatusHelp()).
// Example: "usage: ...\n\nTurns Greek text into ...\n\n  encode     replace every Greek ...".
std::string HelpText();
