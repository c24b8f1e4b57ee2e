#include "greek_pages.h"
#include "html/page_rewriters.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

// The page's rewriters on generated Greek web pages (bench/greek_pages.h), given in pieces of
// the converter's block size, beside a plain copy of the same bytes in the same pieces: the
// least that any filter costs.

namespace {

constexpr std::size_t kPiece = std::size_t{64} << 10;

// The same pages with every character that is not ASCII made an 'x': a site in English.
std::string WithoutGreek(std::string_view pages) {
    std::string latin;
    latin.reserve(pages.size());
    for (const char byte : pages) {
        const auto value = static_cast<unsigned char>(byte);
        if (value < 0x80)
            latin += byte;
        else if ((value & 0xC0) != 0x80)
            latin += 'x';
    }
    return latin;
}

std::string Pages(const benchmark::State &state) {
    const std::string pages = GreekPages(static_cast<std::size_t>(state.range(0)));
    return state.range(1) != 0 ? pages : WithoutGreek(pages);
}

template <class Rewriter>
std::string Rewrite(std::string_view page, Rewriter &rewriter, std::string &out) {
    for (std::size_t at = 0; at < page.size(); at += kPiece)
        rewriter.Write(page.substr(at, kPiece));
    rewriter.Finish();
    return out;
}

std::string Encode(std::string_view page) {
    std::string out;
    const GreekLettersSelection selection;
    PageEncoder<Utf8PageCharset> encoder({}, selection,
                                         [&out](std::string_view bytes) { out += bytes; });
    return Rewrite(page, encoder, out);
}

std::string Decode(std::string_view page) {
    std::string out;
    PageDecoder<Utf8PageCharset> decoder({}, [&out](std::string_view bytes) { out += bytes; });
    return Rewrite(page, decoder, out);
}

void Counters(benchmark::State &state, std::size_t bytes) {
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(bytes));
    state.counters["greek"] = static_cast<double>(state.range(1));
}

void BM_PageEncode(benchmark::State &state) {
    const std::string page = Pages(state);
    // Checked once, outside the timed loop: decoding the result gives the page back.
    if (Decode(Encode(page)) != page) throw std::logic_error("encode then decode differs");
    const GreekLettersSelection selection;
    std::uint64_t written = 0;
    for (auto _ : state) {
        PageEncoder<Utf8PageCharset> encoder(
            {}, selection, [&written](std::string_view bytes) { written += bytes.size(); });
        for (std::size_t at = 0; at < page.size(); at += kPiece)
            encoder.Write(std::string_view(page).substr(at, kPiece));
        encoder.Finish();
        benchmark::DoNotOptimize(written);
    }
    Counters(state, page.size());
}

void BM_PageDecode(benchmark::State &state) {
    const std::string page = Encode(Pages(state));
    std::uint64_t written = 0;
    for (auto _ : state) {
        PageDecoder<Utf8PageCharset> decoder(
            {}, [&written](std::string_view bytes) { written += bytes.size(); });
        for (std::size_t at = 0; at < page.size(); at += kPiece)
            decoder.Write(std::string_view(page).substr(at, kPiece));
        decoder.Finish();
        benchmark::DoNotOptimize(written);
    }
    Counters(state, page.size());
}

// The tokenizer alone, its spans thrown away.
class NoSpans final : public PageSpanTaker {
public:
    void TakeSpans(std::span<const PageSpan> spans) override {
        benchmark::DoNotOptimize(spans.data());
    }
};

void BM_PageTokenize(benchmark::State &state) {
    const std::string page = Pages(state);
    for (auto _ : state) {
        NoSpans spans;
        PageTokenizer tokenizer(spans);
        for (std::size_t at = 0; at < page.size(); at += kPiece)
            tokenizer.Write(std::string_view(page).substr(at, kPiece));
        tokenizer.Finish();
    }
    Counters(state, page.size());
}

// Copying the page's bytes piece by piece into memory of the page's size, as a filter that
// changed nothing would write them: the least that any filter of these bytes costs.
void BM_PageCopy(benchmark::State &state) {
    const std::string page = Pages(state);
    const auto copy = std::make_unique<char[]>(page.size());
    for (auto _ : state) {
        for (std::size_t at = 0; at < page.size(); at += kPiece)
            std::memcpy(copy.get() + at, page.data() + at, std::min(kPiece, page.size() - at));
        benchmark::DoNotOptimize(copy.get());
        benchmark::ClobberMemory();
    }
    Counters(state, page.size());
}

// Pages of 64 KiB to 16 MiB, in Greek and without Greek.
#define QUORVEL_PAGE_SIZES                                                                         \
    ->ArgsProduct({benchmark::CreateRange(64 << 10, 16 << 20, 16), {0, 1}})                        \
        ->Unit(benchmark::kMillisecond)
BENCHMARK(BM_PageEncode) QUORVEL_PAGE_SIZES;
BENCHMARK(BM_PageDecode) QUORVEL_PAGE_SIZES;
BENCHMARK(BM_PageTokenize) QUORVEL_PAGE_SIZES;
BENCHMARK(BM_PageCopy) QUORVEL_PAGE_SIZES;
#undef QUORVEL_PAGE_SIZES

} // namespace
