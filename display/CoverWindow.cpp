#include "display/CoverWindow.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScreen>

#include "display/BlackScreenWindow.h"
#include "display/TypedCharacter.h"

CoverWindow::CoverWindow(QScreen* screen) {
    setWindowTitle("Nirra Screen Saver Cover");
    MakeBlackScreenWindow(*this);
    // The saver window keeps the activation and the keyboard focus: the
    // frames run only while the program is active, and the screen hold
    // hands the keyboard only to windows that take the focus.
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_X11DoNotAcceptFocus);
    Cover(screen);
}

void CoverWindow::Cover(QScreen* screen) {
    // Without a window manager a full-screen request alone leaves the
    // window where it was made, so it gets the screen's geometry as well.
    setScreen(screen);
    setGeometry(screen->geometry());
}

void CoverWindow::mouseMoveEvent(QMouseEvent* event) {
    event->accept();
    if (OnMouseMove) OnMouseMove();
}

void CoverWindow::keyPressEvent(QKeyEvent* event) {
    event->accept();
    const std::string text = TypedCharacter(*event);
    if (!text.empty() && OnKeyPress) OnKeyPress(text);
}

// A closed cover would show the screen's desktop while the saver runs on.
void CoverWindow::closeEvent(QCloseEvent* event) {
    event->ignore();
}
