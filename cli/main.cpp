#include "cli/arguments.h"
#include "cli/commands.h"
#include "cli/failures.h"
#include "cli/output.h"
#include "cli/shown_text.h"
#include "cli/stream_io.h"

#include <exception>
#include <new>
#include <span>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

// quorvel-convert: the command line run by its row of the table of commands (commands.h), and
// how each failure ends the run. The conversion itself, read, check, convert and write, is
// conversion.cpp.

namespace {

// One line on standard error after the program's name. Whatever the line quotes is escaped
// once more, so that it stays one harmless line however it was put together.
// Example: "cannot open 'x': No such file or directory" ->
// "quorvel-convert: cannot open 'x': No such file or directory\n".
void WriteDiagnostic(std::string_view line) {
    constexpr std::size_t kMostInLine = 4 * kMostShown;
    WriteToStandardError("quorvel-convert: " + ShownText(line, kMostInLine) + "\n");
}

// Whether a failure of the system is one of running out of memory or threads.
bool OutOfMemoryOrThreads(const std::system_error &error) {
    return error.code() == std::errc::not_enough_memory ||
           error.code() == std::errc::resource_unavailable_try_again;
}

void Run(std::span<const char *const> words) {
    const Arguments arguments = ParseArguments(words);
    CommandRowOf(arguments.command).run(arguments);
}

// Runs the command line and ends the run as its failure says.
int RunAndReport(int argc, char *argv[]) {
    try {
        const std::vector<std::string> words = CommandLineWords(argc, argv);
        std::vector<const char *> pointers;
        for (const std::string &word : words)
            pointers.push_back(word.c_str());
        Run(pointers);
        return ExitNamed("converted").Code();
    } catch (const Failure &failure) {
        WriteDiagnostic(failure.what());
        if (&failure.Status() == &ExitNamed("usage").Status()) WriteToStandardError(Usage());
        return failure.Status().code;
    } catch (const std::bad_alloc &) {
        // The message is made once the memory that failed has gone with the work that took it.
        WriteDiagnostic("not enough memory to convert the input (" + OutOfMemoryReason() + ")");
        return ExitNamed("no-room").Code();
    } catch (const std::system_error &error) {
        if (!OutOfMemoryOrThreads(error)) {
            WriteDiagnostic(std::string("internal error: ") + error.what());
            return ExitNamed("internal").Code();
        }
        WriteDiagnostic(std::string("not enough memory or threads to convert the input (") +
                        error.code().message() + ")");
        return ExitNamed("no-room").Code();
    } catch (const std::exception &error) {
        WriteDiagnostic(std::string("internal error: ") + error.what());
        return ExitNamed("internal").Code();
    }
}

} // namespace

int main(int argc, char *argv[]) {
    PrepareStandardStreams();
    // Running out of memory while a failure is told (its line is made on the heap) still ends
    // the run as running out of memory does.
    try {
        return RunAndReport(argc, argv);
    } catch (const std::bad_alloc &) {
        WriteToStandardError("quorvel-convert: not enough memory to convert the input\n");
        return ExitNamed("no-room").Code();
    }
}
