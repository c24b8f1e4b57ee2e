// greek-corpus BYTES [--paragraph | --pages]: writes about BYTES bytes of generated Greek prose
// in UTF-8 to standard output, for measuring the converter against other tools; with --pages,
// exactly BYTES bytes of generated web pages in Greek (greek_pages.h).
#include "greek_corpus.h"
#include "greek_pages.h"
#include "utf/utf.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

int main(int argc, char **argv) {
    const bool pages = argc == 3 && std::strcmp(argv[2], "--pages") == 0;
    if (argc < 2 || argc > 3 || (argc == 3 && !pages && std::strcmp(argv[2], "--paragraph") != 0)) {
        std::fputs("usage: greek-corpus BYTES [--paragraph | --pages]\n", stderr);
        return 64;
    }
    const unsigned long long bytes = std::strtoull(argv[1], nullptr, 10);
    if (pages) {
        const std::string page = GreekPages(static_cast<std::size_t>(bytes));
        if (std::fwrite(page.data(), 1, page.size(), stdout) != page.size() ||
            std::fflush(stdout) != 0)
            return 74;
        return 0;
    }
    // Greek letters take two bytes in UTF-8 and spaces one: about 1.85 bytes a unit.
    const std::u16string text = GreekProse(static_cast<std::size_t>(bytes * 100 / 185), argc == 2);
    std::string utf8;
    if (ToUtf8Strict(text, utf8) != kAllConverted) return 70;
    if (std::fwrite(utf8.data(), 1, utf8.size(), stdout) != utf8.size() || std::fflush(stdout) != 0)
        return 74;
    return 0;
}
