/*
 * Builds the exit status part of the help from kExitStatuses, so a new row there shows up without
 * a change here.
 */
#include "cli/failures.h"

#include <cstddef>

std::string ExitStatusHelp() {
    constexpr std::size_t kWidth = 79;
    constexpr std::string_view kIndent = "       ";
    std::string help = "Exit status:\n";
    for (const ExitStatus &status : kExitStatuses) {
        const std::string code = std::to_string(status.code);
        // Right-aligns the code so that each meaning starts after seven characters: "64" gets
        // three spaces before it and two after. A code of more than five digits would make the
        // count wrap around.
        std::string line = std::string(kIndent.size() - 2 - code.size(), ' ') + code + "  ";
        std::string_view rest = status.meaning;
        // Words go on the line while they fit; a word longer than a whole line stands alone.
        while (!rest.empty()) {
            const std::size_t wordEnd = std::min(rest.find(' '), rest.size());
            const std::string_view word = rest.substr(0, wordEnd);
            const bool lineHasWord = line.size() > kIndent.size();
            if (lineHasWord && line.size() + 1 + word.size() > kWidth) {
                help += line + "\n";
                line = kIndent;
            } else if (lineHasWord) {
                line += ' ';
            }
            line += word;
            // The last word has no space after it, so the cut stops at the end.
            rest.remove_prefix(std::min(rest.size(), wordEnd + 1));
        }
        help += line + "\n";
    }
    return help;
}
