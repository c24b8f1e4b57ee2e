// Prints the window's description as JSON for the tests that drive a real window from outside:
//     describe-window [--language TAG] [WIDTH HEIGHT OUTPUT DPI]
// for a client area of WIDTH x HEIGHT at DPI with Out_Memo OUTPUT high (by default the
// designed one at 96 dpi), its texts in the language that a system preferring TAG ("el",
// "en_US.UTF-8", "C") gets (by default the window's own). See window_description_json.h.
#include "window_description_json.h"

#include "form/languages.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

int main(int argc, char **argv) {
    int first = 1;
    if (argc >= 3 && std::string_view(argv[1]) == "--language") {
        const std::string preferred[] = {argv[2]};
        ChooseLanguage(preferred);
        first = 3;
    }
    Size client = DesignedClientSize;
    int output = DescriptionOf(Control::Out_Memo).place.height;
    int dpi = 96;
    if (argc - first == 4) {
        client = {std::atoi(argv[first]), std::atoi(argv[first + 1])};
        output = std::atoi(argv[first + 2]);
        dpi = std::atoi(argv[first + 3]);
    } else if (argc != first) {
        std::fputs("usage: describe-window [--language TAG] [WIDTH HEIGHT OUTPUT DPI]\n", stderr);
        return 64;
    }
    std::puts(DescribeWindowJson(client, output, dpi, 0, 0).c_str());
    return 0;
}
