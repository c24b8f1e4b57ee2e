#include "convert/entities.h"
#include "decoder_reference.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace {

std::uint32_t Next(std::uint32_t &state) {
    state = state * 1103515245U + 12345U;
    return state >> 8;
}

// Greek words between single spaces, as a Greek page's text: decoding its references gives
// it back exactly, because every reference but the first has exactly one space before it.
std::u16string MakeGreek(std::size_t letters) {
    std::u16string text;
    std::uint32_t state = 12345;
    while (text.size() < letters) {
        if (!text.empty()) text += u' ';
        const std::size_t length = 2 + Next(state) % 9;
        for (std::size_t i = 0; i < length; ++i)
            text += GreekLetters[Next(state) % GreekLetters.size()];
    }
    return text;
}

// Letters whose references fill about `bytes`: each is six code units.
std::size_t LettersFor(std::size_t bytes) {
    return bytes / sizeof(char16_t) / 6;
}

// Latin prose with now and then an encoded Greek word, about `bytes` long; no ";" stands
// outside a reference, so the whole text decodes.
std::u16string MakeMixedProse(std::size_t bytes) {
    constexpr std::u16string_view prose[] = {u"Lorem", u"ipsum",       u"dolor",      u"sit",
                                             u"amet,", u"consectetur", u"adipiscing", u"elit."};
    const std::u16string greek = EncodeEntities(MakeGreek(LettersFor(bytes)));
    std::u16string text;
    std::uint32_t state = 54321;
    std::size_t greekAt = 0;
    while (text.size() * sizeof(char16_t) < bytes) {
        if (!text.empty()) text += u' ';
        if (Next(state) % 4 != 0) {
            text += prose[Next(state) % std::size(prose)];
            continue;
        }
        const std::size_t wordEnd = greek.find(u' ', greekAt);
        text += greek.substr(greekAt, wordEnd - greekAt);
        greekAt = wordEnd == greek.npos ? 0 : wordEnd + 1;
    }
    return text;
}

std::size_t CountReferences(std::u16string_view text) {
    std::size_t count = 0;
    for (std::size_t at = text.find(EntityPrefix); at != text.npos;
         at = text.find(EntityPrefix, at + 1))
        ++count;
    return count;
}

// Checked once, outside the timed loop: one code unit per reference, plus spaces.
void CheckDecoded(std::u16string_view text, const std::optional<std::u16string> &decoded) {
    if (!decoded) throw std::logic_error("no result");
    std::size_t letters = 0;
    for (const char16_t unit : *decoded)
        letters += unit != u' ';
    if (letters != CountReferences(text)) throw std::logic_error("wrong decoding");
}

template <class Decoder>
void RunDecode(benchmark::State &state, const std::u16string &text, Decoder decode) {
    for (auto _ : state) {
        auto decoded = decode(text);
        benchmark::DoNotOptimize(decoded);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(text.size() * sizeof(char16_t)));
    state.SetComplexityN(static_cast<std::int64_t>(text.size()));
}

// References only: an encoded Greek text.
void BM_DecodeReferences(benchmark::State &state) {
    const std::u16string greek = MakeGreek(LettersFor(static_cast<std::size_t>(state.range(0))));
    const std::u16string text = EncodeEntities(greek);
    if (DecodeEntities(text) != greek)
        throw std::logic_error("references did not decode back to their text");
    RunDecode(state, text, [](std::u16string_view input) { return DecodeEntities(input); });
}

void BM_DecodeMixedProse(benchmark::State &state) {
    const std::u16string text = MakeMixedProse(static_cast<std::size_t>(state.range(0)));
    CheckDecoded(text, DecodeEntities(text));
    RunDecode(state, text, [](std::u16string_view input) { return DecodeEntities(input); });
}

// The plain model cuts and rescans the remaining text for every reference: the gap to the
// single pass grows with the size.
void BM_ReferenceModelReferences(benchmark::State &state) {
    const std::u16string text =
        EncodeEntities(MakeGreek(LettersFor(static_cast<std::size_t>(state.range(0)))));
    RunDecode(state, text, reference::DecodeEntities);
}

void BM_ReferenceModelMixedProse(benchmark::State &state) {
    const std::u16string text = MakeMixedProse(static_cast<std::size_t>(state.range(0)));
    RunDecode(state, text, reference::DecodeEntities);
}

// Input bytes from 1 KiB to 16 MiB, doubling; the model only up to 64 KiB.
BENCHMARK(BM_DecodeReferences)
    ->RangeMultiplier(2)
    ->Range(1 << 10, 16 << 20)
    ->Complexity(benchmark::oN)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DecodeMixedProse)
    ->RangeMultiplier(2)
    ->Range(1 << 10, 16 << 20)
    ->Complexity(benchmark::oN)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ReferenceModelReferences)
    ->RangeMultiplier(2)
    ->Range(1 << 10, 64 << 10)
    ->Complexity(benchmark::oNSquared)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ReferenceModelMixedProse)
    ->RangeMultiplier(2)
    ->Range(1 << 10, 64 << 10)
    ->Complexity(benchmark::oNSquared)
    ->Unit(benchmark::kMicrosecond);

} // namespace
