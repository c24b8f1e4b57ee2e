// What the web page's tests need to know from the program itself, printed as JSON by a run
// under node; the tests hold the page in the browser to it.
//   describe WIDTH HEIGHT OUTPUT   the window's description for a client area of WIDTH x
//                                  HEIGHT CSS pixels with Out_Memo OUTPUT high: each control's
//                                  name, texts, accessible name and place, the tab order, the
//                                  keys' places and names, the window's sizes and faces
//   narrow WIDTH HEIGHT OUTPUT     what the description says below the least width for a client
//                                  area of WIDTH x HEIGHT CSS pixels (see DescribeNarrowJson)
//   texts LANGUAGES                the texts the page shows once it has chosen its language
//                                  from LANGUAGES (a browser's navigator.languages joined by
//                                  commas): the chosen catalogue's tag, the window's language
//                                  and the document's title, then each text with its language
//                                  tag as [text, tag]: each control's caption, hint, accessible
//                                  name and description, each key's accessible name, the error
//                                  box's caption and button, and the sample of HTML -> Greek
//   textarea-rule                  how the textarea rule holds each of the 65,536 code units
//                                  between two letters, and each pair of the units that a box
//                                  may hold otherwise
//   prose UNITS [paragraph]        generated Greek prose, UNITS code units long, with line
//                                  breaks every few hundred characters or as one paragraph
#include "window_description_json.h"

#include "form/languages.h"
#include "form/line_breaks.h"
#include "greek_corpus.h"
#include "utf/utf.h"

#include <emscripten/emscripten.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

namespace {

// A JSON string in UTF-8. The description's texts are all well-formed; texts that may hold
// lone surrogates go out as lists of code units (Units).
std::string Json(std::u16string_view text) {
    std::string utf8;
    if (ToUtf8Strict(text, utf8) != kAllConverted) std::abort();
    std::string out = "\"";
    for (const char byte : utf8) {
        if (static_cast<unsigned char>(byte) < 0x20) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", static_cast<unsigned>(byte));
            out += escaped;
            continue;
        }
        if (byte == '"' || byte == '\\') out += '\\';
        out += byte;
    }
    return out + "\"";
}

std::string Units(std::u16string_view text) {
    std::string out = "[";
    for (std::size_t i = 0; i < text.size(); ++i)
        out += (i ? "," : "") + std::to_string(static_cast<unsigned>(text[i]));
    return out + "]";
}

// Each text as [given, held] in code units: the 65,536 units between two letters, then every
// pair of the units that some box holds otherwise, each between two letters.
std::string TextAreaRule() {
    std::string out = "[";
    const auto row = [&out](std::u16string_view text) {
        std::u16string held;
        const bool changed = HeldAsTextArea(text, held);
        out +=
            (out.size() > 1 ? ",[" : "[") + Units(text) + "," + Units(changed ? held : text) + "]";
    };
    for (unsigned unit = 0; unit <= 0xFFFF; ++unit)
        row(std::u16string{u'a', static_cast<char16_t>(unit), u'b'});
    const char16_t units[] = {u'\r',     u'\n',  u'\u2028', u'\u2029', u'\uFDD0',
                              u'\uFEFF', 0xD800, 0xDC00,    0,         u'x'};
    for (const char16_t first : units)
        for (const char16_t second : units)
            row(std::u16string{u'a', first, second, u'b'});
    return out + "]";
}

// A shown text and its language, as [text, tag].
std::string Shown(std::u16string_view text, std::u16string_view language) {
    return "[" + JsonString(text) + "," + JsonString(language) + "]";
}

std::string ShownTexts(std::string_view languages) {
    std::vector<std::string> preferred;
    for (std::size_t start = 0; start <= languages.size();) {
        const std::size_t end = std::min(languages.find(',', start), languages.size());
        preferred.emplace_back(languages.substr(start, end - start));
        start = end + 1;
    }
    const std::string_view chosen = ChooseLanguage(preferred);
    std::string out = "{\"chosen\":\"" + std::string(chosen) +
                      "\",\"window\":" + JsonString(WindowLanguage()) +
                      ",\"title\":" + JsonString(WindowCaption) + ",\"controls\":{";
    for (const ControlDescription &control : WindowControls) {
        out += (control.control == WindowControls.front().control ? "\"" : ",\"") +
               std::string(control.name) + "\":{\"caption\":" +
               Shown(CaptionOf(control.control), LanguageOf(control.control, TextField::Caption)) +
               ",\"hint\":" +
               Shown(HintOf(control.control), LanguageOf(control.control, TextField::Hint)) +
               ",\"accessibleName\":" +
               Shown(AccessibleNameOf(control.control),
                     LanguageOf(control.control, TextField::AccessibleName)) +
               ",\"accessibleDescription\":" +
               Shown(AccessibleDescriptionOf(control.control),
                     LanguageOf(control.control, TextField::AccessibleDescription)) +
               "}";
    }
    out += "},\"keys\":[";
    for (std::size_t index = 0; index < KeyCount; ++index)
        out +=
            (index ? "," : "") + Shown(KeyAccessibleName(index), KeyAccessibleNameLanguage(index));
    // Each key's description for the lower and the upper row, and what the waits are told.
    for (const auto &[field, row] : {std::pair{"keyDescriptions", KeyRowLower},
                                     std::pair{"upperKeyDescriptions", KeyRowUpper}}) {
        out += "],\"" + std::string(field) + "\":[";
        for (std::size_t index = 0; index < KeyCount; ++index) {
            const std::u16string_view caption =
                index < LetterKeyCount ? row.substr(index, 1) : std::u16string_view(TonosCaption);
            out += (index ? "," : "") + Shown(KeyAccessibleDescription(index, caption),
                                              KeyAccessibleDescriptionLanguage(index));
        }
    }
    out += "],\"waits\":{\"tonos\":" +
           Shown(WaitAnnouncement(DeadKeyWait::Tonos, true), WaitAnnouncementLanguage()) +
           ",\"dialytika\":" +
           Shown(WaitAnnouncement(DeadKeyWait::Dialytika, true), WaitAnnouncementLanguage()) +
           ",\"tonosOff\":" +
           Shown(WaitAnnouncement(DeadKeyWait::Tonos, false), WaitAnnouncementLanguage()) +
           ",\"dialytikaOff\":" +
           Shown(WaitAnnouncement(DeadKeyWait::Dialytika, false), WaitAnnouncementLanguage()) + "}";
    return out + ",\"errorBoxCaption\":" + Shown(ErrorBoxCaption(), WindowCaptionLanguage) +
           ",\"errorBoxButton\":" + Shown(ErrorBoxButton(), ErrorBoxButtonLanguage()) +
           ",\"htmlSample\":" + Shown(HtmlSample(), HtmlSampleLanguage()) + "}";
}

} // namespace

int main(int argc, char **argv) {
    const std::string command = argc > 1 ? argv[1] : "";
    if (command == "describe" && argc == 5) {
        // The page has no control identifiers: its elements are found by name.
        std::cout << DescribeWindowJson({std::atoi(argv[2]), std::atoi(argv[3])},
                                        std::atoi(argv[4]), 96, 0, 0)
                  << std::endl;
    } else if (command == "narrow" && argc == 5) {
        std::cout << DescribeNarrowJson({std::atoi(argv[2]), std::atoi(argv[3])},
                                        std::atoi(argv[4]))
                  << std::endl;
    } else if (command == "texts" && argc == 3) {
        std::cout << ShownTexts(argv[2]) << std::endl;
    } else if (command == "textarea-rule" && argc == 2) {
        std::cout << TextAreaRule() << std::endl;
    } else if (command == "prose" && (argc == 3 || argc == 4)) {
        const bool lineBreaks = argc == 3;
        std::cout << Json(GreekProse(std::strtoul(argv[2], nullptr, 10), lineBreaks)) << std::endl;
    } else {
        std::cerr << "usage: web_probe describe WIDTH HEIGHT OUTPUT | narrow WIDTH HEIGHT OUTPUT | "
                     "texts LANGUAGES | textarea-rule | prose UNITS [paragraph]\n";
        return 64;
    }
    // Returning would end node at once, and a pipe may not have taken all the output yet;
    // node ends by itself once it has.
    emscripten_exit_with_live_runtime();
}
