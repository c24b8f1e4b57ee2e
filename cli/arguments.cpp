/*
 * Turns the words of a command line into an Arguments by looking each one up in the rows of a
 * CommandLine table. The first word picks the command's row, and the words after it are scanned
 * for a command that may follow before they are parsed as options and an operand. What an option
 * needs beside it is checked last, once all the options are known, so their order does not matter.
 * Words that do not fit end the parse with a Failure "usage".
 */
#include "cli/arguments.h"

#include "cli/commands.h"
#include "cli/failures.h"

#include <algorithm>
#include <string_view>
#include <vector>

namespace {

std::string Quoted(std::string_view word) {
    return "'" + std::string(word) + "'";
}

// The row that `word` names, or none.
const CommandRow *CommandNamed(const CommandLine &table, std::string_view word) {
    // An empty short name stands for none: without that check, an empty word would name the first
    // row that has no short name.
    for (const CommandRow &row : table.commands)
        if (word == row.name || (!row.shortName.empty() && word == row.shortName)) return &row;
    return nullptr;
}

// The option that `word` gives, alone or as "--name=argument", or none.
const OptionRow *OptionNamed(const CommandLine &table, std::string_view word) {
    // The "=" must come right behind the name, and only an option with an argument may have one,
    // so "--utf16=x" names no row.
    for (const OptionRow &row : table.options)
        if (word == row.name || (!row.argument.empty() && word.starts_with(row.name) &&
                                 word.substr(row.name.size()).starts_with("=")))
            return &row;
    return nullptr;
}

bool EndsOptions(const CommandLine &table, std::string_view word) {
    const OptionRow *const row = OptionNamed(table, word);
    return row != nullptr && row->endsOptions;
}

} // namespace

Arguments ParseArguments(std::span<const char *const> words) {
    return ParseArguments(words, kCommandLine);
}

Arguments ParseArguments(std::span<const char *const> words, const CommandLine &table) {
    if (words.empty()) throw Failure("usage", "no command given");
    const std::string_view first = words[0];
    const CommandRow *const row = CommandNamed(table, first);
    if (row == nullptr) throw Failure("usage", "unknown command " + Quoted(first));
    Arguments arguments;
    arguments.command = row->command;
    // Returns before the search for a following command, so {"--version", "--help"} is a usage
    // error rather than the help.
    if (!row->readsInput) {
        if (words.size() > 1) throw Failure("usage", Quoted(first) + " takes no further arguments");
        return arguments;
    }

    // A command that may follow this one (the help) wins over whatever else the words hold,
    // up to the word that ends the options.
    const std::span<const char *const> rest = words.subspan(1);
    const auto optionsEnd = std::find_if(rest.begin(), rest.end(), [&table](std::string_view word) {
        return EndsOptions(table, word);
    });
    // Looks at every word here, even one that would be an option's argument, and judges none of
    // them: {"encode", "--bogus", "--help"} gives the help, not an unknown option.
    for (auto word = rest.begin(); word != optionsEnd; ++word) {
        const CommandRow *const following = CommandNamed(table, *word);
        if (following != nullptr && following->followsCommands) {
            arguments.command = following->command;
            return arguments;
        }
    }

    std::vector<const OptionRow *> given;
    std::optional<std::string_view> file;
    bool optionsEnded = false;
    for (std::size_t at = 0; at < rest.size(); ++at) {
        const std::string_view word = rest[at];
        // A lone "-" and an empty word are operands; the size is tested first so that word[0] is
        // not read from an empty word. After "--", a word such as "-x" is an operand too.
        const OptionRow *const option =
            optionsEnded || word.size() < 2 || word[0] != '-' ? nullptr : OptionNamed(table, word);
        if (option == nullptr && !optionsEnded && word.size() > 1 && word[0] == '-')
            throw Failure("usage", "unknown option " + Quoted(word));
        if (option == nullptr) {
            if (file)
                throw Failure("usage",
                              "more than one FILE: " + Quoted(*file) + " and " + Quoted(word));
            file = word;
            continue;
        }
        if (!option->commands.Has(row->command))
            throw Failure("usage", Quoted(option->name) + " does not apply to " + Quoted(first));
        if (option->endsOptions) {
            optionsEnded = true;
            continue;
        }
        if (option->flag != nullptr) arguments.*(option->flag) = true;
        // A flag may be repeated without effect, but a second text would replace the first, so it
        // is refused.
        if (option->text != nullptr) {
            if (arguments.*(option->text))
                throw Failure("usage", Quoted(option->name) + " given twice");
            // A word longer than the option's name holds "=" and the argument, so "--name=" gives
            // an empty text. Otherwise the next word is taken, even one that starts with "-", and
            // ++at keeps the loop from reading it again.
            if (word.size() > option->name.size())
                arguments.*(option->text) = std::string(word.substr(option->name.size() + 1));
            else if (at + 1 < rest.size())
                arguments.*(option->text) = std::string(rest[++at]);
            else
                throw Failure("usage", Quoted(option->name) + " needs " +
                                           std::string(option->argument) + " after it");
        }
        given.push_back(option);
    }
    for (const OptionRow *option : given) {
        const bool needed =
            option->needs.empty() ||
            std::any_of(given.begin(), given.end(),
                        [option](const OptionRow *other) { return other->name == option->needs; });
        if (!needed)
            throw Failure("usage", Quoted(option->name) + " needs " + Quoted(option->needs));
    }
    // "-" leaves the file unset, which means standard input, also when it comes after "--".
    if (file && *file != "-") arguments.file = std::string(*file);
    return arguments;
}
