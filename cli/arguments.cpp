#include "cli/arguments.h"

#include "cli/commands.h"
#include "cli/failures.h"

#include <algorithm>
#include <string_view>

namespace {

// The row that `word` names, or none.
const CommandRow *RowNamed(std::string_view word) {
    for (const CommandRow &row : kCommands)
        if (word == row.name || (!row.shortName.empty() && word == row.shortName)) return &row;
    return nullptr;
}

bool IsHelp(std::string_view word) {
    const CommandRow *row = RowNamed(word);
    return row != nullptr && row->command == Command::Help;
}

} // namespace

Arguments ParseArguments(std::span<const char *const> words) {
    if (words.empty()) throw Failure("usage", "no command given");
    const std::string_view first = words[0];
    const CommandRow *row = RowNamed(first);
    if (row == nullptr) throw Failure("usage", "unknown command '" + std::string(first) + "'");
    Arguments arguments;
    arguments.command = row->command;
    if (!row->readsInput) {
        if (words.size() > 1)
            throw Failure("usage", "'" + std::string(first) + "' takes no further arguments");
        return arguments;
    }

    // Asking for help wins over whatever else the words hold, up to a "--" that ends options.
    const std::span<const char *const> rest = words.subspan(1);
    const auto optionsEnd =
        std::find_if(rest.begin(), rest.end(), [](std::string_view word) { return word == "--"; });
    if (std::any_of(rest.begin(), optionsEnd, [](std::string_view word) { return IsHelp(word); })) {
        arguments.command = Command::Help;
        return arguments;
    }

    std::optional<std::string_view> file;
    bool optionsEnded = false;
    for (const std::string_view word : rest) {
        if (!optionsEnded && word == "--")
            optionsEnded = true;
        else if (!optionsEnded && word == "--utf16")
            arguments.utf16 = true;
        else if (!optionsEnded && word.size() > 1 && word[0] == '-')
            throw Failure("usage", "unknown option '" + std::string(word) + "'");
        else if (file)
            throw Failure("usage", "more than one FILE: '" + std::string(*file) + "' and '" +
                                       std::string(word) + "'");
        else
            file = word;
    }
    if (file && *file != "-") arguments.file = std::string(*file);
    return arguments;
}
