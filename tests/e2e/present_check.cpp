// Checks the picture a present leaves on a real X server: the buffer scaled
// to the whole screen with its aspect ratio kept and black bars beside it.
// Run on a 1024 x 600 screen; "--opengl" presents through OpenGL (Mesa's
// software rasterizer under Xvfb), otherwise through the raster painter;
// "--broken-shader" starts on OpenGL with a shader the driver cannot build,
// and the raster painter must take over.
// Prints what it found and exits 0 when the screen is right.
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>

#include <cstdio>
#include <cstring>

#include "display/SaverDisplay.h"
#include "display/SaverGLView.h"
#include "saver/SaverRun.h"
#include "saver/SaverWindow.h"
#include "settings/Settings.h"
#include "system/GpuPresence.h"
#include "ui/Application.h"

namespace {

constexpr uint16_t Red = 0xF800;
constexpr uint16_t Blue = 0x001F;
constexpr uint16_t Green = 0x07E0;

// A green strip along the top of the buffer, below it the left half red and
// the right half blue: a present that mirrors or turns it shows.
void PaintPattern(QImage& buffer) {
    for (int y = 0; y < buffer.height(); ++y) {
        auto* row = reinterpret_cast<uint16_t*>(buffer.scanLine(y));
        for (int x = 0; x < buffer.width(); ++x) {
            row[x] = y < buffer.height() / 8 ? Green : x < buffer.width() / 2 ? Red : Blue;
        }
    }
}

// Runs the loop until `frames` presents were shown.
void ShowFrames(Application& app, SaverDisplay& display, int frames) {
    int shown = 0;
    const auto counting = QObject::connect(&display, &SaverDisplay::FrameShown, [&] { ++shown; });
    QElapsedTimer clock;
    clock.start();
    while (shown < frames && clock.elapsed() < 10000) {
        if (display.CanDraw()) display.Present();
        app.processEvents(QEventLoop::AllEvents, 50);
    }
    QObject::disconnect(counting);
}

bool Expect(const QImage& screen, int x, int y, const char* what, bool (*test)(QColor)) {
    const QColor colour = screen.pixelColor(x, y);
    const bool ok = test(colour);
    std::printf("%s at (%d, %d): rgb(%d, %d, %d) %s\n", what, x, y, colour.red(), colour.green(),
                colour.blue(), ok ? "ok" : "WRONG");
    return ok;
}

}  // namespace

int main(int argc, char** argv) {
    const bool brokenShader = argc > 1 && std::strcmp(argv[1], "--broken-shader") == 0;
    const bool openGL = brokenShader || (argc > 1 && std::strcmp(argv[1], "--opengl") == 0);
    AllowSoftwareOpenGL(openGL);
    if (brokenShader) SaverGLView::UseShaderSources(nullptr, "this is no shader");
    Application app(argc, argv);
    Settings settings;
    settings.ScreenMode = 0;  // a 640 x 480 buffer, 4:3 on a wider screen
    SaverRun run;
    SaverWindow form(settings, run);
    form.SetDisplayMode();
    if (form.display->UsesOpenGL() != openGL) {
        std::printf("present: expected %s\n", openGL ? "OpenGL" : "raster");
        return 1;
    }
    PaintPattern(form.display->Buffer());
    form.ShowAsMainForm();
    ShowFrames(app, *form.display, 3);
    if (brokenShader) {
        if (form.display->UsesOpenGL()) {
            std::printf("present: still on OpenGL without a shader program\n");
            return 1;
        }
        ShowFrames(app, *form.display, 3);  // now through the raster painter
    }

    const QImage screen = QGuiApplication::primaryScreen()->grabWindow(0).toImage();
    // 640 x 480 scaled into 1024 x 600 is 800 x 600 from x = 112.
    auto black = [](QColor c) { return c.red() < 16 && c.green() < 16 && c.blue() < 16; };
    auto red = [](QColor c) { return c.red() > 200 && c.green() < 40 && c.blue() < 40; };
    auto blue = [](QColor c) { return c.blue() > 200 && c.red() < 40 && c.green() < 40; };
    auto green = [](QColor c) { return c.green() > 200 && c.red() < 40 && c.blue() < 40; };
    bool ok = screen.size() == QSize(1024, 600);
    ok &= Expect(screen, 50, 300, "left bar", black);
    ok &= Expect(screen, 120, 5, "buffer's top strip", green);
    ok &= Expect(screen, 120, 594, "buffer's bottom left", red);
    ok &= Expect(screen, 500, 300, "buffer's left half", red);
    ok &= Expect(screen, 530, 300, "buffer's right half", blue);
    ok &= Expect(screen, 905, 594, "buffer's bottom right", blue);
    ok &= Expect(screen, 970, 300, "right bar", black);
    return ok ? 0 : 1;
}
