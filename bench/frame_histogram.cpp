// Draws the intervals between the frames of a saver run as a PNG histogram:
// one bar per millisecond up to four refresh periods (longer intervals in
// the last bar), the counts on a logarithmic scale, since a run shows
// thousands of frames on time and a handful late and the late ones are what
// the picture is for; dashed marks at one and at one and a half refresh
// periods. Usage: frame_histogram INTERVALS PNG, INTERVALS as
// `saver_run --intervals=FILE` writes it.
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QTextStream>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "bench/FrameStats.h"

namespace {

constexpr int Width = 960, Height = 540;
constexpr int Left = 70, Right = 20, Top = 60, Bottom = 50;
constexpr double PeriodsShown = 4;

struct Intervals {
    double refreshRate = 60;
    std::vector<double> ms;
};

// The file's "# refresh <rate> Hz" line and one interval in ms a line.
bool ReadIntervals(const QString& path, Intervals& intervals) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) return false;
    QTextStream in(&file);
    while (!in.atEnd()) {
        const QString line = in.readLine().trimmed();
        if (line.startsWith("# refresh")) {
            intervals.refreshRate = line.section(' ', 2, 2).toDouble();
        } else if (!line.isEmpty() && !line.startsWith('#')) {
            intervals.ms.push_back(line.toDouble());
        }
    }
    return intervals.refreshRate > 0;
}

// Counts by whole millisecond; the last bin holds everything longer.
std::vector<int> Bins(const Intervals& intervals, int binCount) {
    std::vector<int> bins(binCount, 0);
    for (double ms : intervals.ms) ++bins[std::clamp(static_cast<int>(ms), 0, binCount - 1)];
    return bins;
}

// Where a count of frames stands on the logarithmic scale, from 0 at the
// foot of the plot to 1 at its top, which stands for `highest`.
double Level(int count, int highest) {
    return count <= 0 ? 0 : std::log10(count + 1.0) / std::log10(highest + 1.0);
}

void DrawAxes(QPainter& painter, int binCount, int highest) {
    const int plotWidth = Width - Left - Right, plotHeight = Height - Top - Bottom;
    painter.setPen(Qt::black);
    painter.drawLine(Left, Height - Bottom, Width - Right, Height - Bottom);
    painter.drawLine(Left, Top, Left, Height - Bottom);
    for (int ms = 0; ms < binCount; ms += 5) {
        const int x = Left + ms * plotWidth / binCount;
        painter.drawLine(x, Height - Bottom, x, Height - Bottom + 4);
        painter.drawText(QRect(x - 20, Height - Bottom + 6, 40, 16), Qt::AlignCenter,
                         QString::number(ms));
    }
    painter.drawText(
        QRect(Left, Height - 22, plotWidth, 18), Qt::AlignCenter,
        QString("interval between frames, ms (the last bar: %1 ms or more)").arg(binCount - 1));
    for (int count = 1; count <= highest; count *= 10) {
        const int y = Height - Bottom - static_cast<int>(Level(count, highest) * plotHeight);
        painter.drawLine(Left - 4, y, Left, y);
        painter.drawText(QRect(0, y - 8, Left - 8, 16), Qt::AlignRight | Qt::AlignVCenter,
                         QString::number(count));
    }
}

void DrawBars(QPainter& painter, const std::vector<int>& bins, int highest) {
    const int plotWidth = Width - Left - Right, plotHeight = Height - Top - Bottom;
    const int binCount = static_cast<int>(bins.size());
    for (int bin = 0; bin < binCount; ++bin) {
        if (bins[bin] == 0) continue;
        const int x0 = Left + bin * plotWidth / binCount,
                  x1 = Left + (bin + 1) * plotWidth / binCount;
        const int height = std::max(1, static_cast<int>(Level(bins[bin], highest) * plotHeight));
        painter.fillRect(x0 + 1, Height - Bottom - height, x1 - x0 - 1, height,
                         bin == binCount - 1 ? QColor(200, 60, 40) : QColor(50, 100, 180));
    }
}

// Dashed lines at one and at one and a half refresh periods.
void DrawPeriodMarks(QPainter& painter, double period, int binCount) {
    const int plotWidth = Width - Left - Right;
    painter.setPen(QPen(QColor(120, 120, 120), 1, Qt::DashLine));
    for (const double periods : {1.0, 1.5}) {
        const int x = Left + static_cast<int>(periods * period * plotWidth / binCount);
        painter.drawLine(x, Top, x, Height - Bottom);
        painter.drawText(x - 4, Top - 6,
                         QString("%1 period%2").arg(periods).arg(periods > 1 ? "s" : ""));
    }
}

void DrawTitle(QPainter& painter, const Intervals& intervals) {
    const Lateness lateness = [&] {
        std::vector<double> shown = {0};
        for (double ms : intervals.ms) shown.push_back(shown.back() + ms);
        return LatenessOf(shown, intervals.refreshRate);
    }();
    painter.setPen(Qt::black);
    painter.drawText(QRect(Left, 8, Width - Left - Right, 20), Qt::AlignLeft,
                     QString("Frame intervals of a saver run: %1 intervals at %2 Hz")
                         .arg(intervals.ms.size())
                         .arg(intervals.refreshRate, 0, 'f', 2));
    painter.drawText(
        QRect(Left, 28, Width - Left - Right, 20), Qt::AlignLeft,
        QString("median %1 ms, p99 %2 ms, worst %3 periods; later than 1.5 periods: %4")
            .arg(Percentile(intervals.ms, 0.5), 0, 'f', 2)
            .arg(Percentile(intervals.ms, 0.99), 0, 'f', 2)
            .arg(lateness.WorstPeriods, 0, 'f', 2)
            .arg(lateness.Late));
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: frame_histogram INTERVALS PNG\n");
        return 2;
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);  // the fonts of the labels
    Intervals intervals;
    if (!ReadIntervals(argv[1], intervals) || intervals.ms.empty()) {
        std::fprintf(stderr, "frame_histogram: no intervals in %s\n", argv[1]);
        return 1;
    }
    const double period = 1000 / intervals.refreshRate;
    const int binCount = static_cast<int>(std::ceil(PeriodsShown * period)) + 1;
    const std::vector<int> bins = Bins(intervals, binCount);
    const int highest = *std::max_element(bins.begin(), bins.end());
    QImage image(Width, Height, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    DrawBars(painter, bins, highest);
    DrawAxes(painter, binCount, highest);
    DrawPeriodMarks(painter, period, binCount);
    DrawTitle(painter, intervals);
    painter.end();
    if (!image.save(argv[2], "PNG")) {
        std::fprintf(stderr, "frame_histogram: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
