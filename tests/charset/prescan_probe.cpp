// Tells what the prescan finds in each of many pages, for tests in other languages: reads
// pages from standard input, each as its length in decimal, a line feed and its bytes, and
// writes one line for each: the encoding's name, or "-" where the page declares none.
// Example: "20\n<meta charset=greek>" -> "ISO-8859-7\n".
#include "charset/encoding.h"
#include "charset/prescan.h"

#include <cstddef>
#include <iostream>
#include <iterator>
#include <string>

int main() {
    std::ios::sync_with_stdio(false);
    const std::string input(std::istreambuf_iterator<char>(std::cin), {});
    std::size_t at = 0;
    while (at < input.size()) {
        const std::size_t newline = input.find('\n', at);
        if (newline == std::string::npos) return 2;
        const std::size_t length = std::stoul(input.substr(at, newline - at));
        if (input.size() - (newline + 1) < length) return 2;
        const PrescanResult result = PrescanForEncoding({input.data() + newline + 1, length});
        std::cout << (result.declared ? EncodingName(result.declared->encoding) : "-") << '\n';
        at = newline + 1 + length;
    }
    return 0;
}
