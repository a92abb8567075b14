// The saver window's frame pacing on a real X server: starts a private Xvfb
// (1920 x 1080, 60 Hz), shows the saver window at 1024 x 768 with four
// generated pictures and a background, runs the frame timer for 5 seconds
// and prints frames per second, the median and 99th-percentile interval
// between displayed frames, and how many came later than 1.5 refresh
// periods. Usage: frame_pacing [seconds] [--software-gl], the latter to
// present through Mesa's software OpenGL instead of the raster painter.
#include <QGuiApplication>
#include <QImage>
#include <QScreen>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

#include "platform/Application.h"
#include "platform/FrameTimer.h"
#include "platform/SaverDisplay.h"
#include "saver/Orbit.h"
#include "saver/TForm1.h"
#include "settings/Tconfig.h"

namespace {

pid_t xvfb = 0;

// Starts Xvfb on a free display number and points DISPLAY at it. Xvfb
// writes the number it chose into a file once it is ready.
bool StartXvfb() {
    char file[] = "/tmp/nirra-frame-pacing-XXXXXX";
    const int fd = mkstemp(file);
    if (fd < 0) return false;
    unlink(file);
    xvfb = fork();
    if (xvfb == 0) {
        const std::string fdText = std::to_string(fd);
        execlp("Xvfb", "Xvfb", "-displayfd", fdText.c_str(), "-screen", "0", "1920x1080x24",
               "-nolisten", "tcp", static_cast<char*>(nullptr));
        _exit(127);
    }
    char number[32] = {};
    for (int tries = 0; tries < 100 && pread(fd, number, sizeof number - 1, 0) <= 0; ++tries) {
        usleep(100 * 1000);
    }
    close(fd);
    if (number[0] == 0) return false;
    setenv("DISPLAY", (":" + std::string(number, std::strcspn(number, "\n"))).c_str(), 1);
    unsetenv("QT_QPA_PLATFORM");
    return true;
}

void StopXvfb() {
    if (xvfb > 0) {
        kill(xvfb, SIGTERM);
        waitpid(xvfb, nullptr, 0);
    }
}

QImage Noise(int width, int height, unsigned seed) {
    QImage image(width, height, QImage::Format_RGB16);
    for (int y = 0; y < height; ++y) {
        auto* row = reinterpret_cast<uint16_t*>(image.scanLine(y));
        for (int x = 0; x < width; ++x) row[x] = static_cast<uint16_t>(seed = seed * 1103515245 + 12345);
    }
    return image;
}

double Percentile(std::vector<double> values, double fraction) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    return values[static_cast<size_t>(fraction * static_cast<double>(values.size() - 1))];
}

void Report(const std::vector<double>& shown, double seconds, double refreshRate, bool gpu) {
    std::vector<double> intervals;
    for (size_t i = 1; i < shown.size(); ++i) intervals.push_back(shown[i] - shown[i - 1]);
    const double period = 1000.0 / refreshRate;
    const auto late = std::count_if(intervals.begin(), intervals.end(),
                                    [&](double ms) { return ms > 1.5 * period; });
    std::printf("present: %s; screen refresh %.2f Hz\n", gpu ? "OpenGL" : "raster", refreshRate);
    // The rate counts from the first frame shown, after the window came up.
    const double span = shown.size() > 1 ? (shown.back() - shown.front()) / 1000 : seconds;
    std::printf("frames shown: %zu in %.2f s = %.2f fps\n", shown.size(), span,
                static_cast<double>(shown.size() - 1) / span);
    std::printf("frame interval: median %.2f ms, p99 %.2f ms; later than 1.5 periods: %ld\n",
                Percentile(intervals, 0.5), Percentile(intervals, 0.99), static_cast<long>(late));
}

}  // namespace

int main(int argc, char** argv) {
    const double seconds = argc > 1 ? std::atof(argv[1]) : 5.0;
    SaverDisplay::AllowSoftwareOpenGL(argc > 2 && std::string(argv[2]) == "--software-gl");
    if (!StartXvfb()) {
        std::fprintf(stderr, "frame_pacing: cannot start Xvfb\n");
        return 1;
    }
    int result = 0;
    {
        Application app(argc, argv);
        TForm1 form;
        config.ScreenMode = 2;
        config.RotateSpeed = 100;
        config.BackGroundEnabled = true;
        Orbit.SeparationFactor = 0.7;
        PictureSlot* pictureSlots[4] = {&form.pic1, &form.pic2, &form.pic3, &form.pic4};
        for (int k = 0; k < 4; ++k) pictureSlots[k]->Assign(Noise(256, 256, 11 + k));
        form.backgroundpic.Assign(Noise(1130, 845, 5));
        form.SetDisplayMode();

        std::vector<double> shown;
        const auto start = std::chrono::steady_clock::now();
        QObject::connect(form.DXDraw1, &SaverDisplay::FrameShown, [&] {
            shown.push_back(std::chrono::duration<double, std::milli>(
                                std::chrono::steady_clock::now() - start).count());
        });
        form.ShowAsMainForm();
        form.DXTimer1->SetEnabled(true);
        QTimer::singleShot(static_cast<int>(seconds * 1000), &app, [&] { app.Terminate(); });
        app.Run();
        const double rate = QGuiApplication::primaryScreen()->refreshRate();
        Report(shown, seconds, rate >= 1 ? rate : 60, form.DXDraw1->UsesOpenGL());
        if (shown.empty()) result = 1;
    }
    StopXvfb();
    return result;
}
