#pragma once
// What the present checks share: a test pattern painted into the saver
// display's buffer, a loop that shows frames, and the colours looked for on
// the screen's pixels.
#include <QColor>
#include <QElapsedTimer>
#include <QImage>

#include <cstdint>
#include <cstdio>

#include "display/SaverDisplay.h"
#include "saver/SaverWindow.h"
#include "ui/Application.h"

namespace present_checks {

constexpr uint16_t Red = 0xF800;
constexpr uint16_t Blue = 0x001F;
constexpr uint16_t Green = 0x07E0;

// A green strip along the top of the buffer, below it the left half red and
// the right half blue: a present that mirrors or turns it shows.
inline void PaintPattern(QImage& buffer) {
    for (int y = 0; y < buffer.height(); ++y) {
        auto* row = reinterpret_cast<uint16_t*>(buffer.scanLine(y));
        for (int x = 0; x < buffer.width(); ++x) {
            row[x] = y < buffer.height() / 8 ? Green : x < buffer.width() / 2 ? Red : Blue;
        }
    }
}

// Runs the loop until `frames` presents were shown, or ten seconds passed.
inline void ShowFrames(Application& app, SaverDisplay& display, int frames) {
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

// Sets the saver window's display up, paints the pattern into its buffer,
// shows the window and three frames. False, and says so, when the display
// did not take the present asked for (OpenGL or the raster painter).
inline bool ShowPattern(Application& app, SaverWindow& form, bool openGL) {
    form.SetDisplayMode();
    if (form.Display().UsesOpenGL() != openGL) {
        std::printf("present: expected %s\n", openGL ? "OpenGL" : "raster");
        return false;
    }
    PaintPattern(form.Display().Buffer());
    form.ShowAsMainForm();
    ShowFrames(app, form.Display(), 3);
    return true;
}

// Prints what the pixel at (x, y) is and whether `test` takes it.
inline bool Expect(const QImage& screen, int x, int y, const char* what, bool (*test)(QColor)) {
    const QColor colour = screen.pixelColor(x, y);
    const bool ok = test(colour);
    std::printf("%s at (%d, %d): rgb(%d, %d, %d) %s\n", what, x, y, colour.red(), colour.green(),
                colour.blue(), ok ? "ok" : "WRONG");
    return ok;
}

inline bool IsBlack(QColor c) {
    return c.red() < 16 && c.green() < 16 && c.blue() < 16;
}
inline bool IsRed(QColor c) {
    return c.red() > 200 && c.green() < 40 && c.blue() < 40;
}
inline bool IsBlue(QColor c) {
    return c.blue() > 200 && c.red() < 40 && c.green() < 40;
}
inline bool IsGreen(QColor c) {
    return c.green() > 200 && c.red() < 40 && c.blue() < 40;
}

}  // namespace present_checks
