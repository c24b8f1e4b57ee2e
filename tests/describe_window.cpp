// Prints the window's description as JSON for the tests that drive a real window from outside:
//     describe-window [WIDTH HEIGHT OUTPUT DPI]
// for a client area of WIDTH x HEIGHT at DPI with Out_Memo OUTPUT high (by default the
// designed one at 96 dpi). See window_description_json.h.
#include "window_description_json.h"

#include <cstdio>
#include <cstdlib>
#include <string>

int main(int argc, char **argv) {
    Size client = DesignedClientSize;
    int output = DescriptionOf(Control::Out_Memo).place.height;
    int dpi = 96;
    if (argc == 5) {
        client = {std::atoi(argv[1]), std::atoi(argv[2])};
        output = std::atoi(argv[3]);
        dpi = std::atoi(argv[4]);
    } else if (argc != 1) {
        std::fputs("usage: describe-window [WIDTH HEIGHT OUTPUT DPI]\n", stderr);
        return 64;
    }
    std::puts(DescribeWindowJson(client, output, dpi, 0, 0).c_str());
    return 0;
}
