#include "html/page_rewriters.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// The page's rewriters on any bytes, whole and in pieces: however a page is cut, each gives the
// same bytes, the same notice, and the encoder the same error at the same place. The first two
// bytes choose the cuts: a first piece's length and the length of the pieces after it.

namespace {

[[noreturn]] void Report(std::string_view bytes, const std::string &what) {
    std::fprintf(stderr, "input [");
    for (const char byte : bytes)
        std::fprintf(stderr, "%02X", static_cast<unsigned>(static_cast<unsigned char>(byte)));
    std::fprintf(stderr, "]\n%s\n", what.c_str());
    std::abort();
}

struct Outcome {
    std::string bytes;
    std::string notice;
    std::string error;

    bool operator==(const Outcome &) const = default;
};

template <class Make>
Outcome Rewrite(const Make &make, std::string_view page, std::size_t first, std::size_t then) {
    Outcome outcome;
    const std::unique_ptr<PageRewriter> rewriter =
        make([&outcome](std::string_view bytes) { outcome.bytes += bytes; });
    try {
        std::size_t at = 0;
        for (std::size_t piece = first; at < page.size(); piece = then) {
            const std::size_t size = std::min(piece, page.size() - at);
            rewriter->Write(page.substr(at, size));
            at += size;
        }
        rewriter->Finish();
    } catch (const InvalidPageBytes &error) {
        const PagePlace &place = error.Place();
        outcome.error = std::to_string(place.offset) + " " + std::to_string(place.line) + ":" +
                        std::to_string(place.column);
        // What was handed on before the error is to be thrown away, and what was noticed.
        outcome.bytes.clear();
        return outcome;
    }
    if (const auto &notice = rewriter->Notice())
        outcome.notice = std::to_string(notice->place.line) + ":" +
                         std::to_string(notice->place.column) + " " + std::string(notice->reason);
    return outcome;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    if (size < 2) return 0;
    const std::size_t first = 1U + data[0];
    const std::size_t then = 1U + data[1] % 17U;
    const std::string_view page(reinterpret_cast<const char *>(data) + 2, size - 2);
    static const GreekLettersSelection selection;
    const auto encoder = [](PageBytesTaker take) {
        return std::make_unique<PageEncoder<Utf8PageCharset>>(Utf8PageCharset(), selection,
                                                              std::move(take));
    };
    const auto decoder = [](PageBytesTaker take) {
        return std::make_unique<PageDecoder<Utf8PageCharset>>(Utf8PageCharset(), std::move(take));
    };
    const Outcome encodedWhole = Rewrite(encoder, page, page.size() + 1, 1);
    if (Rewrite(encoder, page, first, then) != encodedWhole)
        Report(page, "encode differs when cut");
    const Outcome decodedWhole = Rewrite(decoder, page, page.size() + 1, 1);
    if (Rewrite(decoder, page, first, then) != decodedWhole)
        Report(page, "decode differs when cut");
    if (!decodedWhole.error.empty()) Report(page, "decode failed");
    // A page without numeric references of its own decodes from its encoding to itself.
    if (encodedWhole.error.empty() && encodedWhole.notice.empty() &&
        page.find("&#") == std::string_view::npos &&
        Rewrite(decoder, encodedWhole.bytes, encodedWhole.bytes.size() + 1, 1).bytes != page)
        Report(page, "decode of encode differs");
    return 0;
}
