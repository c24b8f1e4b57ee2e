#pragma once

#include <string_view>

// Standard output for the conversions: the system's calls (see stream_io.h) with the message
// that tells their failure, a Failure "no-output".

// Writes every byte. Example: Write("&#937;") -> "&#937;" on standard output.
void Write(std::string_view bytes);

// Closes standard output once everything is written; see FinishOutput.
void Finish(bool wroteAnything);

void WriteAndFinish(std::string_view bytes);
