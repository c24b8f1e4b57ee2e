// greek-corpus BYTES [--paragraph]: writes about BYTES bytes of generated Greek prose in
// UTF-8 to standard output, for measuring the converter against other tools.
#include "greek_corpus.h"
#include "utf/utf.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

int main(int argc, char **argv) {
    if (argc < 2 || argc > 3 || (argc == 3 && std::strcmp(argv[2], "--paragraph") != 0)) {
        std::fputs("usage: greek-corpus BYTES [--paragraph]\n", stderr);
        return 64;
    }
    const unsigned long long bytes = std::strtoull(argv[1], nullptr, 10);
    // Greek letters take two bytes in UTF-8 and spaces one: about 1.85 bytes a unit.
    const std::u16string text = GreekProse(static_cast<std::size_t>(bytes * 100 / 185), argc == 2);
    std::string utf8;
    if (ToUtf8Strict(text, utf8) != kAllConverted) return 70;
    if (std::fwrite(utf8.data(), 1, utf8.size(), stdout) != utf8.size() || std::fflush(stdout) != 0)
        return 74;
    return 0;
}
