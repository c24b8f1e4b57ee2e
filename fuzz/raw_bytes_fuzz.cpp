#include "convert/entities.h"
#include "decoder_reference.h"
#include "utf/utf.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

// The engine's byte loops fed bytes that no check has seen: each must stay inside its text,
// get to its end, and give what a plain model of the same bytes gives.

namespace {

[[noreturn]] void Report(std::string_view bytes, const std::string &what) {
    std::fprintf(stderr, "input [");
    for (const char byte : bytes)
        std::fprintf(stderr, "%02X", static_cast<unsigned>(static_cast<unsigned char>(byte)));
    std::fprintf(stderr, "]\n%s\n", what.c_str());
    std::abort();
}

bool IsMember(char16_t unit) {
    return GreekLetters.find(unit) != std::u16string_view::npos;
}

template <class Text> void AppendReference(Text &text, char16_t unit) {
    const unsigned value = unit;
    for (const char c :
         {'&', '#', static_cast<char>('0' + value / 100), static_cast<char>('0' + value / 10 % 10),
          static_cast<char>('0' + value % 10), ';'})
        text += static_cast<typename Text::value_type>(c);
}

// A member's UTF-8 form is two bytes, a lead and a continuation byte; everything else is a
// byte copied as it is.
std::string ModelEncodeBytes(std::string_view bytes) {
    std::string out;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const auto lead = static_cast<unsigned char>(bytes[i]);
        if (i + 1 < bytes.size() && (lead & 0xE0) == 0xC0) {
            const auto next = static_cast<unsigned char>(bytes[i + 1]);
            const auto unit = static_cast<char16_t>(((lead & 0x1F) << 6) | (next & 0x3F));
            if ((next & 0xC0) == 0x80 && IsMember(unit)) {
                AppendReference(out, unit);
                ++i;
                continue;
            }
        }
        out += bytes[i];
    }
    return out;
}

std::u16string ModelEncodeUnits(std::u16string_view units) {
    std::u16string out;
    for (const char16_t unit : units) {
        if (IsMember(unit))
            AppendReference(out, unit);
        else
            out += unit;
    }
    return out;
}

void CheckEncoders(std::string_view bytes) {
    std::string encoded;
    EncodeEntitiesUtf8(bytes, encoded);
    if (encoded != ModelEncodeBytes(bytes))
        Report(bytes, "EncodeEntitiesUtf8 differs from the model");

    const std::u16string units = FromUtf16LeBytes(bytes);
    if (EncodeEntities(units) != ModelEncodeUnits(units))
        Report(bytes, "EncodeEntities differs from the model on the bytes as UTF-16LE");
}

// The decoder looks only for ASCII, so any bytes decode as the same bytes taken one code
// unit each; only the quoted number text of an error can differ, where the bytes are no UTF-8.
void CheckDecoder(std::string_view bytes) {
    std::u16string widened;
    for (const char byte : bytes)
        widened += static_cast<char16_t>(static_cast<unsigned char>(byte));
    const reference::Outcome expected = reference::DecodeEntities(widened);
    const reference::Outcome actual = reference::DecodeUtf8WithCore(bytes);
    if (actual.kind != expected.kind ||
        (actual.kind == reference::Outcome::Kind::Result && actual.text != expected.text))
        Report(bytes, "DecodeEntitiesUtf8: " + reference::FirstDifference(expected, actual));
}

void CheckUtf8Readers(std::string_view bytes) {
    std::u16string units;
    if (FindInvalidUtf8(bytes) != ToUtf16Strict(bytes, units))
        Report(bytes, "FindInvalidUtf8 and ToUtf16Strict disagree");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char *>(data), size);
    CheckEncoders(bytes);
    CheckDecoder(bytes);
    CheckUtf8Readers(bytes);
    return 0;
}
