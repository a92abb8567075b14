// Checks a present into another program's window on a real X server: the
// buffer scaled to the host window with its aspect ratio kept, nothing
// drawn outside it, and the same after the host changes size.
// Usage: hosted_check [--opengl] WINDOW, where WINDOW is the x11_probe's
// 320 x 240 host at (100, 100). "--opengl" presents through OpenGL (Mesa's
// software rasterizer under Xvfb), otherwise through the raster painter.
// Prints what it found and exits 0 when the screen is right.
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>

#include <xcb/xcb.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "display/HostWindow.h"
#include "display/SaverDisplay.h"
#include "saver/SaverRun.h"
#include "saver/SaverWindow.h"
#include "settings/Settings.h"
#include "system/GpuPresence.h"
#include "tests/e2e/PresentChecks.h"
#include "ui/Application.h"

namespace {

using namespace present_checks;

// Changes the host's size as its owner would, and waits until the saver
// window follows.
void ResizeHost(Application& app, uint32_t host, QWidget& saver, QSize size) {
    auto* connection = qGuiApp->nativeInterface<QNativeInterface::QX11Application>()->connection();
    const uint32_t values[] = {static_cast<uint32_t>(size.width()),
                               static_cast<uint32_t>(size.height())};
    xcb_configure_window(connection, host, XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT,
                         values);
    xcb_flush(connection);
    QElapsedTimer clock;
    clock.start();
    while (saver.size() != size && clock.elapsed() < 5000) {
        app.processEvents(QEventLoop::AllEvents, 50);
    }
}

// Neither the pattern nor its bars: the screen around the host as it was.
bool Untouched(QColor c) {
    return !IsRed(c) && !IsBlue(c) && !IsGreen(c);
}

QImage Screen() {
    return QGuiApplication::primaryScreen()->grabWindow(0).toImage();
}

}  // namespace

int main(int argc, char** argv) {
    const bool openGL = argc > 2 && std::strcmp(argv[1], "--opengl") == 0;
    const uint32_t host = static_cast<uint32_t>(std::strtoul(argv[argc - 1], nullptr, 0));
    AllowSoftwareOpenGL(openGL);
    Application app(argc, argv);
    Settings settings;
    settings.ScreenMode = ScreenResolution::Size640x480;  // 4:3, as the host is
    SaverRun run;
    HostWindow hostWindow(host);
    SaverWindow form(settings, run);
    form.DrawInto(hostWindow);
    if (!ShowPattern(app, form, openGL)) return 1;

    // The host is 320 x 240 at (100, 100): the buffer fills it exactly.
    QImage screen = Screen();
    bool ok = Expect(screen, 105, 105, "buffer's top strip", IsGreen);
    ok &= Expect(screen, 105, 335, "buffer's bottom left", IsRed);
    ok &= Expect(screen, 255, 250, "buffer's left half", IsRed);
    ok &= Expect(screen, 265, 250, "buffer's right half", IsBlue);
    ok &= Expect(screen, 415, 335, "buffer's bottom right", IsBlue);
    ok &= Expect(screen, 95, 200, "left of the host", Untouched);
    ok &= Expect(screen, 425, 200, "right of the host", Untouched);
    ok &= Expect(screen, 200, 345, "below the host", Untouched);

    // 400 x 150: the picture 200 x 150 in the middle, bars of 100 beside.
    ResizeHost(app, host, form, {400, 150});
    ShowFrames(app, form.Display(), 3);
    screen = Screen();
    ok &= Expect(screen, 150, 200, "left bar after a new size", IsBlack);
    ok &= Expect(screen, 205, 102, "buffer's top strip after a new size", IsGreen);
    ok &= Expect(screen, 250, 200, "buffer's left half after a new size", IsRed);
    ok &= Expect(screen, 350, 200, "buffer's right half after a new size", IsBlue);
    ok &= Expect(screen, 450, 200, "right bar after a new size", IsBlack);
    ok &= Expect(screen, 200, 300, "where the host was before", Untouched);
    return ok ? 0 : 1;
}
