#pragma once
// The one line per measure that scripts/bench.sh reads from a bench's
// output, beside the lines written for people:
//   figure <measure> median=<x> min=<y> max=<z> rounds=<n>
// A measure is taken in several rounds because the machine's load drifts: a
// single figure can be off by half, the median of several seldom is, and the
// spread says how far to trust it.
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

// The middle value; the mean of the two middle values for an even count.
inline double MedianOf(std::vector<double> values) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    const size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

// Prints the figure of `measure` over `rounds`, one value a round. A measure
// without a round prints nothing, so that the table says it has no figure
// rather than show a zero nobody measured.
inline void PrintFigure(const std::string& measure, const std::vector<double>& rounds) {
    if (rounds.empty()) return;
    const auto [low, high] = std::minmax_element(rounds.begin(), rounds.end());
    std::printf("figure %s median=%.4g min=%.4g max=%.4g rounds=%zu\n", measure.c_str(),
                MedianOf(rounds), *low, *high, rounds.size());
    std::fflush(stdout);
}
