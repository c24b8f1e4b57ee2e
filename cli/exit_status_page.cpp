// exit-status-page TEMPLATE PAGE: writes the converter's manual page, made from TEMPLATE with
// its marker line replaced by the exit statuses of cli/failures.h, so that the page lists
// exactly the codes that the program gives.
#include "cli/failures.h"

#include <cctype>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

namespace {

constexpr std::string_view kMarker = ".\\\" The exit statuses from the converter's table.";

// A meaning as a sentence of roff: capitalised, closed by a full stop, with every "-" a
// hyphen-minus as man pages write options. Example: "wrong --x" -> "Wrong \\-\\-x.".
std::string Sentence(std::string_view meaning) {
    std::string text;
    for (const char character : meaning) {
        if (character == '-') text += '\\';
        if (character == '\\')
            text += "\\(rs";
        else
            text += character;
    }
    text[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(text[0])));
    return text + ".";
}

} // namespace

int main(int argc, char **argv) {
    if (argc != 3) {
        std::fputs("usage: exit-status-page TEMPLATE PAGE\n", stderr);
        return 64;
    }
    std::ifstream in(argv[1], std::ios::binary);
    std::stringstream page;
    std::string line;
    bool marked = false;
    while (std::getline(in, line)) {
        if (line != kMarker) {
            page << line << '\n';
            continue;
        }
        marked = true;
        for (const ExitStatus &status : kExitStatuses)
            page << ".TP\n.B " << status.code << '\n' << Sentence(status.meaning) << '\n';
    }
    if (!in.eof() || !marked) {
        std::fprintf(stderr, "exit-status-page: %s cannot be read or has no marker line\n",
                     argv[1]);
        return 66;
    }
    std::ofstream out(argv[2], std::ios::binary);
    out << page.str();
    out.close();
    if (!out) {
        std::fprintf(stderr, "exit-status-page: cannot write %s\n", argv[2]);
        return 74;
    }
    return 0;
}
