// The engine on generated Greek prose, each conversion beside a copy of the same number of
// bytes made the same way (a fresh text, allocated and filled), which is the least that any
// function returning a new text can cost. bench_main.cpp prints the ratios.
#include "convert/entities.h"
#include "greek_corpus.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <stdexcept>
#include <string>

namespace {

std::u16string ProseOfBytes(std::int64_t bytes) {
    return GreekProse(static_cast<std::size_t>(bytes) / sizeof(char16_t));
}

// The prose encoded, cut after the last reference that ends within `bytes`.
std::u16string EncodedProseOfBytes(std::int64_t bytes) {
    const std::size_t units = static_cast<std::size_t>(bytes) / sizeof(char16_t);
    std::u16string encoded = EncodeEntities(GreekProse(units / 4 + 16));
    encoded.resize(encoded.rfind(EntitySuffix, units - 1) + 1);
    return encoded;
}

template <class Make> void RunAndCount(benchmark::State &state, std::size_t inputUnits, Make make) {
    for (auto _ : state) {
        auto made = make();
        benchmark::DoNotOptimize(made);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(inputUnits * sizeof(char16_t)));
}

void BM_EncodeProse(benchmark::State &state) {
    const std::u16string prose = ProseOfBytes(state.range(0));
    RunAndCount(state, prose.size(), [&] { return EncodeEntities(prose); });
}

void BM_CopyEncodedProse(benchmark::State &state) {
    const std::u16string prose = ProseOfBytes(state.range(0));
    const std::u16string encoded = EncodeEntities(prose);
    RunAndCount(state, prose.size(), [&] { return std::u16string(encoded); });
}

void BM_DecodeEncodedProse(benchmark::State &state) {
    const std::u16string encoded = EncodedProseOfBytes(state.range(0));
    const std::optional<std::u16string> once = DecodeEntities(encoded);
    // Letters come back, with the spaces between words; punctuation and breaks are dropped.
    if (!once || EncodeEntities(*once).size() >= encoded.size() || once->empty())
        throw std::logic_error("the encoded prose did not decode");
    RunAndCount(state, encoded.size(), [&] { return DecodeEntities(encoded); });
}

void BM_CopyEncodedProseInput(benchmark::State &state) {
    const std::u16string encoded = EncodedProseOfBytes(state.range(0));
    RunAndCount(state, encoded.size(), [&] { return std::u16string(encoded); });
}

// The forms that write into a kept text, as the window uses them, beside copies into a kept
// text: after the first pass nothing is allocated, so no page is faulted in again.
void BM_EncodeProseInto(benchmark::State &state) {
    const std::u16string prose = ProseOfBytes(state.range(0));
    std::u16string out;
    RunAndCount(state, prose.size(), [&] {
        EncodeEntities(prose, out);
        return out.data();
    });
}

void BM_CopyEncodedProseInto(benchmark::State &state) {
    const std::u16string prose = ProseOfBytes(state.range(0));
    const std::u16string encoded = EncodeEntities(prose);
    std::u16string out;
    RunAndCount(state, prose.size(), [&] {
        out.assign(encoded);
        return out.data();
    });
}

void BM_DecodeEncodedProseInto(benchmark::State &state) {
    const std::u16string encoded = EncodedProseOfBytes(state.range(0));
    std::u16string out;
    RunAndCount(state, encoded.size(), [&] { return DecodeEntities(encoded, out); });
}

void BM_CopyEncodedProseInputInto(benchmark::State &state) {
    const std::u16string encoded = EncodedProseOfBytes(state.range(0));
    std::u16string out;
    RunAndCount(state, encoded.size(), [&] {
        out.assign(encoded);
        return out.data();
    });
}

// Input bytes from 1 KiB to 16 MiB, by fours.
#define PROSE_SIZES RangeMultiplier(4)->Range(1 << 10, 16 << 20)->Unit(benchmark::kMicrosecond)
BENCHMARK(BM_EncodeProse)->PROSE_SIZES;
BENCHMARK(BM_CopyEncodedProse)->PROSE_SIZES;
BENCHMARK(BM_DecodeEncodedProse)->PROSE_SIZES;
BENCHMARK(BM_CopyEncodedProseInput)->PROSE_SIZES;
BENCHMARK(BM_EncodeProseInto)->PROSE_SIZES;
BENCHMARK(BM_CopyEncodedProseInto)->PROSE_SIZES;
BENCHMARK(BM_DecodeEncodedProseInto)->PROSE_SIZES;
BENCHMARK(BM_CopyEncodedProseInputInto)->PROSE_SIZES;
#undef PROSE_SIZES

} // namespace
