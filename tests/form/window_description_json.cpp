/*
 * Builds two JSON descriptions of the window as single strings, without a JSON library: one for a
 * real window at a given dpi, one for the narrow layout in CSS pixels. Both ask the window
 * description for an arrangement, then walk the control table and the key indexes, streaming
 * commas and brackets by hand. The overloaded Json helpers turn texts, places, faces and sizes
 * into fragments, and wide text is escaped through JsonString. No state is kept between calls.
 */
#include "window_description_json.h"

#include "keyboard/key_rows.h"

#include <algorithm>
#include <cstdio>
#include <sstream>

std::string JsonString(std::u16string_view text) {
    std::string out = "\"";
    for (const char16_t unit : text) {
        if (unit >= 0x20 && unit < 0x7F && unit != u'"' && unit != u'\\') {
            out += static_cast<char>(unit);
        } else {
            // Backslash, u, four hex digits and the terminator take seven bytes; a 16-bit unit
            // never needs a fifth digit.
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", static_cast<unsigned>(unit));
            out += escaped;
        }
    }
    return out + "\"";
}

namespace {

std::string Json(std::u16string_view text) {
    return JsonString(text);
}

// The order is left, top, width, height, so a reader must index the array by position.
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

std::string Json(Size size) {
    std::ostringstream out;
    out << "[" << size.width << "," << size.height << "]";
    return out.str();
}

} // namespace

// The output height goes to Arrange as given, while the permitted range is reported beside it as
// outputRange.
std::string DescribeWindowJson(Size client, int outputHeight, int dpi, int firstControlId,
                               int firstKeyId) {
    // For lengths still in 96 dpi units, such as 404, which becomes 606 at 144 dpi. Places taken
    // from the arrangement are already in pixels and must not be scaled again.
    const auto scaled = [dpi](int length) { return ScaleLength(length, dpi); };
    const Arrangement arrangement = Arrange(client, outputHeight, dpi);
    const HeightRange range = OutputHeightRange(client.height, dpi);
    std::ostringstream out;
    out << "{\"ok\":true,\"caption\":" << Json(WindowCaption)
        << ",\"errorBoxCaption\":" << Json(ErrorBoxCaption())
        << ",\"language\":" << Json(WindowLanguage()) << ",\"htmlSample\":" << Json(HtmlSample())
        << ",\"waits\":{\"tonos\":" << Json(WaitAnnouncement(DeadKeyWait::Tonos, true))
        << ",\"dialytika\":" << Json(WaitAnnouncement(DeadKeyWait::Dialytika, true))
        << ",\"tonosOff\":" << Json(WaitAnnouncement(DeadKeyWait::Tonos, false))
        << ",\"dialytikaOff\":" << Json(WaitAnnouncement(DeadKeyWait::Dialytika, false)) << "}"
        << ",\"designedClient\":"
        << Json(Size{scaled(DesignedClientSize.width), scaled(DesignedClientSize.height)})
        << ",\"minimumOuter\":"
        << Json(Size{scaled(MinimumOuterSize.width), scaled(MinimumOuterSize.height)})
        << ",\"typingOuterWidth\":" << scaled(TypingOuterWidth)
        << ",\"designedOutputHeight\":" << scaled(DescriptionOf(Control::Out_Memo).place.height)
        << ",\"outputRange\":[" << range.least << "," << range.most << "]"
        << ",\"windowFace\":" << Json(WindowFace) << ",\"keyFace\":" << Json(KeyFace)
        << ",\"firstKeyId\":" << firstKeyId << ",\"controls\":{";
    const Place &group = arrangement[Control::GroupBox1];
    for (const ControlDescription &control : WindowControls) {
        // A copy, since a grouped control's place is relative to the group and is shifted here to
        // client coordinates. At the designed size RadioButton2 goes from 130,15 to 138,25 with
        // the group at 8,10.
        Place place = arrangement[control.control];
        if (control.inGroup) {
            place.left += group.left;
            place.top += group.top;
        }
        // The id follows the enum value, not the position in the table. The name is written
        // without escaping, so it must hold no quote or backslash.
        out << (control.control == WindowControls.front().control ? "" : ",") << "\""
            << control.name << "\":{\"id\":" << firstControlId + static_cast<int>(control.control)
            << ",\"caption\":" << Json(CaptionOf(control.control))
            << ",\"hint\":" << Json(HintOf(control.control))
            << ",\"accessibleName\":" << Json(AccessibleNameOf(control.control))
            << ",\"accessibleDescription\":" << Json(AccessibleDescriptionOf(control.control))
            << ",\"shown\":" << (control.shownAtStart ? "true" : "false")
            << ",\"client\":" << Json(place) << "}";
    }
    out << "},\"tabOrder\":[";
    for (std::size_t index = 0; index < TabOrder.size(); ++index)
        out << (index ? "," : "") << "\"" << DescriptionOf(TabOrder[index]).name << "\"";
    out << "],\"keys\":[";
    for (std::size_t index = 0; index < KeyCount; ++index) {
        // Key places are designed lengths, hence the scaling below: at 144 dpi the space key's
        // 370,40,23,22 becomes 555,60,35,33.
        const Place place = KeyPlaceOf(index);
        // The bound keeps role keys from indexing the letter row; their captions are set by the
        // tests that follow.
        std::u16string_view caption = index < LetterKeyCount ? KeyRowLower.substr(index, 1) : u"";
        if (index == SpaceKey) caption = SpaceCaption;
        if (index == TonosKey) caption = TonosCaption;
        if (index == ShiftKey) caption = ShiftCaption;
        if (index == BackspaceKey) caption = BackspaceCaption;
        out << (index ? "," : "") << "{\"client\":"
            << Json(Place{scaled(place.left), scaled(place.top), scaled(place.width),
                          scaled(place.height)})
            << ",\"caption\":" << Json(caption)
            << ",\"accessibleName\":" << Json(KeyAccessibleName(index))
            << ",\"description\":" << Json(KeyAccessibleDescription(index, caption))
            << ",\"upperDescription\":"
            << Json(KeyAccessibleDescription(
                   index, index < LetterKeyCount ? KeyRowUpper.substr(index, 1) : caption))
            << ",\"toggle\":" << (KeyIsToggle(index) ? "true" : "false") << "}";
    }
    out << "]}";
    return out.str();
}

std::string DescribeNarrowJson(Size client, int outputHeight) {
    const Size taken{client.width, std::max(client.height, NarrowLeastClientHeight(client.width))};
    // Clamped against the raised height, not the caller's: at 360 by 80 the client becomes 288
    // high and an output of 89 stays, where 80 would cut it to 50. The dpi is 96 because CSS
    // pixels are unscaled.
    const int output = ClampOutputHeight(outputHeight, taken.height, 96);
    const NarrowArrangement narrow = ArrangeNarrow(taken, output);
    const Place &group = narrow.controls[Control::GroupBox1];
    std::ostringstream out;
    // Only a flag: the narrow arrangement is written even when the width is not below the least.
    out << "{\"narrow\":" << (IsNarrow(client.width) ? "true" : "false")
        << ",\"client\":" << Json(taken) << ",\"windowFace\":" << Json(NarrowWindowFace)
        << ",\"targetSize\":" << NarrowTargetSize << ",\"controls\":{";
    for (const ControlDescription &control : WindowControls) {
        Place place = narrow.controls[control.control];
        if (control.inGroup) {
            place.left += group.left;
            place.top += group.top;
        }
        out << (control.control == WindowControls.front().control ? "" : ",") << "\""
            << control.name << "\":{\"client\":" << Json(place) << "}";
    }
    out << "},\"keys\":[";
    for (std::size_t index = 0; index < KeyCount; ++index)
        out << (index ? "," : "") << "{\"client\":" << Json(narrow.keys[index]) << "}";
    out << "]}";
    return out.str();
}
