/*
 * Covers the screen with one X window and holds the keyboard and pointer on it. The window belongs
 * to the Xlib display, while the grabs belong to a second connection, made on demand and replaced
 * once it is unusable. The two held flags record the last grab attempt and are cleared when the
 * grabs are released, handed over or lost with their connection. Show has to come before a grab,
 * since X refuses one on a window that is not viewable.
 */
#include "lock/LockCover.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <unistd.h>

namespace {

// A cursor of one transparent pixel: the pointer is not shown over the lock.
Cursor MakeBlankCursor(Display* display, Window window) {
    static const char empty[1] = {0};
    Pixmap bitmap = XCreateBitmapFromData(display, window, empty, 1, 1);
    XColor black{};
    // The all-zero bitmap is also the mask, so no pixel is drawn and the colour does not matter.
    Cursor cursor = XCreatePixmapCursor(display, bitmap, bitmap, &black, &black, 0, 0);
    XFreePixmap(display, bitmap);
    return cursor;
}

}  // namespace

LockCover::LockCover(Display* display) : display_(display) {
    const int screen = DefaultScreen(display_);
    const Window root = RootWindow(display_, screen);
    XSetWindowAttributes attributes{};
    attributes.override_redirect = True;
    attributes.background_pixel = BlackPixel(display_, screen);
    // LockHolder relies on these: StructureNotify reports the cover being unmapped, Exposure asks
    // for the prompt to be redrawn, and KeyPress brings keys that arrive on this connection.
    attributes.event_mask = StructureNotifyMask | ExposureMask | KeyPressMask;
    window_ = XCreateWindow(display_, root, 0, 0, DisplayWidth(display_, screen),
                            DisplayHeight(display_, screen), 0, CopyFromParent, InputOutput,
                            CopyFromParent, CWOverrideRedirect | CWBackPixel | CWEventMask,
                            &attributes);
    blankCursor_ = MakeBlankCursor(display_, window_);
    XDefineCursor(display_, window_, blankCursor_);
    XStoreName(display_, window_, "Nirra Screen Saver Lock");
    // Xlib reads 32-bit property data as an array of long, even where long has 64 bits, so the pid
    // must be a long and not a pid_t.
    const long pid = getpid();
    XChangeProperty(display_, window_, XInternAtom(display_, "_NET_WM_PID", False), XA_CARDINAL, 32,
                    PropModeReplace, reinterpret_cast<const unsigned char*>(&pid), 1);
}

LockCover::~LockCover() {
    ReleaseGrabs();
    XDestroyWindow(display_, window_);
    XFreeCursor(display_, blankCursor_);
    XSync(display_, False);
}

void LockCover::Show() {
    FitRoot();
    XMapRaised(display_, window_);
    // Grabs go over another connection, and the server keeps no order between connections. Without
    // this wait a grab could be handled before the window is mapped and be refused.
    XSync(display_, False);
}

void LockCover::Hide() {
    XUnmapWindow(display_, window_);
    XSync(display_, False);
}

void LockCover::FitRoot() {
    // The root is asked each time because DisplayWidth and DisplayHeight keep the size known to
    // Xlib, which does not follow a monitor change by itself.
    XWindowAttributes root{};
    XGetWindowAttributes(display_, DefaultRootWindow(display_), &root);
    XMoveResizeWindow(display_, window_, 0, 0, static_cast<unsigned>(root.width),
                      static_cast<unsigned>(root.height));
}

GrabConnection& LockCover::Grabs() {
    if (!grabs_ || !grabs_->Usable()) {
        grabs_ = std::make_unique<GrabConnection>(DisplayString(display_));
        grabConnectionUntold_ = true;
    }
    return *grabs_;
}

void LockCover::OnGrabConnection(std::function<void(xcb_connection_t*)> made) {
    grabConnectionMade_ = std::move(made);
    // Set even if an earlier listener was told, so that the new one hears of the connection
    // already there.
    grabConnectionUntold_ = true;
    TellNewGrabConnection();
}

void LockCover::TellNewGrabConnection() {
    if (!grabConnectionUntold_ || !grabConnectionMade_ || !grabs_ || !grabs_->Usable()) return;
    // Cleared before the call, so the listener is told once even if it leads back here. When a
    // condition above fails the flag stays set and a later call tells it.
    grabConnectionUntold_ = false;
    grabConnectionMade_(grabs_->Xcb());
}

bool LockCover::TakeGrabs() {
    // Taken anew even while we believe we hold them: the server may have
    // ended a grab without telling us (a window unmapped, a break key).
    Grabs().Grab(static_cast<uint32_t>(window_), static_cast<uint32_t>(blankCursor_), pointerHeld_,
                 keyboardHeld_);
    TellNewGrabConnection();
    return HoldsGrabs();
}

bool LockCover::TakeGrabsFrom(uint32_t client, const std::function<bool()>& stillThere) {
    Grabs().TakeOver(client, stillThere, static_cast<uint32_t>(window_),
                     static_cast<uint32_t>(blankCursor_), pointerHeld_, keyboardHeld_);
    TellNewGrabConnection();
    return HoldsGrabs();
}

void LockCover::ReleaseGrabs() {
    if (grabs_) grabs_->Ungrab();
    keyboardHeld_ = false;
    pointerHeld_ = false;
}

// Only the flags change: nothing is ungrabbed, so the server keeps the grabs until the connection
// is ended. If there is no usable connection, Grabs makes one so that there is a client to name.
uint32_t LockCover::HandOverGrabs() {
    keyboardHeld_ = false;
    pointerHeld_ = false;
    return Grabs().Client();
}

int LockCover::GrabDescriptor() const {
    return grabs_ ? grabs_->Descriptor() : -1;
}

void LockCover::TakeGrabEvents(int limit,
                               const std::function<void(const xcb_generic_event_t&)>& onEvent) {
    grabEventsQueued_ = false;
    if (!grabs_) return;
    TellNewGrabConnection();
    grabEventsQueued_ = grabs_->TakeEvents(limit, onEvent);
    if (!grabs_->Usable()) {
        // Ended by the saver taking the grabs over (or by the server).
        grabs_.reset();
        keyboardHeld_ = false;
        pointerHeld_ = false;
    }
}
