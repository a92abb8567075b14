#pragma once
// The holder's cover: one black override-redirect window over the whole
// root window, so over every monitor and the gaps between them, without a
// pointer. Override-redirect, because no window manager may frame, move or
// close it. The keyboard and pointer grabs the holder takes are taken on it.
#include <X11/Xlib.h>

class LockCover {
public:
    // Makes the window, unmapped, the size of the root window.
    explicit LockCover(Display* display);
    // Lets the grabs go and destroys the window.
    ~LockCover();
    LockCover(const LockCover&) = delete;
    LockCover& operator=(const LockCover&) = delete;

    Window Id() const { return window_; }

    // Maps the window on top of every other and waits until the server has
    // done it, so a grab taken next finds it viewable.
    void Show();
    void Hide();
    // Follows the root window's size (monitors added, removed or resized).
    void FitRoot();

    // Takes the keyboard and the pointer on the cover. True when both are
    // held; a grab another client holds is refused and tried again later.
    bool TakeGrabs();
    // Lets both grabs go and waits until the server has done it, so the
    // saver's own grab that follows cannot be refused because of ours.
    void ReleaseGrabs();
    bool HoldsGrabs() const { return keyboardHeld_ && pointerHeld_; }

private:
    Display* display_;
    Window window_ = 0;
    Cursor blankCursor_ = 0;
    bool keyboardHeld_ = false;
    bool pointerHeld_ = false;
};
