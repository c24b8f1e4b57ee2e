#pragma once

#include "cli/output.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

// Where KeptBytes puts what it keeps past its memory: a file without a name in the temporary
// folder (SystemSpill), or a test's own, which may fill up where the test wants.
class Spill {
public:
    virtual ~Spill() = default;
    // Writes every byte at the end; throws SystemError with the system's reason.
    virtual void Append(const char *bytes, std::size_t count) = 0;
    // Writes its first `size` bytes to `out`.
    virtual void CopyTo(Destination &out, std::uint64_t size) = 0;
    // Reads at most `most` bytes from `offset`: how many, 0 at the end.
    virtual std::size_t ReadAt(std::uint64_t offset, char *into, std::size_t most) = 0;
    // What its file system has free and holds in all; 0 and 0 when unknown.
    virtual std::uint64_t FreeBytes() const = 0;
    virtual std::uint64_t TotalBytes() const = 0;
    // The folder, for messages.
    virtual std::string Folder() const = 0;
};

// Makes the Spill when one is first needed; throws SystemError when it cannot.
using SpillMaker = std::function<std::unique_ptr<Spill>()>;

// The system's: TemporaryFile (stream_io.h).
std::unique_ptr<Spill> MakeSystemSpill();

// The bytes of the temporary file system that a spill leaves free: 5 % of it, at most 1 GiB,
// so that the disk is never filled to its last byte. Example: 10 GiB -> 512 MiB.
std::uint64_t SpillReserve(std::uint64_t totalBytes);

// What a conversion keeps until its outcome is known, so that its destination is given
// nothing unless the whole input converted: in memory up to `inMemory` bytes, and past that
// in a Spill. A spill that cannot grow (a full disk, a quota, ulimit -f, or the reserve of
// SpillReserve reached) is Failure "no-room", saying how much of the input was read.
//
//     KeptBytes kept("'notes.txt'", 16 << 20, MakeSystemSpill, bytesRead);
//     kept.Write(...);           // as often as needed
//     kept.CopyTo(destination);  // once the outcome is known
class KeptBytes final : public Destination {
public:
    // `name` is how messages show the input; `bytesRead` is read when a message needs it.
    KeptBytes(const std::string &name, std::size_t inMemory, SpillMaker makeSpill,
              const std::uint64_t &bytesRead);

    void Write(std::string_view bytes) override;
    void Finish(bool) override;

    std::uint64_t Size() const { return spilled_ + memory_.size(); }

    // Writes everything kept to `out`, in order (not finishing it).
    void CopyTo(Destination &out);

    // Reads at most `most` of the bytes kept from `offset`, once Finish has been called: how
    // many, 0 at the end.
    std::size_t ReadAt(std::uint64_t offset, char *into, std::size_t most);

    // Hands everything kept to `take`, in order, in blocks of at most a mebibyte or so.
    void ForEachBlock(const std::function<void(std::string_view)> &take);

private:
    void SpillMemory();
    [[noreturn]] void ThrowFull(const std::string &reason) const;

    const std::string &name_;
    const std::size_t inMemory_;
    SpillMaker makeSpill_;
    const std::uint64_t &bytesRead_;
    std::string memory_;
    std::unique_ptr<Spill> spill_;
    std::uint64_t spilled_ = 0;
    // What the spill may still take before its file system's free space is asked again.
    std::uint64_t allowance_ = 0;
};
