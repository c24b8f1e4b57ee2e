// The web page's program: once the page has loaded, it chooses the language from the
// browser's and builds the window; the window's events come back through PageEvent, which the
// page's script calls.
#include "form/languages.h"
#include "web/page.h"
#include "web/web_window.h"

#include <emscripten/emscripten.h>

namespace {
WebWindow *window = nullptr;
} // namespace

int main() {
    // The language is the browser user's, chosen once, before the window makes any element.
    ChooseLanguage(page::PreferredLanguages());
    // The window lives as long as the page: the module goes on running after main returns.
    static WebWindow page;
    window = &page;
    return 0;
}

extern "C" EMSCRIPTEN_KEEPALIVE int PageKey(int element, int code, int down, int state) {
    return window != nullptr && window->OnKey(element, code, down != 0, state) ? 1 : 0;
}

extern "C" EMSCRIPTEN_KEEPALIVE void PageEvent(int element, int code, int button, int detail,
                                               int inside, int pageY) {
    if (window != nullptr) window->OnEvent(element, code, {button, detail, inside != 0, pageY});
}
