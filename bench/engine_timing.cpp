// The engine timed with the standard clock alone, so that the same measurement runs where
// Google Benchmark cannot be built (the Windows programs, under Wine) and natively beside it.
// Prints one line per case: its name, the bytes of prose it starts from (UTF-16) and the
// median nanoseconds of a call, tab-separated. The rows "a different text each time" take texts
// of the same length in turn from 4 MiB of prose. bench/wine-vs-native.sh runs both builds and sets
// them side by side.
#include "convert/entities.h"
#include "greek_corpus.h"
#include "utf/utf.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace {

volatile std::size_t sink = 0;

// The median time of one call, over rounds of enough calls to last about 10 ms each.
double MedianNanoseconds(const std::function<std::size_t()> &call) {
    using Clock = std::chrono::steady_clock;
    std::size_t calls = 1;
    for (;;) {
        const auto start = Clock::now();
        for (std::size_t i = 0; i < calls; ++i)
            sink = sink + call();
        if (Clock::now() - start > std::chrono::milliseconds(10) || calls >= (1U << 20)) break;
        calls *= 2;
    }
    std::vector<double> rounds;
    for (int round = 0; round < 15; ++round) {
        const auto start = Clock::now();
        for (std::size_t i = 0; i < calls; ++i)
            sink = sink + call();
        const std::chrono::duration<double, std::nano> elapsed = Clock::now() - start;
        rounds.push_back(elapsed.count() / static_cast<double>(calls));
    }
    std::nth_element(rounds.begin(), rounds.begin() + 7, rounds.end());
    return rounds[7];
}

void Report(const char *name, std::size_t bytes, const std::function<std::size_t()> &call) {
    std::printf("%s\t%zu\t%.0f\n", name, bytes, MedianNanoseconds(call));
    std::fflush(stdout);
}

// Texts of about `bytes` cut one after another from `pool`, each ending where `ends` says a
// text may end: converting them in turn keeps the processor from learning one text's branches,
// which a text converted again and again lets it do.
std::vector<std::string> Slices(const std::string &pool, std::size_t bytes,
                                const std::function<bool(std::string_view)> &ends) {
    std::vector<std::string> slices;
    for (std::size_t at = 0; at + bytes <= pool.size();) {
        std::size_t end = at + bytes;
        while (end > at && !ends(std::string_view(pool).substr(at, end - at)))
            --end;
        if (end == at) break;
        slices.push_back(pool.substr(at, end - at));
        at = end;
    }
    return slices;
}

// The same call over each slice in turn; returns what the call returns.
std::function<std::size_t()> InTurn(const std::vector<std::string> &slices,
                                    std::function<std::size_t(const std::string &)> call) {
    return [&slices, call, next = std::size_t{0}]() mutable {
        const std::string &slice = slices[next];
        next = (next + 1) % slices.size();
        return call(slice);
    };
}

} // namespace

int main() {
    // A pool of 4 MiB of prose, and of its references, for the rows over different texts.
    std::string poolUtf8;
    std::string encodedPoolUtf8;
    const std::u16string pool = GreekProse((std::size_t{4} << 20) / sizeof(char16_t));
    if (ToUtf8Strict(pool, poolUtf8) != kAllConverted ||
        ToUtf8Strict(EncodeEntities(pool), encodedPoolUtf8) != kAllConverted)
        throw std::logic_error("the generated prose does not convert");

    for (const std::size_t bytes : {std::size_t{1} << 10, std::size_t{64} << 10,
                                    std::size_t{1} << 20, std::size_t{16} << 20}) {
        const std::u16string prose = GreekProse(bytes / sizeof(char16_t));
        const std::u16string encoded = EncodeEntities(prose);
        std::string proseUtf8;
        std::string encodedUtf8;
        if (ToUtf8Strict(prose, proseUtf8) != kAllConverted ||
            ToUtf8Strict(encoded, encodedUtf8) != kAllConverted || !DecodeEntities(encoded))
            throw std::logic_error("the generated prose does not convert");

        std::u16string out;
        std::string outUtf8;
        Report("encode", bytes, [&] { return EncodeEntities(prose).size(); });
        Report("copy of the encoded text", bytes, [&] { return std::u16string(encoded).size(); });
        Report("encode into a kept text", bytes, [&] {
            EncodeEntities(prose, out);
            return out.size();
        });
        Report("decode", bytes, [&] { return DecodeEntities(encoded)->size(); });
        Report("copy of the decoded input", bytes, [&] { return std::u16string(encoded).size(); });
        Report("decode into a kept text", bytes, [&] {
            DecodeEntities(encoded, out);
            return out.size();
        });
        Report("encode UTF-8", bytes, [&] {
            EncodeEntitiesUtf8(proseUtf8, outUtf8);
            return outUtf8.size();
        });
        Report("decode UTF-8", bytes, [&] {
            DecodeEntitiesUtf8(encodedUtf8, out);
            return out.size();
        });
        // As long as the texts above: a UTF-8 slice ends before a lead byte, one of references
        // right after a ";".
        const std::vector<std::string> proseSlices =
            Slices(poolUtf8, proseUtf8.size(), [&poolUtf8](std::string_view slice) {
                const std::size_t end = static_cast<std::size_t>(slice.end() - poolUtf8.data());
                return end == poolUtf8.size() ||
                       (static_cast<unsigned char>(poolUtf8[end]) & 0xC0) != 0x80;
            });
        const std::vector<std::string> encodedSlices =
            Slices(encodedPoolUtf8, encodedUtf8.size(),
                   [](std::string_view slice) { return slice.back() == ';'; });
        if (proseSlices.size() < 2 || encodedSlices.size() < 2) continue;
        Report("encode UTF-8, a different text each time", bytes,
               InTurn(proseSlices, [&outUtf8](const std::string &slice) {
                   EncodeEntitiesUtf8(slice, outUtf8);
                   return outUtf8.size();
               }));
        Report("decode UTF-8, a different text each time", bytes,
               InTurn(encodedSlices, [&out](const std::string &slice) {
                   DecodeEntitiesUtf8(slice, out);
                   return out.size();
               }));
    }
}
