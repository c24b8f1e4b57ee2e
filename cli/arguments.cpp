#include "cli/arguments.h"

#include "cli/failures.h"

#include <string_view>

const char *const kUsage = "usage: quorvel-convert encode [--utf16] [FILE]\n"
                           "       quorvel-convert decode [--utf16] [FILE]\n"
                           "       quorvel-convert --help | --version\n";

Arguments ParseArguments(std::span<const char *const> words) {
    if (words.empty()) throw UsageError("no command given");
    const std::string_view first = words[0];
    Arguments arguments;
    if (first == "--help" || first == "--version") {
        if (words.size() > 1)
            throw UsageError("'" + std::string(first) + "' takes no further arguments");
        arguments.command = first == "--help" ? Command::Help : Command::Version;
        return arguments;
    }
    if (first == "encode")
        arguments.command = Command::Encode;
    else if (first == "decode")
        arguments.command = Command::Decode;
    else
        throw UsageError("unknown command '" + std::string(first) + "'");

    std::optional<std::string_view> file;
    bool optionsEnded = false;
    for (const std::string_view word : words.subspan(1)) {
        if (!optionsEnded && word == "--")
            optionsEnded = true;
        else if (!optionsEnded && word == "--utf16")
            arguments.utf16 = true;
        else if (!optionsEnded && word.size() > 1 && word[0] == '-')
            throw UsageError("unknown option '" + std::string(word) + "'");
        else if (file)
            throw UsageError("more than one FILE: '" + std::string(*file) + "' and '" +
                             std::string(word) + "'");
        else
            file = word;
    }
    if (file && *file != "-") arguments.file = std::string(*file);
    return arguments;
}
