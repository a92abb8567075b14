// The saver window's frame pacing on a real X server: starts a private Xvfb
// (1920 x 1080, 60 Hz), shows the saver window at 1024 x 768 with four
// generated pictures and a background, runs the frame timer for 5 seconds
// and prints frames per second, the median and 99th-percentile interval
// between displayed frames, and how many came later than 1.5 refresh
// periods; then the figures of the frames per refresh period, second by
// second, and of the late frames over the run. Usage: frame_pacing
// [seconds] [--software-gl], the latter to present through Mesa's software
// OpenGL instead of the raster painter.
#include <QGuiApplication>
#include <QImage>
#include <QScreen>
#include <QTimer>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/FigureLine.h"
#include "bench/FrameStats.h"
#include "bench/Noise.h"
#include "tests/common/PrivateXvfb.h"
#include "display/SaverDisplay.h"
#include "saver/SaverRun.h"
#include "saver/SaverWindow.h"
#include "settings/Settings.h"
#include "system/GpuPresence.h"
#include "ui/Application.h"

int main(int argc, char** argv) {
    const double seconds = argc > 1 ? std::atof(argv[1]) : 5.0;
    AllowSoftwareOpenGL(argc > 2 && std::string(argv[2]) == "--software-gl");
    PrivateXvfb xvfb("1920x1080x24");
    if (!xvfb.Started()) {
        std::fprintf(stderr, "frame_pacing: cannot start Xvfb\n");
        return 1;
    }
    int result = 0;
    {
        Application app(argc, argv);
        Settings settings;
        settings.ScreenMode = ScreenResolution::Size1024x768;
        settings.RotateSpeed = 100;
        settings.BackGroundEnabled = true;
        SaverRun run;
        run.Orbit.SeparationFactor = 0.7;
        SaverWindow form(settings, run);
        for (int k = 0; k < 4; ++k) form.SetPicture(k, Noise(256, 256, 11 + k));
        form.SetBackground(Noise(1130, 845, 5));
        form.SetDisplayMode();

        std::vector<double> shown;
        const auto start = std::chrono::steady_clock::now();
        QObject::connect(&form.Display(), &SaverDisplay::FrameShown, [&] {
            shown.push_back(
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                    .count());
        });
        form.ShowAsMainForm();
        form.StartFrames();
        QTimer::singleShot(static_cast<int>(seconds * 1000), &app, [&] { app.Terminate(); });
        app.Run();
        const double screenRate = QGuiApplication::primaryScreen()->refreshRate();
        const double rate = screenRate >= 1 ? screenRate : 60;
        std::printf("present: %s\n", form.Display().UsesOpenGL() ? "OpenGL" : "raster");
        ReportFrames(shown, rate);
        PrintFigure("pacing_rate", RatePerSecond(shown, rate));
        if (!shown.empty())
            PrintFigure("pacing_late_frames", {double(LatenessOf(shown, rate).Late)});
        if (shown.empty()) result = 1;
    }
    return result;
}
