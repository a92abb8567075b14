#pragma once
// Keeps the holder's cover directly below the saver's own windows and above
// every other window. The saver's windows are the root's children (or a
// window manager's frames around them) whose _NET_WM_PID is the running
// saver's process; every other window that is mapped above the cover (a
// notification, an override-redirect pop-up, a window raised by its
// program) goes below it again as soon as the change shows in the events
// the root window reports.
//
// The guard raises the saver's windows above the cover in their own order
// and puts the cover right below the lowest of them; it never moves another
// program's window. A program that keeps raising its window above the lock
// is answered each time it does.
#include <X11/Xlib.h>
#include <sys/types.h>

#include <unordered_map>
#include <vector>

class StackGuard {
public:
    // Watches the root window's children; `cover` is the holder's cover.
    StackGuard(Display* display, Window cover);

    // The process whose windows belong above the cover; 0 for none.
    void SetSaver(pid_t pid) { saver_ = pid; }

    // Whether `event`, reported on the root window, can change what the
    // cover hides; forgets what it knew of a window that went.
    bool Affects(const XEvent& event);

    // Puts the stacking right when a window other than the saver's is
    // mapped above the cover, or a window of the saver's below it. True
    // when it had to.
    bool Restack();

private:
    // The process of `window` by its _NET_WM_PID, looked at once; for a
    // window manager's frame, that of the window inside it. 0 when none.
    pid_t OwnerOf(Window window);
    bool Viewable(Window window);
    bool IsSaver(Window window);
    void PutCoverBelow(const std::vector<Window>& saverWindows);

    Display* display_;
    Window root_;
    Window cover_;
    Atom pidAtom_;
    pid_t saver_ = 0;
    // Owners already looked at, by window; a destroyed or reparented
    // window is forgotten, as its id may come back for another.
    std::unordered_map<Window, pid_t> owners_;
};
