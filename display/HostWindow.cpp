#include "display/HostWindow.h"

#include <QEvent>
#include <QGuiApplication>
#include <QWindow>

#include <xcb/xcb.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <optional>
#include <string>

#include "display/UnmanagedWindows.h"
#include "system/Exceptions.h"
#include "ui/ErrorReport.h"

namespace {

xcb_connection_t* Connection() {
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

std::string WindowName(uint32_t id) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%x", id);
    return text;
}

xcb_window_t RootOf(xcb_connection_t* connection) {
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    return screen ? screen->root : 0;
}

// The size of `window`, or nothing when there is no such window.
std::optional<QSize> WindowSize(xcb_connection_t* connection, xcb_window_t window) {
    xcb_get_geometry_reply_t* geometry =
        xcb_get_geometry_reply(connection, xcb_get_geometry(connection, window), nullptr);
    if (!geometry) return std::nullopt;
    const QSize size(geometry->width, geometry->height);
    std::free(geometry);
    return size;
}

// Adds the structure events (a new size, the window's end) of `window` to
// what this program already hears of it: the root window's events are
// Qt's own too.
void HearStructureOf(xcb_connection_t* connection, xcb_window_t window) {
    auto cookie = xcb_get_window_attributes(connection, window);
    xcb_get_window_attributes_reply_t* reply = xcb_get_window_attributes_reply(connection, cookie,
                                                                               nullptr);
    uint32_t mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
    if (reply) mask |= reply->your_event_mask;
    std::free(reply);
    xcb_change_window_attributes(connection, window, XCB_CW_EVENT_MASK, &mask);
    xcb_flush(connection);
}

// The window-manager properties Qt gives every window it makes. On a child
// of another program's window they would only tell that program, or a tool
// that walks the tree, that this window wants to be managed.
void ForgetWindowManagerHints(xcb_connection_t* connection, xcb_window_t window) {
    static const char* const names[] = {"WM_HINTS",        "WM_NORMAL_HINTS",     "WM_PROTOCOLS",
                                        "_MOTIF_WM_HINTS", "_NET_WM_WINDOW_TYPE", "_NET_WM_STATE",
                                        "WM_CLIENT_LEADER"};
    // All the names asked at once, then the answers read: one round trip.
    xcb_intern_atom_cookie_t cookies[std::size(names)];
    for (size_t i = 0; i < std::size(names); ++i) {
        cookies[i] = xcb_intern_atom(connection, 1, std::strlen(names[i]), names[i]);
    }
    for (xcb_intern_atom_cookie_t cookie : cookies) {
        xcb_intern_atom_reply_t* atom = xcb_intern_atom_reply(connection, cookie, nullptr);
        if (atom && atom->atom != XCB_ATOM_NONE)
            xcb_delete_property(connection, window, atom->atom);
        std::free(atom);
    }
    xcb_flush(connection);
}

}  // namespace

HostWindow::HostWindow(uint32_t id) {
    xcb_connection_t* connection = Connection();
    if (!connection) {
        throw EDirectDrawError("Window " + WindowName(id) + " cannot be drawn into without X11");
    }
    root_ = id == 0;
    id_ = root_ ? RootOf(connection) : id;
    const std::string missing = "There is no window " + WindowName(id_) + " to draw into";
    if (!WindowSize(connection, id_)) throw EDirectDrawError(missing);
    HearStructureOf(connection, id_);
    // Asked again now that its end would be heard: a window destroyed in
    // between has no size any more.
    const std::optional<QSize> size = WindowSize(connection, id_);
    if (!size) throw EDirectDrawError(missing);
    size_ = *size;
    if (!root_) {
        UnmanagedWindows::Begin(connection);
        foreign_.reset(QWindow::fromWinId(id_));
    }
    qGuiApp->installNativeEventFilter(this);
}

HostWindow::~HostWindow() {
    if (qGuiApp) qGuiApp->removeNativeEventFilter(this);
}

void HostWindow::Adopt(QWidget& window) {
    adopted_ = &window;
    if (root_) {
        // A child of the root is a top-level window: no window manager
        // frames it, moves it or gives it the focus.
        window.setWindowFlags(Qt::Window | Qt::FramelessWindowHint |
                              Qt::X11BypassWindowManagerHint | Qt::WindowStaysOnBottomHint |
                              Qt::WindowDoesNotAcceptFocus);
    } else {
        // Stacking is the host's, and so is the focus; a request to stay
        // on top would only be a message to a window manager about a
        // window it does not manage. The input is the host's too: the
        // window selects none and lets the pointer through, so the host
        // hears every move and key over it.
        window.setWindowFlags(Qt::Window | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus |
                              Qt::WindowTransparentForInput);
    }
    window.winId();
    PutInHost();
    // Qt makes the native window anew when an OpenGL view joins a window
    // made for the raster painter, and the new one has no parent yet.
    window.installEventFilter(this);
}

void HostWindow::PutInHost() {
    QWindow* handle = adopted_->windowHandle();
    if (foreign_ && handle && handle->parent() != foreign_.get()) handle->setParent(foreign_.get());
    adopted_->setGeometry(0, 0, size_.width(), size_.height());
    if (foreign_) ForgetWindowManagerHints(Connection(), adopted_->winId());
}

bool HostWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == adopted_ && event->type() == QEvent::WinIdChange) PutInHost();
    return false;
}

void HostWindow::ShowAdopted() {
    if (!adopted_) return;
    adopted_->show();
    if (root_) {
        adopted_->lower();
    } else {
        ForgetWindowManagerHints(Connection(), adopted_->winId());
    }
}

void HostWindow::FollowHostSize(const QSize& size) {
    if (size == size_) return;
    size_ = size;
    if (adopted_) adopted_->setGeometry(0, 0, size.width(), size.height());
}

bool HostWindow::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) {
    if (eventType != "xcb_generic_event_t") return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    switch (event->response_type & 0x7f) {
    case XCB_CONFIGURE_NOTIFY: {
        const auto* configure = static_cast<const xcb_configure_notify_event_t*>(message);
        if (configure->window == id_) FollowHostSize({configure->width, configure->height});
        break;
    }
    case XCB_DESTROY_NOTIFY: {
        const auto* destroy = static_cast<const xcb_destroy_notify_event_t*>(message);
        if (destroy->window == id_ && OnGone) Guarded(OnGone);
        break;
    }
    default: break;
    }
    return false;
}
