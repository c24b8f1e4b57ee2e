#pragma once

#include "cli/arguments.h"

// One run of encode or decode: the input that `arguments` name, converted in their form, to
// standard output. Standard output stays empty unless the whole input converted; a failure is
// a Failure, or the engine's EConvertError for a number that is not valid.
// Example: {Command::Encode, false, "notes.txt"} with "\xCE\xA9" in notes.txt writes "&#937;";
// {Command::Decode, false, none} with "x; &#937;" on standard input throws Failure
// "no-result" and writes nothing.
void Convert(const Arguments &arguments);
