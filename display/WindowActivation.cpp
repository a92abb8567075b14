#include "display/WindowActivation.h"

#include <QEvent>
#include <QGuiApplication>
#include <QPointer>
#include <QWidget>
#include <QWindow>

namespace {

void TakeServerFocus(QWindow* window);

// Waits for the first exposure of one window, then removes itself.
class ExposureWatch : public QObject {
public:
    explicit ExposureWatch(QWindow* window) : QObject(window), window_(window) {
        window->installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == window_ && event->type() == QEvent::Expose && window_->isExposed()) {
            window_->removeEventFilter(this);
            TakeServerFocus(window_);
            deleteLater();
        }
        return false;
    }

private:
    QPointer<QWindow> window_;
};

}  // namespace

void ActivateWhenShown(QWidget* window) {
    window->winId();  // makes the native window, and with it the QWindow
    QWindow* handle = window->windowHandle();
    if (!handle) return;
    if (handle->isExposed()) {
        TakeServerFocus(handle);
        return;
    }
    new ExposureWatch(handle);
}

void TakeInputFocus(QWidget* window) {
    window->winId();
    if (QWindow* handle = window->windowHandle()) TakeServerFocus(handle);
}

// Xlib last: its macros (Expose, None, ...) would clash with Qt's names.
#include <X11/Xlib.h>

namespace {

// The window system is asked as usual; on X11 the window also takes the
// input focus straight from the server.
void TakeServerFocus(QWindow* window) {
    window->requestActivate();
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11 || !x11->display()) return;
    XSetInputFocus(x11->display(), static_cast<Window>(window->winId()), RevertToParent,
                   CurrentTime);
    XFlush(x11->display());
}

}  // namespace
