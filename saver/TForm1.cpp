#include "saver/TForm1.h"

#include <QGuiApplication>
#include <QScreen>

TForm1* Form1 = nullptr;

TForm1::TForm1(QWidget* parent) : Form(parent) {
    setWindowTitle("Nirra Screen Saver");
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    setCursor(Qt::BlankCursor);
    setAutoFillBackground(true);
    QPalette black = palette();
    black.setColor(QPalette::Window, Qt::black);
    setPalette(black);
}

void TForm1::ShowAsMainForm() {
    // Without a window manager a full-screen request alone leaves the
    // window at 0 x 0, so it is given the screen's geometry first.
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        setGeometry(screen->geometry());
    }
    showFullScreen();
    activateWindow();
    raise();
}
