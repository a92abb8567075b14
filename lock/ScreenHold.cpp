#include "lock/ScreenHold.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGuiApplication>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <utility>
#include <xcb/xcb.h>

#include "lock/GrabTakeOver.h"
#include "ui/Application.h"

namespace {

// Qt's own connection to the X server: a grab belongs to the client that
// asked for it, and the events it redirects must reach Qt's event queue.
xcb_connection_t* Connection() {
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

// Maps `window` again when something unmapped it behind our back: the server
// refuses grabs for a window that is not viewable, and the desktop shows.
void MapIfUnmapped(xcb_connection_t* connection, xcb_window_t window) {
    auto cookie = xcb_get_window_attributes(connection, window);
    xcb_get_window_attributes_reply_t* reply = xcb_get_window_attributes_reply(connection, cookie,
                                                                               nullptr);
    if (reply && reply->map_state == XCB_MAP_STATE_UNMAPPED) {
        xcb_map_window(connection, window);
        const uint32_t above = XCB_STACK_MODE_ABOVE;
        xcb_configure_window(connection, window, XCB_CONFIG_WINDOW_STACK_MODE, &above);
        xcb_flush(connection);
    }
    std::free(reply);
}

bool GrabPointer(xcb_connection_t* connection, xcb_window_t window) {
    // Our own windows see their pointer events as usual (the password
    // window's buttons, an error box's); every other event reaches the
    // holding window.
    const uint16_t mask = XCB_EVENT_MASK_BUTTON_PRESS | XCB_EVENT_MASK_BUTTON_RELEASE |
                          XCB_EVENT_MASK_POINTER_MOTION;
    auto cookie = xcb_grab_pointer(connection, 1, window, mask, XCB_GRAB_MODE_ASYNC,
                                   XCB_GRAB_MODE_ASYNC, XCB_NONE, XCB_NONE, XCB_CURRENT_TIME);
    xcb_grab_pointer_reply_t* reply = xcb_grab_pointer_reply(connection, cookie, nullptr);
    const bool held = reply && reply->status == XCB_GRAB_STATUS_SUCCESS;
    std::free(reply);
    return held;
}

bool GrabKeyboard(xcb_connection_t* connection, xcb_window_t window) {
    // Every key goes to exactly this window, whatever the input focus.
    auto cookie = xcb_grab_keyboard(connection, 0, window, XCB_CURRENT_TIME, XCB_GRAB_MODE_ASYNC,
                                    XCB_GRAB_MODE_ASYNC);
    xcb_grab_keyboard_reply_t* reply = xcb_grab_keyboard_reply(connection, cookie, nullptr);
    const bool held = reply && reply->status == XCB_GRAB_STATUS_SUCCESS;
    std::free(reply);
    return held;
}

// Windows that take part in the keyboard's hand-over: the program's own
// dialogs and boxes, not tool tips or menus, which manage their own input,
// nor windows that never take the focus (the covers of the other screens),
// which would take the keyboard from the saver and the password window.
bool IsHandOverWindow(const QWidget* widget) {
    if (!widget->isWindow() || widget->testAttribute(Qt::WA_X11DoNotAcceptFocus)) return false;
    const Qt::WindowType type = widget->windowType();
    return type != Qt::ToolTip && type != Qt::Popup && type != Qt::Desktop;
}

bool IsMenu(const QWidget* widget) {
    return widget->isWindow() && widget->windowType() == Qt::Popup;
}

}  // namespace

ScreenHold::ScreenHold(QWidget* holder) : holder_(holder) {
    retry_.setSingleShot(true);
    connect(&retry_, &QTimer::timeout, this, &ScreenHold::Regrab);
    connect(&renew_, &QTimer::timeout, this, [this] {
        // A menu of our own holds the input while it is open; it has its
        // grabs from the server until it closes, and a retry renews anyway.
        if (!retry_.isActive() && !QApplication::activePopupWidget()) Renew();
    });
    renew_.start(kRenewMs);
    if (qApp) qApp->installEventFilter(this);
    if (holder_ && holder_->isVisible()) NoteShown(holder_);
}

int ScreenHold::ConnectionDescriptor() {
    xcb_connection_t* connection = Connection();
    return connection ? xcb_get_file_descriptor(connection) : -1;
}

uint32_t ScreenHold::ConnectionResource() const {
    return Connection() && holder_ ? static_cast<uint32_t>(holder_->winId()) : 0;
}

ScreenHold::~ScreenHold() {
    if (qApp) qApp->removeEventFilter(this);
    Release();
}

bool ScreenHold::eventFilter(QObject* watched, QEvent* event) {
    if (watched == holder_ && event->type() == QEvent::Close) {
        // The saver ends through the password or the program's own end,
        // never through a close request of the window manager or a user.
        auto* app = Application::Instance();
        if (!app || !app->Terminated()) {
            event->ignore();
            return true;
        }
    }
    auto* widget = qobject_cast<QWidget*>(watched);
    if (widget && IsHandOverWindow(widget)) {
        if (event->type() == QEvent::Show) NoteShown(widget);
        if (event->type() == QEvent::Hide) NoteHidden(widget);
    }
    if (widget && IsMenu(widget) && event->type() == QEvent::Hide) {
        // A closing menu takes the grabs with it.
        QTimer::singleShot(0, this, &ScreenHold::Renew);
    }
    return QObject::eventFilter(watched, event);
}

void ScreenHold::NoteShown(QWidget* window) {
    NoteHidden(window);
    shown_.emplace_back(window);
}

void ScreenHold::NoteHidden(QWidget* window) {
    std::erase_if(shown_, [window](const QPointer<QWidget>& w) { return !w || w == window; });
    // The window is shown or hidden on the screen only once the loop has
    // sent Qt's requests, so the grabs follow from the loop.
    quickRetriesLeft_ = kQuickRetryCount;
    retry_.start(0);
}

QWidget* ScreenHold::KeyboardWindow() const {
    for (auto it = shown_.rbegin(); it != shown_.rend(); ++it) {
        if (*it && (*it)->isVisible()) return *it;
    }
    return holder_;
}

bool ScreenHold::Holding() const {
    QWidget* wanted = KeyboardWindow();
    return pointerHeld_ && wanted && keyboardHolder_ != 0 &&
           keyboardHolder_ == static_cast<uint32_t>(wanted->winId());
}

void ScreenHold::Regrab() {
    if (TryGrabs() == Outcome::Held) {
        if (reportedWait_) std::fprintf(stderr, "nirra-saver: the screen is held now.\n");
        reportedWait_ = false;
        return;
    }
    ScheduleRetry();
}

void ScreenHold::Renew() {
    pointerHeld_ = false;
    keyboardHolder_ = 0;
    quickRetriesLeft_ = kQuickRetryCount;
    Regrab();
}

void ScreenHold::AwaitHandOver(std::function<void()> ready) {
    handOverReady_ = std::move(ready);
    renew_.stop();
    Renew();
}

void ScreenHold::TakeGrabsNow() {
    handOverReady_ = nullptr;
    if (!renew_.isActive()) renew_.start(kRenewMs);
    Renew();
}

void ScreenHold::TakeGrabsFrom(uint32_t client, const std::function<bool()>& stillThere) {
    xcb_connection_t* connection = Connection();
    if (!connection || client == 0) return TakeGrabsNow();
    TakeGrabsOver(connection, client, stillThere, [this] { TakeGrabsNow(); });
}

ScreenHold::Outcome ScreenHold::ReadyForHandOver() {
    xcb_connection_t* connection = Connection();
    const auto window = static_cast<xcb_window_t>(holder_->winId());
    MapIfUnmapped(connection, window);
    auto cookie = xcb_get_window_attributes(connection, window);
    xcb_get_window_attributes_reply_t* reply = xcb_get_window_attributes_reply(connection, cookie,
                                                                               nullptr);
    const bool viewable = reply && reply->map_state == XCB_MAP_STATE_VIEWABLE;
    std::free(reply);
    if (!viewable) return Outcome::Retry;
    // Called once; the grabs come with the holder's hand-over.
    auto ready = std::exchange(handOverReady_, [] {});
    ready();
    return Outcome::Held;
}

ScreenHold::Outcome ScreenHold::TryGrabs() {
    xcb_connection_t* connection = Connection();
    QWidget* wanted = KeyboardWindow();
    if (!connection || !holder_ || !holder_->isVisible()) {
        // Nothing to hold on this platform, or the saver window is not on
        // the screen yet: its Show brings the grabs.
        return Outcome::Held;
    }
    if (handOverReady_) return ReadyForHandOver();
    if (!pointerHeld_) {
        const auto holder = static_cast<xcb_window_t>(holder_->winId());
        pointerHeld_ = GrabPointer(connection, holder);
        if (!pointerHeld_) MapIfUnmapped(connection, holder);
    }
    const auto window = static_cast<uint32_t>(wanted->winId());
    // A window not yet viewable refuses the grab; the keyboard then stays
    // where it was until the retry.
    if (keyboardHolder_ != window && GrabKeyboard(connection, window)) {
        keyboardHolder_ = window;
    }
    return pointerHeld_ && keyboardHolder_ == window ? Outcome::Held : Outcome::Retry;
}

void ScreenHold::ScheduleRetry() {
    if (handOverReady_) {
        // Waiting for the holding window to show, not for another program.
        retry_.start(kQuickRetryMs);
        return;
    }
    if (quickRetriesLeft_ > 0) {
        --quickRetriesLeft_;
        retry_.start(kQuickRetryMs);
        return;
    }
    if (!reportedWait_) {
        std::fprintf(stderr, "nirra-saver: another program holds the keyboard or the pointer; "
                             "trying again every second.\n");
        reportedWait_ = true;
    }
    retry_.start(kSlowRetryMs);
}

void ScreenHold::Release() {
    retry_.stop();
    renew_.stop();
    xcb_connection_t* connection = Connection();
    if (!connection || leaveGrabs_) return;
    if (keyboardHolder_ != 0) xcb_ungrab_keyboard(connection, XCB_CURRENT_TIME);
    if (pointerHeld_) xcb_ungrab_pointer(connection, XCB_CURRENT_TIME);
    xcb_flush(connection);
    keyboardHolder_ = 0;
    pointerHeld_ = false;
}
