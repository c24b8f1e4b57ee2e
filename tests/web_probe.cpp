// What the web page's tests need to know from the program itself, printed as JSON by a run
// under node; the tests hold the page in the browser to it.
//   describe WIDTH HEIGHT OUTPUT   the window's description for a client area of WIDTH x
//                                  HEIGHT CSS pixels with Out_Memo OUTPUT high: each control's
//                                  id, texts, accessible name and place, the tab order, the
//                                  keys' places and names, the window's sizes and faces
//   textarea-rule                  how the textarea rule holds each of the 65,536 code units
//                                  between two letters, and each pair of the units that a box
//                                  may hold otherwise
//   prose UNITS [paragraph]        generated Greek prose, UNITS code units long, with line
//                                  breaks every few hundred characters or as one paragraph
#include "bench/greek_corpus.h"
#include "convert/utf.h"
#include "form/line_breaks.h"
#include "form/window_description.h"
#include "keyboard/key_rows.h"

#include <emscripten/emscripten.h>

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <sstream>
#include <string>
#include <string_view>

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

std::string Json(std::string_view ascii) {
    return Json(std::u16string(ascii.begin(), ascii.end()));
}

std::string Json(const Place &place) {
    std::ostringstream out;
    out << "[" << place.left << "," << place.top << "," << place.width << "," << place.height
        << "]";
    return out.str();
}

std::string Json(const Face &face) {
    std::ostringstream out;
    out << "{\"family\":" << Json(face.family) << ",\"pixelHeight\":" << face.pixelHeight
        << ",\"bold\":" << (face.bold ? "true" : "false") << "}";
    return out.str();
}

std::string Units(std::u16string_view text) {
    std::string out = "[";
    for (std::size_t i = 0; i < text.size(); ++i)
        out += (i ? "," : "") + std::to_string(static_cast<unsigned>(text[i]));
    return out + "]";
}

std::string Describe(Size client, int outputHeight) {
    constexpr int kDpi = 96;
    const Arrangement arrangement = Arrange(client, outputHeight, kDpi);
    const Place &group = arrangement[Control::GroupBox1];
    const HeightRange range = OutputHeightRange(client.height, kDpi);
    std::ostringstream out;
    out << "{\"caption\":" << Json(WindowCaption)
        << ",\"errorBoxCaption\":" << Json(ErrorBoxCaption()) << ",\"designedClient\":["
        << DesignedClientSize.width << "," << DesignedClientSize.height << "],\"minimumOuter\":["
        << MinimumOuterSize.width << "," << MinimumOuterSize.height
        << "],\"typingOuterWidth\":" << TypingOuterWidth
        << ",\"designedOutputHeight\":" << DescriptionOf(Control::Out_Memo).place.height
        << ",\"outputRange\":[" << range.least << "," << range.most
        << "],\"windowFace\":" << Json(WindowFace) << ",\"keyFace\":" << Json(KeyFace)
        << ",\"controls\":{";
    for (const ControlDescription &control : WindowControls) {
        Place place = arrangement[control.control];
        if (control.inGroup) {
            place.left += group.left;
            place.top += group.top;
        }
        out << (control.control == WindowControls.front().control ? "" : ",") << Json(control.name)
            << ":{\"caption\":" << Json(control.caption) << ",\"hint\":" << Json(control.hint)
            << ",\"accessibleName\":" << Json(AccessibleNameOf(control.control))
            << ",\"accessibleDescription\":" << Json(AccessibleDescriptionOf(control.control))
            << ",\"shown\":" << (control.shownAtStart ? "true" : "false")
            << ",\"client\":" << Json(place) << "}";
    }
    out << "},\"tabOrder\":[";
    for (const Control control : TabOrder)
        out << (control == TabOrder.front() ? "" : ",") << Json(DescriptionOf(control).name);
    out << "],\"keys\":[";
    for (std::size_t index = 0; index < KeyCount; ++index)
        out << (index ? "," : "") << "{\"client\":" << Json(KeyPlaceOf(index))
            << ",\"accessibleName\":" << Json(KeyAccessibleName(index)) << "}";
    out << "],\"keyRowLower\":" << Json(KeyRowLower) << ",\"shiftCaption\":" << Json(ShiftCaption)
        << ",\"backspaceCaption\":" << Json(BackspaceCaption)
        << ",\"spaceCaption\":" << Json(SpaceCaption) << ",\"tonosCaption\":" << Json(TonosCaption)
        << "}";
    return out.str();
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

} // namespace

int main(int argc, char **argv) {
    const std::string command = argc > 1 ? argv[1] : "";
    if (command == "describe" && argc == 5) {
        std::cout << Describe({std::atoi(argv[2]), std::atoi(argv[3])}, std::atoi(argv[4]))
                  << std::endl;
    } else if (command == "textarea-rule" && argc == 2) {
        std::cout << TextAreaRule() << std::endl;
    } else if (command == "prose" && (argc == 3 || argc == 4)) {
        const bool lineBreaks = argc == 3;
        std::cout << Json(GreekProse(std::strtoul(argv[2], nullptr, 10), lineBreaks)) << std::endl;
    } else {
        std::cerr << "usage: web_probe describe WIDTH HEIGHT OUTPUT | textarea-rule | prose UNITS "
                     "[paragraph]\n";
        return 64;
    }
    // Returning would end node at once, and a pipe may not have taken all the output yet;
    // node ends by itself once it has.
    emscripten_exit_with_live_runtime();
}
