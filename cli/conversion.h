#pragma once

#include "cli/arguments.h"
#include "cli/block_sizes.h"
#include "cli/kept_bytes.h"
#include "cli/output.h"
#include "cli/read_input.h"
#include "cli/streaming.h"

#include <cstddef>
#include <string>

// How much of a conversion is held in memory: an input of up to `inMemory` bytes is read,
// checked and converted there, as fast as the machine allows; a larger one goes on as a stream
// (streaming.h), which keeps past `stream.keptInMemory` bytes in a file without a name. The
// converter's own limits hold its peak memory under 64 MiB; the tests set smaller ones.
struct ConversionLimits {
    std::size_t inMemory = kInMemoryInputBytes;
    StreamLimits stream{kKeptInMemoryBytes, MakeSystemSpill};
};

// One run of encode (Encode) or decode (Decode): the input that `arguments` name, converted in
// their form, to standard output. Standard output stays empty unless the whole input converted;
// a failure is a Failure (a number that is not valid too: "not-a-number" with the engine's
// message, shown).
// Example: {Command::Encode, false, "notes.txt"} with "\xCE\xA9" in notes.txt writes "&#937;";
// {Command::Decode, false, none} with "x; &#937;" on standard input throws Failure
// "no-result" and writes nothing.
void Encode(const Arguments &arguments);
void Decode(const Arguments &arguments);

// The same with the input read from `source`, which messages show as `name`, to `out`, within
// `limits`: what the above do once the input is open. The tests put sources, destinations and
// limits of their own under it; the in-place driver gives a file of its own as `out`.
void Encode(const Arguments &arguments, ByteSource &source, const std::string &name,
            Destination &out, const ConversionLimits &limits = {});
void Decode(const Arguments &arguments, ByteSource &source, const std::string &name,
            Destination &out, const ConversionLimits &limits = {});
