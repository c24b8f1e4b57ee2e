#include "convert/entities.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <stdexcept>
#include <string>

namespace {

// Text of the given length in code units where about `greekPercent` of the characters are
// members of GreekLetters and the rest are Latin letters, spaces and line breaks.
std::u16string MakeText(std::size_t length, int greekPercent) {
    constexpr std::u16string_view latin = u"Lorem ipsum dolor sit amet,\r\n";
    std::u16string text;
    text.reserve(length);
    std::uint32_t state = 12345;
    for (std::size_t i = 0; i < length; ++i) {
        state = state * 1103515245U + 12345U;
        const std::uint32_t draw = state >> 8;
        if (static_cast<int>(draw % 100) < greekPercent)
            text += GreekLetters[(draw / 100) % GreekLetters.size()];
        else
            text += latin[(draw / 100) % latin.size()];
    }
    return text;
}

void BM_EncodeEntities(benchmark::State &state) {
    const std::u16string text =
        MakeText(static_cast<std::size_t>(state.range(0)) / sizeof(char16_t),
                 static_cast<int>(state.range(1)));
    // Checked once, outside the timed loop: every member widened by five units.
    const std::u16string once = EncodeEntities(text);
    std::size_t members = 0;
    for (const char16_t unit : text)
        members += GreekLetters.find(unit) != std::u16string_view::npos;
    if (once.size() != text.size() + 5 * members) throw std::logic_error("wrong encoding");

    for (auto _ : state) {
        std::u16string encoded = EncodeEntities(text);
        benchmark::DoNotOptimize(encoded.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(text.size() * sizeof(char16_t)));
    state.counters["greek_%"] = static_cast<double>(state.range(1));
}

// Input bytes from 1 KiB to 16 MiB; Greek density none, some (a Greek page's markup and
// spaces), all.
BENCHMARK(BM_EncodeEntities)
    ->ArgsProduct({benchmark::CreateRange(1 << 10, 16 << 20, 8), {0, 60, 100}})
    ->Unit(benchmark::kMicrosecond);

// Filling a new text as long as the encoded one, from the same input bytes: the least that
// any encoder returning a fresh text does, so the ceiling that memory sets for the one above.
void BM_FillEncodedLength(benchmark::State &state) {
    const std::u16string text =
        MakeText(static_cast<std::size_t>(state.range(0)) / sizeof(char16_t),
                 static_cast<int>(state.range(1)));
    const std::size_t length = EncodeEntities(text).size();
    for (auto _ : state) {
        std::u16string filled(length, u'x');
        benchmark::DoNotOptimize(filled.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(text.size() * sizeof(char16_t)));
    state.counters["greek_%"] = static_cast<double>(state.range(1));
}
BENCHMARK(BM_FillEncodedLength)
    ->ArgsProduct({benchmark::CreateRange(1 << 10, 16 << 20, 8), {0, 60, 100}})
    ->Unit(benchmark::kMicrosecond);

} // namespace
