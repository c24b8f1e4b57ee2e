// Runs the benchmarks as usual, then prints how the engine compares with copying: each
// conversion's time over the time of copying its output (encoding) or its input (decoding),
// and how the time grows from 1 MiB to 16 MiB.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace {

// ReportRuns fills times_ as results arrive, and Finalize turns them into two tables once the last
// benchmark is done. The ratios wait until then because a conversion and its copy are separate
// benchmarks.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run> &runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run &run : runs) {
            // With repetitions, the median stands for the benchmark; without, the one run.
            const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
            // The run name has no aggregate suffix, so repetitions and their median share one key;
            // the median is reported after them and replaces their times.
            if (run.run_type == Run::RT_Iteration || median)
                times_[run.run_name.str()] = run.GetAdjustedRealTime();
        }
    }

    void Finalize() override {
        ConsoleReporter::Finalize();
        Table("a new text for each result", "");
        Table("one kept text for the results", "Into");
    }

private:
    // `form` is the suffix that selects a family of benchmarks: "Into" makes BM_EncodeProseInto.
    // The names built here must match the functions in engine_bench.cpp, or their cells read "not
    // run".
    void Table(const char *title, const std::string &form) {
        const std::string encode = "BM_EncodeProse" + form;
        const std::string decode = "BM_DecodeEncodedProse" + form;
        std::printf("\nResults in %s\n\n| Input bytes | Encode / copy of its output (goal <= 3) "
                    "| Decode / copy of its input (goal <= 4) |\n|---|---|---|\n",
                    title);
        // These are the sizes engine_bench.cpp registers, 1024, 4096 and so on to 16777216, eight
        // rows; change both together.
        for (long bytes = 1 << 10; bytes <= 16 << 20; bytes *= 4)
            std::printf("| %ld | %s | %s |\n", bytes,
                        Ratio(encode, "BM_CopyEncodedProse" + form, bytes, bytes).c_str(),
                        Ratio(decode, "BM_CopyEncodedProseInput" + form, bytes, bytes).c_str());
        const std::string copyOutput = "BM_CopyEncodedProse" + form;
        const std::string copyInput = "BM_CopyEncodedProseInput" + form;
        // Input 16 times as long takes 16 times the time if the cost is linear.
        std::printf("\n16 MiB time / 1 MiB time (goal <= 17): encode %s, decode %s; the copies "
                    "beside them: of the output %s, of the input %s\n",
                    Ratio(encode, encode, 16 << 20, 1 << 20).c_str(),
                    Ratio(decode, decode, 16 << 20, 1 << 20).c_str(),
                    Ratio(copyOutput, copyOutput, 16 << 20, 1 << 20).c_str(),
                    Ratio(copyInput, copyInput, 16 << 20, 1 << 20).c_str());
    }

    std::string Ratio(const std::string &top, const std::string &bottom, long topBytes,
                      long bottomBytes) {
        const auto over = times_.find(top + "/" + std::to_string(topBytes));
        const auto under = times_.find(bottom + "/" + std::to_string(bottomBytes));
        // A benchmark filter on the command line can leave out either side.
        if (over == times_.end() || under == times_.end()) return "not run";
        char text[32];
        // Times are divided without converting units, so both benchmarks must be registered with
        // the same Unit.
        std::snprintf(text, sizeof text, "%.2f", over->second / under->second);
        return text;
    }

    std::map<std::string, double> times_;
};

} // namespace

// Initialize removes the options it knows from argv, so whatever remains is unrecognized and ends
// the program with 1.
int main(int argc, char **argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
