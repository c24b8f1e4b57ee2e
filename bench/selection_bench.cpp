// The wider selections (--all-greek, --ascii) over UTF-8, into a reused room as the converter
// writes its blocks, beside the window's selection by the same function (EncodeEntitiesUtf8):
// Greek prose with the dialytika letters, polytonic words, accents as combining marks, Latin
// and an emoji mixed in, and a page's mostly-ASCII markup around it.
#include "convert/entities.h"
#include "convert/selection.h"
#include "greek_corpus.h"
#include "utf/utf.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// About `bytes` of UTF-8: where `prosePercent` is 100 all prose, else that share of prose
// pieces among pieces of markup.
std::string MixedText(std::size_t bytes, int prosePercent) {
    const std::u16string prose16 = GreekProse(4096) + u" Προϊόντα ΜΑΪΟΣ ἀρχὴ α\u0301 café 😀 ";
    std::string prose;
    if (ToUtf8Strict(prose16, prose) != kAllConverted) throw std::logic_error("prose");
    const std::string markup = "<div class=\"product-card\"><a href=\"/el/products/1\">";
    std::string text;
    std::uint32_t draw = 12345;
    std::size_t at = 0;
    while (text.size() < bytes) {
        draw = draw * 1103515245U + 12345U;
        if (static_cast<int>((draw >> 8) % 100) < prosePercent) {
            // A word-sized piece of prose, cut at a character.
            std::size_t end = std::min(prose.size(), at + 40);
            while (end < prose.size() && IsUtf8Continuation(prose[end]))
                ++end;
            text.append(prose, at, end - at);
            at = end == prose.size() ? 0 : end;
        } else {
            text += markup;
        }
    }
    return text;
}

void BM_EncodeSelectedUtf8(benchmark::State &state) {
    const auto selection = static_cast<ReferenceSelection>(state.range(0));
    const std::string text =
        MixedText(static_cast<std::size_t>(state.range(1)), static_cast<int>(state.range(2)));
    std::vector<char> room(SelectedUtf8Room(text.size()));
    // Checked once, outside the timed loop, against the result into a string.
    std::string once;
    EncodeSelectedUtf8(selection, text, once);
    if (std::string_view(room.data(), EncodeSelectedUtf8(selection, text, room.data())) != once)
        throw std::logic_error("the room and the string differ");
    for (auto _ : state) {
        char *end = EncodeSelectedUtf8(selection, text, room.data());
        benchmark::DoNotOptimize(end);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(text.size()));
    state.counters["prose_%"] = static_cast<double>(state.range(2));
    state.counters["out/in"] = static_cast<double>(once.size()) / static_cast<double>(text.size());
}

// Selections 0 (the window's 64), 1 (--all-greek), 2 (--ascii); 64 KiB, the converter's block,
// and 16 MiB; prose among markup none, some and all.
BENCHMARK(BM_EncodeSelectedUtf8)
    ->ArgsProduct({{static_cast<int>(ReferenceSelection::GreekLettersOnly),
                    static_cast<int>(ReferenceSelection::AllGreek),
                    static_cast<int>(ReferenceSelection::NonAscii)},
                   {64 << 10, 16 << 20},
                   {0, 60, 100}})
    ->ArgNames({"selection", "bytes", "prose"})
    ->Unit(benchmark::kMicrosecond);

} // namespace
