// A real saver run on a private Xvfb at 1024 x 768 with the bundled archives
// and a picture change every 250 ms. Prints the frame figures, and the cost
// of one picture change (extract, decode, delete) against the decode alone.
// Usage: saver_run [seconds], 20 by default.
#include <QScreen>
#include <QTimer>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/RunModeSetup.h"
#include "archive/ArchiveReader.h"
#include "archive/ContentSelection.h"
#include "bench/FrameStats.h"
#include "bench/PrivateXvfb.h"
#include "platform/Application.h"
#include "platform/InstallDirectory.h"
#include "platform/MessageBox.h"
#include "platform/PictureLoader.h"
#include "platform/Registry.h"
#include "platform/SaverDisplay.h"
#include "platform/Timer.h"
#include "saver/SaverRun.h"
#include "saver/TForm1.h"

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

// A registry of its own, holding the settings of the measured run.
void StoreSettings() {
    char home[] = "/tmp/nirra-bench-config-XXXXXX";
    setenv("XDG_CONFIG_HOME", mkdtemp(home), 1);
    Registry registry;
    registry.OpenKey("\\Software\\Tavrin Software\\Nirra Screen Saver", true);
    registry.WriteInteger("ScreenMode", 2);
    registry.WriteInteger("PicChangeSpeed", 250);
    registry.WriteInteger("Music", 0);
    registry.CloseKey();
}

// The time of loading each picture of "pics.ar" from a file already
// extracted, in milliseconds: the decode alone.
std::vector<double> DecodeTimes(int rounds) {
    NameList names;
    Archive().SelectArchive(CurrentRun().Selection.PicturesArchive);
    Archive().ListArchive(names);
    for (const std::string& name : names) Archive().ExtractEntry(name);
    std::vector<double> times;
    for (int round = 0; round < rounds; ++round) {
        for (const std::string& name : names) {
            const auto start = Clock::now();
            LoadPictureFile(name);
            times.push_back(MillisecondsSince(start));
        }
    }
    return times;
}

}  // namespace

int main(int argc, char** argv) {
    const double seconds = argc > 1 ? std::atof(argv[1]) : 20.0;
    PrivateXvfb xvfb("1024x768x24");
    if (!xvfb.Started()) {
        std::fprintf(stderr, "saver_run: cannot start Xvfb\n");
        return 1;
    }
    StoreSettings();
    SetMessageBoxHook([](const std::string&, const std::string& text, MessageIcon) {
        std::fprintf(stderr, "saver_run: reported: %s\n", text.c_str());
    });
    // The archives lie in the build folder, one above the benchmarks.
    const std::string build = InstallDirectory() + "../";
    CurrentRun().Selection.PicturesArchive = build + "pics.ar";
    CurrentRun().Selection.BackgroundsArchive = build + "bg.ar";
    CurrentRun().Selection.SongsArchive = build + "music.ar";

    Application app(argc, argv);
    // The windows, their wiring and the start-up, as the program runs them;
    // the message loop has not run yet when the picture timer is wrapped.
    SetUpRunMode(RunMode::Saver);

    std::vector<double> changes, shown;
    auto change = Form1->BitMapTimer->OnTimer;
    Form1->BitMapTimer->OnTimer = [&] {
        const auto start = Clock::now();
        change();
        changes.push_back(MillisecondsSince(start));
    };
    const auto start = Clock::now();
    QObject::connect(Form1->DXDraw1, &SaverDisplay::FrameShown,
                     [&] { shown.push_back(MillisecondsSince(start)); });
    QTimer::singleShot(static_cast<int>(seconds * 1000), &app, [&] { app.Terminate(); });
    app.Run();

    const double rate = Form1->screen() ? Form1->screen()->refreshRate() : 60;
    std::printf("present: %s\n", Form1->DXDraw1->UsesOpenGL() ? "OpenGL" : "raster");
    ReportFrames(shown, rate >= 1 ? rate : 60);
    const std::vector<double> decodes = DecodeTimes(10);
    std::printf("picture change: %zu changes, mean %.2f ms, median %.2f ms\n", changes.size(),
                Mean(changes), Percentile(changes, 0.5));
    std::printf("decode alone: mean %.2f ms, median %.2f ms\n", Mean(decodes),
                Percentile(decodes, 0.5));
    std::printf("ratio change / decode = %.2f\n", Mean(changes) / Mean(decodes));
    FreeForms();
    LeaveWorkingFolder();
    return shown.empty() ? 1 : 0;
}
