#include "utf/utf.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <stdexcept>
#include <string>

namespace {

// UTF-8 text of about `bytes` bytes where about `greekPercent` of the characters are Greek
// letters (two bytes each) and the rest Latin letters, spaces and line breaks.
std::string MakeUtf8(std::size_t bytes, int greekPercent) {
    constexpr std::string_view latin = "Lorem ipsum dolor sit amet,\r\n";
    constexpr std::string_view greek = "αβγδεζηθικλμνξοπρστυφχψωΑΒΓΔΕΖΗΘ";
    std::string text;
    text.reserve(bytes + 2);
    std::uint32_t state = 12345;
    while (text.size() < bytes) {
        state = state * 1103515245U + 12345U;
        const std::uint32_t draw = state >> 8;
        if (static_cast<int>(draw % 100) < greekPercent)
            text += greek.substr((draw / 100) % (greek.size() / 2) * 2, 2);
        else
            text += latin[(draw / 100) % latin.size()];
    }
    return text;
}

void BM_ToUtf16Strict(benchmark::State &state) {
    const std::string bytes =
        MakeUtf8(static_cast<std::size_t>(state.range(0)), static_cast<int>(state.range(1)));
    std::u16string text;
    if (ToUtf16Strict(bytes, text) != kAllConverted) throw std::logic_error("invalid input");
    for (auto _ : state) {
        benchmark::DoNotOptimize(ToUtf16Strict(bytes, text));
        benchmark::DoNotOptimize(text.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(bytes.size()));
    state.counters["greek_%"] = static_cast<double>(state.range(1));
}

void BM_ToUtf8Strict(benchmark::State &state) {
    const std::string bytes =
        MakeUtf8(static_cast<std::size_t>(state.range(0)), static_cast<int>(state.range(1)));
    std::u16string text;
    ToUtf16Strict(bytes, text);
    std::string back;
    if (ToUtf8Strict(text, back) != kAllConverted || back != bytes)
        throw std::logic_error("no round trip");
    for (auto _ : state) {
        benchmark::DoNotOptimize(ToUtf8Strict(text, back));
        benchmark::DoNotOptimize(back.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(bytes.size()));
    state.counters["greek_%"] = static_cast<double>(state.range(1));
}

// UTF-8 bytes from 1 KiB to 16 MiB; Greek density none, some, all. Bytes processed count
// the UTF-8 side both ways, so the two directions compare directly.
BENCHMARK(BM_ToUtf16Strict)
    ->ArgsProduct({benchmark::CreateRange(1 << 10, 16 << 20, 64), {0, 50, 100}})
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ToUtf8Strict)
    ->ArgsProduct({benchmark::CreateRange(1 << 10, 16 << 20, 64), {0, 50, 100}})
    ->Unit(benchmark::kMicrosecond);

} // namespace
