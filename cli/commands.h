#pragma once

#include "cli/arguments.h"
#include "cli/conversion.h"

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <span>
#include <string>
#include <string_view>

// The converter's command line as tables: its commands (kCommands), its options (kOptions) and
// its operands (kOperands). The parse (arguments.cpp), the usage, --help (commands.cpp) and the
// manual page's SYNOPSIS, COMMANDS and OPTIONS (manual_page.cpp) are all made from them, so a
// command or an option is written once, as a row.
//
// Texts for the manual page are plain UTF-8 sentences: `word` is set in bold and *word* in
// italics; the page's generator escapes everything else.

// The commands that an option applies to. Example: CommandSet{Command::Encode}.Has(Command::Decode)
// is false.
class CommandSet {
public:
    constexpr CommandSet() = default;
    constexpr CommandSet(std::initializer_list<Command> commands) {
        for (const Command command : commands)
            bits_ |= Bit(command);
    }
    constexpr bool Has(Command command) const { return (bits_ & Bit(command)) != 0; }

private:
    static constexpr std::uint32_t Bit(Command command) {
        return std::uint32_t{1} << static_cast<unsigned>(command);
    }

    std::uint32_t bits_ = 0;
};

// One command of the converter: the words that name it, what --help and the manual page say
// of it and what runs it. Its line of the usage is made from it and from the options that
// apply to it.
struct CommandRow {
    Command command;
    // The word that names it, first on the command line, and another that does too ("" for
    // none).
    std::string_view name;
    std::string_view shortName = "";
    // Whether options and operands may follow its name; a command without them stands alone.
    bool readsInput = false;
    // What follows its options in its usage: its operands, as "[FILE]".
    std::string_view operands = "";
    // Whether it may also follow each command that reads input, up to the "--" that ends its
    // options, and wins over the rest of the words there (the help). Its usage then begins with
    // those commands: "[encode | decode] --help | -h".
    bool followsCommands = false;
    // Its lines in --help's list of commands, joined by line breaks; "" leaves it out of the
    // list, to the usage alone.
    std::string_view summary = "";
    // Its paragraph in the manual page: under COMMANDS for a command that reads input, under
    // OPTIONS for one that stands alone (--help, --version); "" for none.
    std::string_view manual = "";
    // Carries it out: each command's row runs its own work, which nothing downstream asks
    // again which command it is.
    void (*run)(const Arguments &arguments);
};

// One option: a word that begins with "-" among a command's words, before the "--" that ends
// them.
struct OptionRow {
    // The word, as "--utf16".
    std::string_view name;
    // What the option takes after it, as "NAME" for "--charset NAME" (also "--charset=NAME");
    // "" for an option that stands alone.
    std::string_view argument = "";
    // The commands that it may follow; given to another it is a usage error.
    CommandSet commands;
    // Another option that must be given with it ("" for none), as "--html" for "--in-place".
    std::string_view needs = "";
    // What giving it sets: a flag, or for an option with an argument, the text.
    bool Arguments::*flag = nullptr;
    std::optional<std::string> Arguments::*text = nullptr;
    // Ends the options ("--"): every later word is an operand, even one that starts with "-".
    // It stays out of the usage.
    bool endsOptions = false;
    // Its line in --help's list, after the commands; "" leaves it out.
    std::string_view help = "";
    // Its paragraph under the manual page's OPTIONS.
    std::string_view manual = "";
};

// An operand: what follows a command's options, as its usage shows it.
struct OperandRow {
    std::string_view name;
    std::string_view help;
    std::string_view manual = "";
};

// Writes HelpText() to standard output.
void ShowHelp(const Arguments &arguments);
// Writes "quorvel-convert VERSION" and a line break to standard output.
void ShowVersion(const Arguments &arguments);

// Every command, in the order of the usage, --help and the manual page.
inline constexpr CommandRow kCommands[] = {
    {.command = Command::Encode,
     .name = "encode",
     .readsInput = true,
     .operands = "[FILE]",
     .summary = "replace every Greek letter, accented letter and tonos sign\n"
                "by its decimal reference (\xCE\x97 becomes &#919;), copy the rest",
     .manual = "Replace every Greek letter, accented letter and tonos sign by its decimal "
               "reference (`\xCE\x97` becomes `&#919;`) and copy everything else as it is: "
               "line breaks, CR LF and characters outside the Basic Multilingual Plane stay as "
               "they were.",
     .run = Encode},
    {.command = Command::Decode,
     .name = "decode",
     .readsInput = true,
     .operands = "[FILE]",
     .summary = "keep only the characters that the references name\n"
                "(&#919; &#x3B6; becomes \xCE\x97 \xCE\xB6), dropping the text around them",
     .manual = "Keep only the characters that the decimal or hexadecimal references name "
               "(`&#919; &#x3B6;` becomes `\xCE\x97 \xCE\xB6`), dropping the text around them.",
     .run = Decode},
    {.command = Command::Help,
     .name = "--help",
     .shortName = "-h",
     .followsCommands = true,
     .manual = "Show the usage and exit, also after a command.",
     .run = ShowHelp},
    {.command = Command::Version,
     .name = "--version",
     .manual = "Show the version and exit.",
     .run = ShowVersion},
};

// Every option, in the order of the usage, --help and the manual page.
inline constexpr OptionRow kOptions[] = {
    {.name = "--utf16",
     .commands = {Command::Encode, Command::Decode},
     .flag = &Arguments::utf16,
     .help = "read and write UTF-16LE code units instead of UTF-8",
     .manual = "Read and write UTF-16LE code units instead of UTF-8, byte for byte, so that lone "
               "surrogates and U+0000 go through as they are. A byte-order mark is an ordinary "
               "character either way."},
    {.name = "--",
     .commands = {Command::Encode, Command::Decode},
     .endsOptions = true,
     .manual = "End the options: the next word is the *FILE*, even when it starts with `-`."},
};

inline constexpr OperandRow kOperands[] = {
    {.name = "FILE", .help = "the input; standard input when absent or \"-\""},
};

// The tables that a parse, a usage and a help text are made from: the converter's own
// (kCommandLine), or a test's.
struct CommandLine {
    std::span<const CommandRow> commands;
    std::span<const OptionRow> options;
    std::span<const OperandRow> operands;
};

inline constexpr CommandLine kCommandLine{kCommands, kOptions, kOperands};

// Whether the rows fit together: every option begins with "-", applies to a command that reads
// input, sets something unless it ends the options, and needs only an option of the table;
// no two rows share a word.
consteval bool RowsFit(const CommandLine &table) {
    for (const OptionRow &option : table.options) {
        bool applies = false;
        for (const CommandRow &command : table.commands)
            applies = applies || (command.readsInput && option.commands.Has(command.command));
        const bool sets =
            option.endsOptions || (option.flag != nullptr) != (option.text != nullptr);
        const bool argumentFits = option.argument.empty() == (option.text == nullptr);
        bool needFound = option.needs.empty();
        for (const OptionRow &other : table.options)
            needFound = needFound || (other.name == option.needs && &other != &option);
        if (!option.name.starts_with("-") || !applies || !sets || !argumentFits || !needFound)
            return false;
        for (const OptionRow &other : table.options)
            if (&other != &option && other.name == option.name) return false;
        for (const CommandRow &command : table.commands)
            if (command.name == option.name || command.shortName == option.name) return false;
    }
    return true;
}
static_assert(RowsFit(kCommandLine), "an option row does not fit the table");

// The row of `command`. Example: CommandRowOf(Command::Decode).name == "decode".
const CommandRow &CommandRowOf(Command command);

// A row's line of the usage, after the program's name.
// Example: the encode row -> "encode [--utf16] [FILE]".
std::string UsageLine(const CommandRow &row, const CommandLine &table = kCommandLine);

// The usage: the lines "usage: quorvel-convert " and each row's usage, the later ones aligned
// under the first, each ending in a line break.
// Example: "usage: quorvel-convert encode [--utf16] [FILE]\n       quorvel-convert decode ...".
std::string Usage(const CommandLine &table = kCommandLine);

// What --help writes: the usage, what the converter does, each row's summary and each option's,
// the promise about standard output and the exit statuses (ExitStatusHelp()).
// Example: "usage: ...\n\nTurns Greek text into ...\n\n  encode     replace every Greek ...".
std::string HelpText(const CommandLine &table = kCommandLine);
