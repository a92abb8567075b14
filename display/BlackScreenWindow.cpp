/*
 * Styles a window as a bare black surface, and ties its geometry to its screen through one lasting
 * connection to the window handle and one to the current screen.
 */
#include "display/BlackScreenWindow.h"

#include <QPalette>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include <memory>

void MakeBlackScreenWindow(QWidget& window) {
    window.setWindowFlags(Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    window.setCursor(Qt::BlankCursor);
    window.setMouseTracking(true);
    window.setAutoFillBackground(true);
    QPalette black = window.palette();
    black.setColor(QPalette::Window, Qt::black);
    window.setPalette(black);
}

void KeepFillingItsScreen(QWidget& window) {
    window.winId();  // makes the window handle, whose screen is followed
    QWindow* handle = window.windowHandle();
    const auto fill = [&window, handle] {
        if (QScreen* screen = handle->screen()) {
            window.setGeometry(screen->geometry());
        }
    };
    // The size of the screen the window is on now; the watch moves along.
    auto sizeWatch = std::make_shared<QMetaObject::Connection>();
    const auto watch = [&window, sizeWatch, fill](QScreen* screen) {
        // Drops the previous screen's connection so that watches don't pile up as the window
        // moves; the first call finds an empty one, which is harmless.
        QObject::disconnect(*sizeWatch);
        if (screen) {
            *sizeWatch = QObject::connect(screen, &QScreen::geometryChanged, &window, fill);
        }
    };
    // Only starts the watch: nothing is resized until a first change, so the initial geometry is
    // the caller's to set.
    watch(handle->screen());
    QObject::connect(handle, &QWindow::screenChanged, &window, [watch, fill](QScreen* screen) {
        watch(screen);
        fill();
    });
}
