/*
 * Turns a system error from writing or closing standard output into the failure "no-output", whose
 * message tells which of the two steps failed.
 */
#include "cli/output.h"

#include "cli/failures.h"
#include "cli/stream_io.h"

#include <string>

void Write(std::string_view bytes) {
    try {
        WriteOutput(bytes);
    } catch (const SystemError &error) {
        throw Failure("no-output", std::string("cannot write to standard output: ") + error.what());
    }
}

void Finish(bool wroteAnything) {
    try {
        FinishOutput(wroteAnything);
    } catch (const SystemError &error) {
        throw Failure("no-output",
                      std::string("cannot finish writing standard output: ") + error.what());
    }
}

void WriteAndFinish(std::string_view bytes) {
    Write(bytes);
    // An empty result lets FinishOutput accept a standard output that was already closed.
    Finish(!bytes.empty());
}
