#pragma once

#include <optional>
#include <span>
#include <string>

// The commands, each with its row in kCommands (commands.h).
enum class Command { Encode, Decode, Help, Version };

// What the words of a command line ask for. Each option of kOptions (commands.h) sets one
// member here.
struct Arguments {
    Command command = Command::Help;
    // --utf16: input and output are UTF-16LE code units rather than UTF-8.
    bool utf16 = false;
    // None for standard input.
    std::optional<std::string> file;
};

struct CommandLine;

// Reads the words after the program's name by the rows of `table` (the converter's own,
// kCommandLine in commands.h, when not given); throws Failure "usage" when they do not fit: an
// unknown word, an option given to a command that it does not apply to, or without the option
// it needs, or without its argument. A help option among a command's options (before "--")
// asks for the help, as it does alone.
// Example: {"decode", "page.txt"} -> {Command::Decode, false, "page.txt"};
// {"encode", "-h"} -> {Command::Help}.
Arguments ParseArguments(std::span<const char *const> words);
Arguments ParseArguments(std::span<const char *const> words, const CommandLine &table);
