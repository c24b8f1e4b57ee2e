#pragma once

#include <cstdint>
#include <string_view>

class TemporaryFile;

// Where a conversion's result goes: standard output (StandardOutput below), a file that the
// caller gives, or what a conversion keeps until its outcome is known (KeptBytes). A
// destination is written in order and finished once.
class Destination {
public:
    virtual ~Destination() = default;

    // Writes every byte; throws Failure ("no-output" for standard output).
    virtual void Write(std::string_view bytes) = 0;

    // Writes the first `size` bytes of `file`; by reads and writes unless the destination has a
    // faster way.
    virtual void WriteFrom(TemporaryFile &file, std::uint64_t size);

    // Everything is written: closes it, so that a failure the system reports only then is not
    // lost. `wroteAnything` says whether Write was given any byte.
    virtual void Finish(bool wroteAnything) = 0;
};

// Standard output: the system's calls (see stream_io.h) with the message that tells their
// failure, a Failure "no-output".
class StandardOutput final : public Destination {
public:
    void Write(std::string_view bytes) override;
    // By the system's own copy where it can (sendfile).
    void WriteFrom(TemporaryFile &file, std::uint64_t size) override;
    void Finish(bool wroteAnything) override;
};

// The same for the help and the version: writes every byte and finishes.
// Example: WriteAndFinish("quorvel-convert 1.1.0\n").
void WriteAndFinish(std::string_view bytes);
