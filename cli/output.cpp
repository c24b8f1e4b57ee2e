/*
 * Carries a result to standard output, from memory or from a temporary file, and turns a
 * SystemError of the output calls into a Failure "no-output" that keeps the system's reason.
 */
#include "cli/output.h"

#include "cli/failures.h"
#include "cli/stream_io.h"

#include <algorithm>
#include <string>
#include <vector>

void Destination::WriteFrom(TemporaryFile &file, std::uint64_t size) {
    std::vector<char> block(std::size_t{1} << 20);
    for (std::uint64_t at = 0; at < size;) {
        // The last block is cut to what remains: 2.5 MiB goes as 1 MiB, 1 MiB and 512 KiB.
        const std::size_t most =
            static_cast<std::size_t>(std::min<std::uint64_t>(size - at, block.size()));
        const std::size_t count = file.ReadAt(at, block.data(), most);
        // A count of 0 would leave `at` unchanged and the loop without an end.
        if (count == 0) throw SystemError("the temporary file ended early");
        Write({block.data(), count});
        at += count;
    }
}

void StandardOutput::Write(std::string_view bytes) {
    try {
        WriteOutput(bytes);
    } catch (const SystemError &error) {
        throw Failure("no-output", std::string("cannot write to standard output: ") + error.what());
    }
}

void StandardOutput::WriteFrom(TemporaryFile &file, std::uint64_t size) {
    try {
        if (SendToStandardOutput(file, size)) return;
    } catch (const SystemError &error) {
        throw Failure("no-output", std::string("cannot write to standard output: ") + error.what());
    }
    // Copies from byte 0, so false from SendToStandardOutput must mean that nothing was sent, or
    // bytes would come out twice.
    Destination::WriteFrom(file, size);
}

void StandardOutput::Finish(bool wroteAnything) {
    try {
        FinishOutput(wroteAnything);
    } catch (const SystemError &error) {
        throw Failure("no-output",
                      std::string("cannot finish writing standard output: ") + error.what());
    }
}

void WriteAndFinish(std::string_view bytes) {
    StandardOutput output;
    output.Write(bytes);
    output.Finish(!bytes.empty());
}
