#pragma once

#include <algorithm>
#include <vector>

// What both window benchmarks (Qt and Win32) measure and how they summarise it, so that their
// tables can be read side by side.
inline constexpr int kKeystrokes = 21;
inline constexpr int kPastes = 5;

struct Timings {
    double median = 0;
    double worst = 0;
};

// Median and worst of a series of times. Example: {3, 1, 2} -> {2, 3}.
inline Timings Summarise(std::vector<double> milliseconds) {
    std::sort(milliseconds.begin(), milliseconds.end());
    return {milliseconds[milliseconds.size() / 2], milliseconds.back()};
}
