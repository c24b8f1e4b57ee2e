#pragma once

#include <optional>
#include <span>
#include <string>

// The commands, each with its row in kCommands (commands.h).
enum class Command { Encode, Decode, Help, Version };

struct Arguments {
    Command command = Command::Help;
    // Input and output are UTF-16LE code units rather than UTF-8.
    bool utf16 = false;
    // None for standard input.
    std::optional<std::string> file;
};

// Reads the words after the program's name by the rows of kCommands (commands.h); throws
// Failure "usage" when they do not fit. A help option among a command's options (before "--")
// asks for the help, as it does alone.
// Example: {"decode", "--utf16", "page.txt"} -> {Command::Decode, true, "page.txt"};
// {"encode", "-h"} -> {Command::Help}.
Arguments ParseArguments(std::span<const char *const> words);
