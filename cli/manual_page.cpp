// manual-page TEMPLATE PAGE: writes the converter's manual page, made from TEMPLATE with its
// marker lines replaced by the converter's own tables: the synopsis, the commands and the
// options of cli/commands.h and the exit statuses of cli/failures.h, so that the page lists
// exactly the command line and the codes that the program has. The rest of the page is prose.
#include "cli/commands.h"
#include "cli/failures.h"

#include <cctype>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

namespace {

constexpr std::string_view kSynopsisMarker = ".\\\" The synopsis from the converter's tables.";
constexpr std::string_view kCommandsMarker = ".\\\" The commands from the converter's tables.";
constexpr std::string_view kOptionsMarker = ".\\\" The options from the converter's tables.";
constexpr std::string_view kExitMarker = ".\\\" The exit statuses from the converter's table.";

// UTF-8 text as roff: "-" a hyphen-minus as man pages write options, "\" shown as itself,
// every other character outside ASCII by its code point; `word` in bold and *word* in
// italics. Example: "`-h` or *FILE* \xCE\x97" -> "\\fB\\-h\\fR or \\fIFILE\\fR \\[u0397]".
std::string Roff(std::string_view text) {
    std::string roff;
    bool bold = false;
    bool italic = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (byte == '`' || byte == '*') {
            bool &on = byte == '`' ? bold : italic;
            on = !on;
            roff += on ? (byte == '`' ? "\\fB" : "\\fI") : "\\fR";
        } else if (byte == '-') {
            roff += "\\-";
        } else if (byte == '\\') {
            roff += "\\(rs";
        } else if (byte < 0x80) {
            roff += static_cast<char>(byte);
        } else {
            const std::size_t length = byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : 2;
            unsigned long code = byte & (0x7FU >> length);
            for (std::size_t k = 1; k < length && i + k < text.size(); ++k)
                code = (code << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3FU);
            i += length - 1;
            char hex[16];
            std::snprintf(hex, sizeof hex, "\\[u%04lX]", code);
            roff += hex;
        }
    }
    // A line that begins with a dot or a quote would be a request.
    if (!roff.empty() && (roff[0] == '.' || roff[0] == '\'')) roff.insert(0, "\\&");
    return roff;
}

// A line of the usage in roff: the words of the program, its commands and options in bold,
// what a user puts in their place (FILE, NAME: capitals) in italics, brackets and bars as
// they are. Example: "quorvel-convert encode [--utf16] [FILE]" ->
// "\\fBquorvel\\-convert\\fR \\fBencode\\fR [\\fB\\-\\-utf16\\fR] [\\fIFILE\\fR]".
std::string UsageRoff(std::string_view line) {
    std::string roff;
    std::size_t at = 0;
    while (at < line.size()) {
        const char character = line[at];
        if (character == ' ' || character == '[' || character == ']' || character == '|') {
            roff += character;
            ++at;
            continue;
        }
        const std::size_t end = std::min(line.find_first_of(" []|", at), line.size());
        const std::string_view word = line.substr(at, end - at);
        const bool placeholder = std::all_of(word.begin(), word.end(), [](char letter) {
            return std::isupper(static_cast<unsigned char>(letter)) || letter == '.';
        });
        roff += (placeholder ? "\\fI" : "\\fB") + Roff(word) + "\\fR";
        at = end;
    }
    return roff;
}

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

void Synopsis(std::ostream &page) {
    bool first = true;
    for (const CommandRow &row : kCommands) {
        if (!first) page << ".br\n";
        first = false;
        page << UsageRoff("quorvel-convert " + UsageLine(row)) << '\n';
    }
}

void Paragraph(std::ostream &page, const std::string &label, std::string_view manual) {
    page << ".TP\n" << label << '\n' << Roff(manual) << '\n';
}

void Commands(std::ostream &page) {
    for (const CommandRow &row : kCommands)
        if (row.readsInput && !row.manual.empty())
            Paragraph(page, "\\fB" + Roff(row.name) + "\\fR", row.manual);
}

// The options, then the commands that stand alone (--help, --version), as man pages list them.
void Options(std::ostream &page) {
    for (const OptionRow &option : kOptions) {
        if (option.manual.empty()) continue;
        std::string label = "\\fB" + Roff(option.name) + "\\fR";
        if (!option.argument.empty()) label += " \\fI" + Roff(option.argument) + "\\fR";
        Paragraph(page, label, option.manual);
    }
    for (const CommandRow &row : kCommands) {
        if (row.readsInput || row.manual.empty()) continue;
        std::string label = "\\fB" + Roff(row.name) + "\\fR";
        if (!row.shortName.empty()) label = "\\fB" + Roff(row.shortName) + "\\fR, " + label;
        Paragraph(page, label, row.manual);
    }
}

void ExitStatuses(std::ostream &page) {
    for (const ExitStatus &status : kExitStatuses)
        page << ".TP\n.B " << status.code << '\n' << Sentence(status.meaning) << '\n';
}

} // namespace

int main(int argc, char **argv) {
    if (argc != 3) {
        std::fputs("usage: manual-page TEMPLATE PAGE\n", stderr);
        return 64;
    }
    std::ifstream in(argv[1], std::ios::binary);
    std::stringstream page;
    std::string line;
    int marked = 0;
    while (std::getline(in, line)) {
        const std::pair<std::string_view, void (*)(std::ostream &)> markers[] = {
            {kSynopsisMarker, Synopsis},
            {kCommandsMarker, Commands},
            {kOptionsMarker, Options},
            {kExitMarker, ExitStatuses}};
        bool replaced = false;
        for (const auto &[marker, write] : markers) {
            if (line != marker) continue;
            write(page);
            replaced = true;
            ++marked;
        }
        if (!replaced) page << line << '\n';
    }
    if (!in.eof() || marked != 4) {
        std::fprintf(stderr,
                     "manual-page: %s cannot be read or lacks one of its four marker lines\n",
                     argv[1]);
        return 66;
    }
    std::ofstream out(argv[2], std::ios::binary);
    out << page.str();
    out.close();
    if (!out) {
        std::fprintf(stderr, "manual-page: cannot write %s\n", argv[2]);
        return 74;
    }
    return 0;
}
