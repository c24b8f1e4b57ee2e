// Writes the window's part of the catalogues' template to standard output: every text that
// a catalogue translates, with where the window shows it as its message context.
#include "form/window_description.h"
#include "utf/utf.h"

#include <iostream>
#include <string>
#include <string_view>

namespace {

// A PO string: quoted, its quotes, backslashes and line breaks escaped.
std::string Quoted(std::string_view text) {
    std::string out = "\"";
    for (const char c : text) {
        if (c == '"' || c == '\\') out += '\\';
        if (c == '\n') {
            out += "\\n";
            continue;
        }
        out += c;
    }
    return out + '"';
}

} // namespace

int main() {
    std::cout << "# The texts of Quorvel's window and package, for translators.\n"
                 "# A new language: copy this file to po/LANGUAGE.po, translate, add LANGUAGE "
                 "to po/LINGUAS.\n"
                 "msgid \"\"\n"
                 "msgstr \"\"\n"
                 "\"Project-Id-Version: Quorvel\\n\"\n"
                 "\"Language: \\n\"\n"
                 "\"MIME-Version: 1.0\\n\"\n"
                 "\"Content-Type: text/plain; charset=UTF-8\\n\"\n"
                 "\"Content-Transfer-Encoding: 8bit\\n\"\n";
    for (const TranslatableText &text : TranslatableTexts()) {
        std::cout << '\n';
        if (!text.note.empty()) std::cout << "#. " << text.note << '\n';
        std::cout << "msgctxt " << Quoted(text.context) << '\n'
                  << "msgid " << Quoted(ToUtf8Lossy(text.source)) << '\n'
                  << "msgstr \"\"\n";
    }
    return 0;
}
