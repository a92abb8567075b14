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
#include "tests/e2e/PresentChecks.h"
#include "ui/Application.h"

using namespace present_checks;

int main(int argc, char** argv) {
    const bool brokenShader = argc > 1 && std::strcmp(argv[1], "--broken-shader") == 0;
    const bool openGL = brokenShader || (argc > 1 && std::strcmp(argv[1], "--opengl") == 0);
    AllowSoftwareOpenGL(openGL);
    if (brokenShader) SaverGLView::UseShaderSources(nullptr, "this is no shader");
    Application app(argc, argv);
    Settings settings;
    settings.ScreenMode = ScreenResolution::Size640x480;  // 4:3 on a wider screen
    SaverRun run;
    SaverWindow form(settings, run);
    if (!ShowPattern(app, form, openGL)) return 1;
    if (brokenShader) {
        if (form.Display().UsesOpenGL()) {
            std::printf("present: still on OpenGL without a shader program\n");
            return 1;
        }
        ShowFrames(app, form.Display(), 3);  // now through the raster painter
    }

    const QImage screen = QGuiApplication::primaryScreen()->grabWindow(0).toImage();
    // 640 x 480 scaled into 1024 x 600 is 800 x 600 from x = 112.
    bool ok = screen.size() == QSize(1024, 600);
    ok &= Expect(screen, 50, 300, "left bar", IsBlack);
    ok &= Expect(screen, 120, 5, "buffer's top strip", IsGreen);
    ok &= Expect(screen, 120, 594, "buffer's bottom left", IsRed);
    ok &= Expect(screen, 500, 300, "buffer's left half", IsRed);
    ok &= Expect(screen, 530, 300, "buffer's right half", IsBlue);
    ok &= Expect(screen, 905, 594, "buffer's bottom right", IsBlue);
    ok &= Expect(screen, 970, 300, "right bar", IsBlack);
    return ok ? 0 : 1;
}
