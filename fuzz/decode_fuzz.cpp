#include "convert/entities.h"
#include "decoder_reference.h"
#include "utf/utf.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

// Bytes become code units one to one, so the kept corpus is plain text; the byte 0xFF takes
// the next two bytes as one code unit (low byte first), so any unit can still be reached.
std::u16string ToCodeUnits(const std::uint8_t *data, std::size_t size) {
    std::u16string units;
    for (std::size_t i = 0; i < size; ++i) {
        if (data[i] == 0xFF && i + 2 < size) {
            units += static_cast<char16_t>(data[i + 1] | data[i + 2] << 8);
            i += 2;
        } else {
            units += static_cast<char16_t>(data[i]);
        }
    }
    return units;
}

[[noreturn]] void Report(const std::u16string &input, const std::string &what) {
    std::fprintf(stderr, "input [%s]\n%s\n", reference::Hex(input).c_str(), what.c_str());
    std::abort();
}

// The form that tells a bad number as data, held to the same outcome: the whole message when
// the number text is kept whole, else the text's two ends.
std::string DataFormDifference(const std::u16string &input, const reference::Outcome &expected) {
    BadNumber bad;
    std::u16string joined;
    const DecodeEnd end = DecodeEntities(
        input, [&joined](std::u16string_view piece) { joined += piece; }, bad);
    using Kind = reference::Outcome::Kind;
    if (expected.kind == Kind::NoResult) return end == DecodeEnd::NoResult ? "" : "not no result";
    if (expected.kind == Kind::Result) {
        if (end == DecodeEnd::NoResult || end == DecodeEnd::BadNumber) return "no result";
        return reference::FirstDifference(expected, {Kind::Result, joined});
    }
    if (end != DecodeEnd::BadNumber) return "no bad number";
    if (!bad.cut)
        return reference::FirstDifference(expected, {Kind::Error, NotAnIntegerMessage(bad.start)});
    const std::u16string_view message = expected.text;
    const std::size_t around = NotAnIntegerMessage(u"").size();
    if (message.size() < around + bad.start.size() + bad.end.size())
        return "ends longer than the text";
    const std::u16string_view number = message.substr(2, message.size() - around);
    if (number.substr(0, bad.start.size()) != bad.start) return "start differs";
    if (number.substr(number.size() - bad.end.size()) != bad.end) return "end differs";
    return "";
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    const std::u16string input = ToCodeUnits(data, size);
    const reference::Outcome expected = reference::DecodeEntities(input);
    const std::string difference =
        reference::FirstDifference(expected, reference::DecodeWithCore(input));
    if (!difference.empty()) Report(input, "DecodeEntities: " + difference);
    const std::string dataDifference = DataFormDifference(input, expected);
    if (!dataDifference.empty())
        Report(input, "DecodeEntities telling bad numbers: " + dataDifference);
    // The UTF-8 form, on the same text whenever it has one.
    if (std::string utf8; ToUtf8Strict(input, utf8) == kAllConverted) {
        const std::string utf8Difference =
            reference::FirstDifference(expected, reference::DecodeUtf8WithCore(utf8));
        if (!utf8Difference.empty()) Report(input, "DecodeEntitiesUtf8: " + utf8Difference);
    }
    return 0;
}
