#pragma once
// Figures of a run of displayed frames: the rate, the median and 99th
// percentile of the intervals, the worst interval and the frames later than
// 1.5 refresh periods.
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

inline double Percentile(std::vector<double> values, double fraction) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    return values[static_cast<size_t>(fraction * static_cast<double>(values.size() - 1))];
}

// `shown` holds the times in milliseconds at which frames were shown.
inline std::vector<double> FrameIntervals(const std::vector<double>& shown) {
    std::vector<double> intervals;
    for (size_t i = 1; i < shown.size(); ++i) intervals.push_back(shown[i] - shown[i - 1]);
    return intervals;
}

// Frames shown per refresh period in each whole second from the first frame
// shown: 1 where every refresh showed a frame, more where frames came faster
// than the screen can show them.
inline std::vector<double> RatePerSecond(const std::vector<double>& shown, double refreshRate) {
    std::vector<double> rates;
    if (shown.empty()) return rates;
    size_t first = 0;
    for (double end = shown.front() + 1000; end <= shown.back(); end += 1000) {
        size_t next = first;
        while (shown[next] < end) ++next;
        rates.push_back(static_cast<double>(next - first) / refreshRate);
        first = next;
    }
    return rates;
}

// Writes the intervals between the frames shown, in milliseconds, one a
// line after a line with the refresh rate, for a picture of their spread
// (bench/frame_histogram).
inline bool WriteIntervals(const std::vector<double>& shown, double refreshRate,
                           const std::string& path) {
    FILE* file = std::fopen(path.c_str(), "w");
    if (!file) return false;
    std::fprintf(file, "# refresh %.3f Hz\n", refreshRate);
    for (double ms : FrameIntervals(shown)) std::fprintf(file, "%.3f\n", ms);
    return std::fclose(file) == 0;
}

// How late the latest frames came, in refresh periods.
struct Lateness {
    double WorstPeriods = 0;  // the longest interval between two frames
    long Late = 0;            // intervals longer than 1.5 periods
};

inline Lateness LatenessOf(const std::vector<double>& shown, double refreshRate) {
    const double period = 1000.0 / refreshRate;
    Lateness figures;
    for (double ms : FrameIntervals(shown)) {
        figures.WorstPeriods = std::max(figures.WorstPeriods, ms / period);
        if (ms > 1.5 * period) ++figures.Late;
    }
    return figures;
}

inline void ReportFrames(const std::vector<double>& shown, double refreshRate) {
    const std::vector<double> intervals = FrameIntervals(shown);
    const Lateness lateness = LatenessOf(shown, refreshRate);
    // The rate counts from the first frame shown, after the window came up.
    const double span = shown.size() > 1 ? (shown.back() - shown.front()) / 1000 : 0;
    std::printf("screen refresh %.2f Hz\n", refreshRate);
    std::printf("frames shown: %zu in %.2f s = %.2f fps\n", shown.size(), span,
                span > 0 ? static_cast<double>(shown.size() - 1) / span : 0.0);
    std::printf("frame interval: median %.2f ms, p99 %.2f ms, worst %.2f periods; "
                "later than 1.5 periods: %ld\n",
                Percentile(intervals, 0.5), Percentile(intervals, 0.99), lateness.WorstPeriods,
                lateness.Late);
}
