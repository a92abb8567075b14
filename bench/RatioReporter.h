#pragma once
// Runs the registered benchmarks with the usual console output, then prints
// each measured benchmark's time as a ratio to a baseline of the same run:
// a line for people and a figure line (bench/FigureLine.h) with the ratio of
// every repetition.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "bench/FigureLine.h"

class RatioReporter : public benchmark::ConsoleReporter {
public:
    // A measure: the benchmark measured and its baseline, by their names,
    // and what the line for people calls the ratio when not by those names.
    struct Ratio {
        std::string measure;
        std::string measured;
        std::string baseline;
        std::string label = "";
    };

    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (run.run_type == Run::RT_Iteration && !run.error_occurred) {
                times_[run.benchmark_name()].push_back(run.GetAdjustedRealTime());
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }

    // Prints "ratio measured / baseline = r" of the median times (or
    // "label: r"), and the figure of the ratios repetition by repetition,
    // for each pair whose two names ran.
    void PrintRatios(const std::vector<Ratio>& ratios) const {
        for (const Ratio& ratio : ratios) {
            const auto m = times_.find(ratio.measured);
            const auto b = times_.find(ratio.baseline);
            if (m == times_.end() || b == times_.end() || MedianOf(b->second) <= 0) continue;
            const double median = MedianOf(m->second) / MedianOf(b->second);
            if (ratio.label.empty()) {
                std::printf("ratio %s / %s = %.2f\n", ratio.measured.c_str(),
                            ratio.baseline.c_str(), median);
            } else {
                std::printf("%s: %.3f\n", ratio.label.c_str(), median);
            }
            PrintFigure(ratio.measure, RoundRatios(m->second, b->second));
        }
    }

private:
    // The repetitions pair up in order: with the repetitions interleaved,
    // the n-th of each ran at about the same time.
    static std::vector<double> RoundRatios(const std::vector<double>& measured,
                                           const std::vector<double>& baseline) {
        std::vector<double> rounds;
        for (size_t i = 0; i < std::min(measured.size(), baseline.size()); ++i) {
            if (baseline[i] > 0) rounds.push_back(measured[i] / baseline[i]);
        }
        return rounds;
    }

    std::map<std::string, std::vector<double>> times_;
};

// Runs this program's benchmarks and prints `ratios`. Unless the command
// line says otherwise, each benchmark runs in 9 repetitions interleaved in
// random order, so that a change in the machine's load falls on a measure
// and its baseline alike.
inline int RunRatioBenchmarks(int argc, char** argv,
                              const std::vector<RatioReporter::Ratio>& ratios) {
    // Later flags win, so the command line's own come after the defaults.
    std::vector<char*> arguments = {argv[0]};
    char repetitions[] = "--benchmark_repetitions=9";
    char interleaving[] = "--benchmark_enable_random_interleaving=true";
    arguments.push_back(repetitions);
    arguments.push_back(interleaving);
    arguments.insert(arguments.end(), argv + 1, argv + argc);
    int count = static_cast<int>(arguments.size());
    benchmark::Initialize(&count, arguments.data());
    if (benchmark::ReportUnrecognizedArguments(count, arguments.data())) return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatios(ratios);
    benchmark::Shutdown();
    return 0;
}
