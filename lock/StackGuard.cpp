#include "lock/StackGuard.h"

#include <X11/Xatom.h>

namespace {

// The root's children, bottom first.
std::vector<Window> Children(Display* display, Window window) {
    Window rootReturn = 0, parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    std::vector<Window> result;
    if (XQueryTree(display, window, &rootReturn, &parent, &children, &count) && children) {
        result.assign(children, children + count);
        XFree(children);
    }
    return result;
}

pid_t PidProperty(Display* display, Window window, Atom atom) {
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    pid_t pid = 0;
    if (XGetWindowProperty(display, window, atom, 0, 1, False, XA_CARDINAL, &type, &format, &count,
                           &after, &data) == Success &&
        data && format == 32 && count == 1) {
        pid = static_cast<pid_t>(*reinterpret_cast<unsigned long*>(data));
    }
    if (data) XFree(data);
    return pid;
}

}  // namespace

StackGuard::StackGuard(Display* display, Window cover)
    : display_(display),
      root_(DefaultRootWindow(display)),
      cover_(cover),
      pidAtom_(XInternAtom(display, "_NET_WM_PID", False)) {
    XSelectInput(display_, root_, SubstructureNotifyMask | StructureNotifyMask);
}

bool StackGuard::Affects(const XEvent& event) {
    switch (event.type) {
    case DestroyNotify: owners_.erase(event.xdestroywindow.window); return false;
    case ReparentNotify:
        owners_.erase(event.xreparent.window);
        owners_.erase(event.xreparent.parent);
        return true;
    case MapNotify: return event.xmap.event == root_;
    case ConfigureNotify:
        return event.xconfigure.event == root_ && event.xconfigure.window != root_;
    case CirculateNotify: return true;
    default: return false;
    }
}

pid_t StackGuard::OwnerOf(Window window) {
    const auto known = owners_.find(window);
    if (known != owners_.end()) return known->second;
    pid_t pid = PidProperty(display_, window, pidAtom_);
    if (pid == 0) {
        for (Window inside : Children(display_, window)) {
            pid = PidProperty(display_, inside, pidAtom_);
            if (pid != 0) break;
        }
    }
    owners_[window] = pid;
    return pid;
}

bool StackGuard::Viewable(Window window) {
    XWindowAttributes attributes{};
    return XGetWindowAttributes(display_, window, &attributes) &&
           attributes.map_state == IsViewable;
}

bool StackGuard::IsSaver(Window window) {
    return saver_ != 0 && OwnerOf(window) == saver_;
}

bool StackGuard::Restack() {
    bool misplaced = false;
    bool aboveCover = false;
    std::vector<Window> saverWindows;
    for (Window window : Children(display_, root_)) {
        if (window == cover_) {
            aboveCover = true;
            continue;
        }
        // Below the cover only the saver's own windows matter, so a window
        // known to be another program's costs nothing there.
        const auto known = owners_.find(window);
        if (!aboveCover && known != owners_.end() && (saver_ == 0 || known->second != saver_)) {
            continue;
        }
        // Only windows on the screen count, and a window's owner is looked
        // at once it is mapped: a client names its process before it maps.
        if (!Viewable(window)) continue;
        const bool saver = IsSaver(window);
        if (saver) saverWindows.push_back(window);
        if (aboveCover != saver) misplaced = true;
    }
    if (misplaced) PutCoverBelow(saverWindows);
    return misplaced;
}

void StackGuard::PutCoverBelow(const std::vector<Window>& saverWindows) {
    // The saver's windows go to the top in the order they had, then the
    // cover right below the lowest: nothing of the saver is hidden for a
    // moment, and every other window ends below the cover.
    for (Window window : saverWindows) XRaiseWindow(display_, window);
    if (saverWindows.empty()) {
        XRaiseWindow(display_, cover_);
    } else {
        XWindowChanges changes{};
        changes.sibling = saverWindows.front();
        changes.stack_mode = Below;
        XConfigureWindow(display_, cover_, CWSibling | CWStackMode, &changes);
    }
    XFlush(display_);
}
