// first_light: the time from starting the real saver to the first lit
// screen, against bare_fill, a Qt program that only fills a full-screen
// window, on a private 1280 x 1024 Xvfb (whose screen is black until a
// window shows). "Lit" is the first moment a pixel of the screen's middle
// row or column is not black; both are read every 2 ms. The saver runs as
// a user's first run does: default settings (backgrounds on, the music
// played once, on SDL's silent output, there being no sound card here), the
// bundled archives and a fresh registry. The two programs take turns, and
// each round's saver is set against that round's bare fill. A first round
// of each, not counted, brings their files into the page cache.
// Usage: first_light [rounds], 9 by default.
#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

#include "bench/FigureLine.h"
#include "tests/common/PrivateXvfb.h"
#include "tests/common/PrivateHome.h"

// Last: Xlib's macros (None, Status) would clash with the names above.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace {

using Clock = std::chrono::steady_clock;
constexpr double GiveUpSeconds = 20;

double SecondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// Whether any pixel of the rectangle of the screen is not black.
bool AnyLit(Display* display, int x, int y, int width, int height) {
    XImage* image = XGetImage(display, DefaultRootWindow(display), x, y, width, height, AllPlanes,
                              ZPixmap);
    if (!image) return false;
    bool lit = false;
    for (int row = 0; row < height && !lit; ++row) {
        for (int column = 0; column < width && !lit; ++column) {
            lit = (XGetPixel(image, column, row) & 0xffffff) != 0;
        }
    }
    XDestroyImage(image);
    return lit;
}

// Whether any pixel of the screen's middle row or middle column is lit.
bool ScreenLit(Display* display) {
    const int width = DisplayWidth(display, DefaultScreen(display));
    const int height = DisplayHeight(display, DefaultScreen(display));
    return AnyLit(display, 0, height / 2, width, 1) || AnyLit(display, width / 2, 0, 1, height);
}

// Waits until the screen is lit (or dark again when `lit` is false);
// returns the seconds since `start`, or a negative figure on giving up.
double WaitForScreen(Display* display, bool lit, Clock::time_point start) {
    while (SecondsSince(start) < GiveUpSeconds) {
        if (ScreenLit(display) == lit) return SecondsSince(start);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return -1;
}

// Starts `program` (with `argument` unless null), times it to the first lit
// screen, ends it with SIGTERM and waits until the screen is dark again.
// Negative when the screen never lit or never went dark.
double TimeToLight(Display* display, const char* program, const char* argument) {
    const auto start = Clock::now();
    const pid_t pid = fork();
    if (pid == 0) {
        execl(program, program, argument, static_cast<char*>(nullptr));
        _exit(127);
    }
    const double seconds = WaitForScreen(display, true, start);
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
    const bool dark = WaitForScreen(display, false, Clock::now()) >= 0;
    return dark ? seconds : -1;
}

}  // namespace

int main(int argc, char** argv) {
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 9;
    PrivateXvfb xvfb("1280x1024x24");
    if (!xvfb.Started()) {
        std::fprintf(stderr, "first_light: cannot start Xvfb\n");
        return 1;
    }
    const PrivateHome home("bench",
                           {{"XDG_CONFIG_HOME", "config"}, {"XDG_RUNTIME_DIR", "runtime"}});
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "first_light: cannot open the display\n");
        return 1;
    }
    std::vector<double> saver, bare, ratios;
    for (int round = 0; round <= rounds; ++round) {
        const double fill = TimeToLight(display, NIRRA_BARE_FILL_PATH, nullptr);
        const double light = TimeToLight(display, NIRRA_SAVER_PATH, "/S");
        if (fill < 0 || light < 0) {
            std::fprintf(stderr, "first_light: the %s did not light the screen in round %d\n",
                         fill < 0 ? "bare fill" : "saver", round);
            return 1;
        }
        if (round == 0) continue;  // the page cache's round
        std::printf("round %d: saver %.0f ms, bare Qt fill %.0f ms\n", round, light * 1000,
                    fill * 1000);
        saver.push_back(light);
        bare.push_back(fill);
        ratios.push_back(light / fill);
    }
    XCloseDisplay(display);
    std::printf("median first light: saver %.0f ms, bare Qt fill %.0f ms; ratio %.2f median of the "
                "rounds\n",
                MedianOf(saver) * 1000, MedianOf(bare) * 1000, MedianOf(ratios));
    PrintFigure("first_light", ratios);
    return 0;
}
