#pragma once

#include "cli/arguments.h"
#include "cli/read_input.h"

#include <cstddef>
#include <string>

// One run of encode (Encode) or decode (Decode): the input that `arguments` name, converted in
// their form, to standard output. Standard output stays empty unless the whole input converted; a
// failure is a Failure (a number that is not valid too: "not-a-number" with the engine's message,
// shown). Example: {Command::Encode, false, "notes.txt"} with "\xCE\xA9" in notes.txt writes
// "&#937;"; {Command::Decode, false, none} with "x; &#937;" on standard input throws Failure
// "no-result" and writes nothing.
void Encode(const Arguments &arguments);
void Decode(const Arguments &arguments);

// The same with the input read from `source`, which messages show as `name`, and refused as too
// large beyond `largest` bytes: what the above does once the input is open, with half of the
// machine's memory as the largest. The tests put sources and limits of their own under it.
void Encode(const Arguments &arguments, ByteSource &source, const std::string &name,
            std::size_t largest);
void Decode(const Arguments &arguments, ByteSource &source, const std::string &name,
            std::size_t largest);
