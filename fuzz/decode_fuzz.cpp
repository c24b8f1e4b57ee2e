#include "convert/entities.h"
#include "convert/utf.h"
#include "decoder_reference.h"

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

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    const std::u16string input = ToCodeUnits(data, size);
    const reference::Outcome expected = reference::DecodeEntities(input);
    const std::string difference =
        reference::FirstDifference(expected, reference::DecodeWithCore(input));
    if (!difference.empty()) Report(input, "DecodeEntities: " + difference);
    // The UTF-8 form, on the same text whenever it has one.
    if (std::string utf8; ToUtf8Strict(input, utf8) == kAllConverted) {
        const std::string utf8Difference =
            reference::FirstDifference(expected, reference::DecodeUtf8WithCore(utf8));
        if (!utf8Difference.empty()) Report(input, "DecodeEntitiesUtf8: " + utf8Difference);
    }
    return 0;
}
