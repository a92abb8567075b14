// A real saver run on a private Xvfb at 1024 x 768 with the bundled archives
// and a picture change every 250 ms. Prints the frame figures, and the cost
// of one picture change on the GUI thread against the decode alone.
// With "own", a second run follows in the same process with the user's own
// pictures in place of the bundled ones: six 12-megapixel JPEG photographs
// made here (noise over a gradient, so they do not compress to nothing),
// listed as custom pictures. Its late frames are reported against the first
// run's as the baseline.
// Usage: saver_run [seconds] [own] [--intervals=FILE], 20 seconds a run by
// default; FILE gets the intervals between the frames of the bundled
// pictures' run.
#include <QDir>
#include <QImage>
#include <QScreen>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "app/RunModeSetup.h"
#include "app/Session.h"
#include "archive/ArchiveReader.h"
#include "archive/ContentSelection.h"
#include "bench/FigureLine.h"
#include "bench/FrameStats.h"
#include "settings/SettingsKeys.h"
#include "tests/common/PrivateXvfb.h"
#include "display/PictureSlot.h"
#include "display/SaverDisplay.h"
#include "pictures/PictureLoader.h"
#include "registry/Registry.h"
#include "saver/SaverRun.h"
#include "saver/SaverWindow.h"
#include "system/InstallDirectory.h"
#include "system/PrivateWorkDir.h"
#include "tests/common/PrivateHome.h"
#include "ui/Application.h"
#include "ui/MessageBox.h"
#include "ui/Timer.h"

namespace {

using Clock = std::chrono::steady_clock;

double MillisecondsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

double Mean(const std::vector<double>& values) {
    double sum = 0;
    for (double v : values) sum += v;
    return values.empty() ? 0 : sum / static_cast<double>(values.size());
}

// The settings of the measured runs, in the bench's own registry.
void StoreSettings() {
    Registry registry;
    registry.OpenKey(kProgramKey, true);
    registry.WriteInteger("ScreenMode", 2);
    registry.WriteInteger("PicChangeSpeed", 250);
    registry.WriteInteger("Music", 0);
    registry.CloseKey();
}

// A photograph of 4000 x 3000 pixels: a gradient with noise on it, which
// JPEG keeps at about the size of a real photograph.
QImage Photograph(unsigned seed) {
    QImage image(4000, 3000, QImage::Format_RGB32);
    std::minstd_rand random(seed);
    std::uniform_int_distribution<int> noise(-24, 24);
    for (int y = 0; y < image.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const int r = x * 255 / image.width() + noise(random);
            const int g = y * 255 / image.height() + noise(random);
            const int b = (x + y + static_cast<int>(seed) * 500) % 256 + noise(random);
            row[x] = qRgb(std::clamp(r, 0, 255), std::clamp(g, 0, 255), std::clamp(b, 0, 255));
        }
    }
    return image;
}

// Writes the photographs into `folder` and lists them as the user's own
// pictures in the registry.
void StoreOwnPictures(const std::string& folder) {
    Registry registry;
    registry.OpenKey(kPicturesKey, true);
    for (unsigned number = 0; number < 6; ++number) {
        const std::string path = folder + "/photo" + std::to_string(number) + ".jpg";
        if (!Photograph(number).save(QString::fromStdString(path), "JPG", 90)) {
            std::fprintf(stderr, "saver_run: cannot write %s\n", path.c_str());
        }
        registry.WriteString(std::to_string(number), path);
    }
    registry.CloseKey();
}

// The time of loading each picture of "pics.ar" from a file already
// extracted, in milliseconds: the decode alone.
std::vector<double> DecodeTimes(int rounds, const std::string& picturesArchive) {
    PrivateWorkDir folder;
    const ArchiveReader pictures(picturesArchive);
    NameList names;
    pictures.ListArchive(names);
    std::vector<std::string> files;
    for (const std::string& name : names)
        files.push_back(pictures.ExtractEntry(name, folder.Path()));
    std::vector<double> times;
    for (int round = 0; round < rounds; ++round) {
        for (const std::string& file : files) {
            const auto start = Clock::now();
            LoadPictureFile(file);
            times.push_back(MillisecondsSince(start));
        }
    }
    return times;
}

// What one saver run showed.
struct RunFigures {
    std::vector<double> shown;     // when each frame was shown, ms from the start
    std::vector<double> changes;   // how long each picture change held the GUI thread
    std::vector<double> arrivals;  // from a change's tick to the first frame with its picture
    double rate = 60;              // the screen's refresh rate
};

// Follows the four slots from frame to frame: when a slot shows a picture it
// did not show before, the time since that slot's change ticked is an
// arrival.
struct ArrivalWatch {
    const SaverWindow& window;
    double asked[4] = {-1, -1, -1, -1};  // the pending change's tick, ms; -1 for none
    qint64 shown[4] = {0, 0, 0, 0};      // the picture each slot showed last

    void Changed(int slot, double tick) { asked[slot] = tick; }
    void FrameShown(double now, std::vector<double>& arrivals) {
        for (int k = 0; k < 4; ++k) {
            const qint64 key = window.PictureSlots()[k].Picture().cacheKey();
            if (key == shown[k]) continue;
            shown[k] = key;
            if (asked[k] >= 0) arrivals.push_back(now - asked[k]);
            asked[k] = -1;
        }
    }
};

// Runs the saver as the program does for `seconds`, with the pictures of
// `picturesArchive` and the user's own pictures of the registry.
RunFigures RunSaver(Application& app, double seconds, const std::string& picturesArchive) {
    // The archives lie in the build folder, one above the benchmarks.
    const std::string build = InstallDirectory() + "../";
    Session session;
    ContentSelection& selection = session.run.Selection;
    selection.PicturesArchive = picturesArchive;
    selection.BackgroundsArchive = build + "bg.ar";
    selection.SongsArchive = build + "music.ar";
    // The windows, their wiring and the start-up, as the program runs them;
    // the message loop has not run yet when the picture timer is wrapped.
    SetUpSaver(session);
    SaverWindow& window = *session.saverWindow;

    RunFigures figures;
    ArrivalWatch watch{window};
    const auto start = Clock::now();
    Timer& changeTimer = window.PictureChangeTimer();
    auto change = changeTimer.OnTimer;
    changeTimer.OnTimer = [&] {
        const auto tick = Clock::now();
        change();
        figures.changes.push_back(MillisecondsSince(tick));
        watch.Changed(session.run.Changes.SlotTurn,
                      MillisecondsSince(start) - figures.changes.back());
    };
    QObject::connect(&window.Display(), &SaverDisplay::FrameShown, [&] {
        figures.shown.push_back(MillisecondsSince(start));
        watch.FrameShown(figures.shown.back(), figures.arrivals);
    });
    // The loop runs as Application::Run runs it, but ends without ending
    // the application, so that a second run can follow.
    window.ShowAsMainForm();
    QTimer::singleShot(static_cast<int>(seconds * 1000), &app, [] { QCoreApplication::exit(0); });
    app.exec();

    const double rate = window.screen() ? window.screen()->refreshRate() : 60;
    figures.rate = rate >= 1 ? rate : 60;
    std::printf("present: %s\n", window.Display().UsesOpenGL() ? "OpenGL" : "raster");
    ReportFrames(figures.shown, figures.rate);
    std::printf("new pictures on the screen: %zu of %zu changes, mean %.1f ms, worst %.1f ms "
                "after the change's tick\n",
                figures.arrivals.size(), figures.changes.size(), Mean(figures.arrivals),
                figures.arrivals.empty()
                    ? 0.0
                    : *std::max_element(figures.arrivals.begin(), figures.arrivals.end()));
    return figures;
}

// What the command line asks for.
struct Options {
    double seconds = 20;
    bool ownPictures = false;
    std::string intervals;  // where the bundled run's frame intervals go, if anywhere
};

Options ReadOptions(int argc, char** argv) {
    Options options;
    const std::string intervals = "--intervals=";
    for (int k = 1; k < argc; ++k) {
        const std::string argument = argv[k];
        if (argument == "own") {
            options.ownPictures = true;
        } else if (argument.rfind(intervals, 0) == 0) {
            options.intervals = argument.substr(intervals.size());
        } else {
            options.seconds = std::atof(argument.c_str());
        }
    }
    return options;
}

// The picture changes of the bundled run against the decode alone: the
// lines for people, and the figures of each change against the median
// decode and of the run's frames.
void ReportChanges(const RunFigures& bundled, const std::vector<double>& decodes) {
    std::printf("picture change: %zu changes, mean %.2f ms, median %.2f ms\n",
                bundled.changes.size(), Mean(bundled.changes), Percentile(bundled.changes, 0.5));
    std::printf("decode alone: mean %.2f ms, median %.2f ms\n", Mean(decodes),
                Percentile(decodes, 0.5));
    std::printf("ratio change / decode = %.2f\n", Mean(bundled.changes) / Mean(decodes));
    const double decode = MedianOf(decodes);
    std::vector<double> changes;
    for (double change : bundled.changes) changes.push_back(change / decode);
    if (decode > 0) PrintFigure("picture_change", changes);
    PrintFigure("saver_rate", RatePerSecond(bundled.shown, bundled.rate));
    if (!bundled.shown.empty()) {
        PrintFigure("saver_late_frames", {double(LatenessOf(bundled.shown, bundled.rate).Late)});
    }
}

// The own pictures' run against the bundled pictures' run.
void ReportAgainstBaseline(const RunFigures& bundled, const RunFigures& own) {
    const Lateness base = LatenessOf(bundled.shown, bundled.rate);
    const Lateness mine = LatenessOf(own.shown, own.rate);
    std::printf("own 12-megapixel pictures: %zu changes, mean %.2f ms, worst %.2f ms on the GUI "
                "thread\n",
                own.changes.size(), Mean(own.changes),
                own.changes.empty() ? 0.0
                                    : *std::max_element(own.changes.begin(), own.changes.end()));
    std::printf("worst frame interval: %.2f periods against %.2f with the bundled pictures, "
                "ratio %.2f\n",
                mine.WorstPeriods, base.WorstPeriods,
                base.WorstPeriods > 0 ? mine.WorstPeriods / base.WorstPeriods : 0.0);
    std::printf("frames later than 1.5 periods: %ld against %ld with the bundled pictures "
                "(goal: none)\n",
                mine.Late, base.Late);
    if (!own.shown.empty()) PrintFigure("own_late_frames", {double(mine.Late)});
}

}  // namespace

int main(int argc, char** argv) {
    const Options options = ReadOptions(argc, argv);
    PrivateXvfb xvfb("1024x768x24");
    if (!xvfb.Started()) {
        std::fprintf(stderr, "saver_run: cannot start Xvfb\n");
        return 1;
    }
    const PrivateHome home("bench",
                           {{"XDG_CONFIG_HOME", "config"}, {"XDG_RUNTIME_DIR", "runtime"}});
    StoreSettings();
    SetMessageBoxHook([](const std::string&, const std::string& text, MessageIcon) {
        std::fprintf(stderr, "saver_run: reported: %s\n", text.c_str());
    });
    Application app(argc, argv);
    const std::string build = InstallDirectory() + "../";

    std::printf("bundled pictures:\n");
    const RunFigures bundled = RunSaver(app, options.seconds, build + "pics.ar");
    ReportChanges(bundled, DecodeTimes(10, build + "pics.ar"));
    if (!options.intervals.empty() &&
        !WriteIntervals(bundled.shown, bundled.rate, options.intervals)) {
        std::fprintf(stderr, "saver_run: cannot write %s\n", options.intervals.c_str());
    }
    bool framesShown = !bundled.shown.empty();

    if (options.ownPictures) {
        char folder[] = "/tmp/nirra-bench-photos-XXXXXX";
        const std::string photos = mkdtemp(folder);
        StoreOwnPictures(photos);
        // An empty pictures archive: every pick is one of the photographs.
        const std::string empty = photos + "/pics.ar";
        std::fclose(std::fopen(empty.c_str(), "w"));
        std::printf("own pictures:\n");
        const RunFigures own = RunSaver(app, options.seconds, empty);
        ReportAgainstBaseline(bundled, own);
        framesShown = framesShown && !own.shown.empty();
        QDir(QString::fromStdString(photos)).removeRecursively();
    }
    return framesShown ? 0 : 1;
}
