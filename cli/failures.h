#pragma once

#include <stdexcept>

// The converter's own failures, one class per exit code; main maps each to its code. The
// message is UTF-8 and does not repeat the program's name.

// The command line does not fit the usage (exit 64).
class UsageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The input is not text in the chosen form, or the result cannot be written in it (exit 65).
class DataError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The input cannot be opened or read (exit 66).
class InputError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The input, or the work on it, needs more memory than the system gives (exit 71).
class MemoryError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Standard output did not take every byte (exit 74).
class OutputError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};
