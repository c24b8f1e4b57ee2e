#include "cli/block_sizes.h"
#include "cli/conversions.h"
#include "cli/output.h"
#include "cli/relay.h"
#include "convert/entities.h"
#include "convert/utf.h"

#include <algorithm>
#include <string>

namespace {

bool IsContinuation(char byte) {
    return (static_cast<unsigned char>(byte) & 0xC0) == 0x80;
}

} // namespace

// Encoding cannot fail once the input has passed its check, so each block's result goes out
// as soon as it is made: this thread and a helper encode blocks at once, each into a reused
// room of its own, and this one writes them in order, so that encoding and the system's
// copying share the time. A UTF-8 block never starts at a continuation byte, so no member's
// two bytes are parted; a UTF-16LE block has an even size.
void EncodeToOutput(std::string_view bytes, bool utf16) {
    static_assert(kEncodeBlockBytes % 2 == 0 && kEncodeBlockBytes > 1);
    const auto start = [bytes, utf16](std::size_t number) {
        std::size_t at = std::min(bytes.size(), number * kEncodeBlockBytes);
        while (!utf16 && at < bytes.size() && IsContinuation(bytes[at]))
            --at;
        return at;
    };
    const auto encode = [bytes, utf16, &start](std::size_t number, char *room) {
        const std::string_view block =
            bytes.substr(start(number), start(number + 1) - start(number));
        if (!utf16) return static_cast<std::size_t>(EncodeEntitiesUtf8(block, room) - room);
        const std::u16string encoded = EncodeEntities(FromUtf16LeBytes(block));
        for (std::size_t i = 0; i < encoded.size(); ++i) {
            room[2 * i] = static_cast<char>(encoded[i] & 0xFF);
            room[2 * i + 1] = static_cast<char>(encoded[i] >> 8);
        }
        return 2 * encoded.size();
    };
    // A UTF-16 unit becomes at most six, each two bytes.
    SharedBlocks blocks((bytes.size() + kEncodeBlockBytes - 1) / kEncodeBlockBytes, kRelaySlots,
                        utf16 ? 6 * kEncodeBlockBytes : EncodedUtf8Room(kEncodeBlockBytes));
    Helper helper([&blocks, &encode] { blocks.Help(encode); });
    blocks.TakeInOrder(encode, [](std::string_view block) { Write(block); });
    helper.Rethrow();
    Finish(!bytes.empty());
}
