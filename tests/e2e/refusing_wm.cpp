// A window manager that never grants activation: it announces
// _NET_ACTIVE_WINDOW, so clients ask it to activate their windows, and then
// ignores every request, as one that prevents focus stealing may; the focus
// stays on a window of its own. Windows map as they ask. Prints "ready" once clients can see it;
// runs until killed.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <cstdio>
#include <cstring>
#include <initializer_list>

int main() {
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "refusing_wm: no display\n");
        return 1;
    }
    const Window root = DefaultRootWindow(display);
    Window check = XCreateSimpleWindow(display, root, 0, 0, 1, 1, 0, 0, 0);
    const Atom supported = XInternAtom(display, "_NET_SUPPORTED", False);
    const Atom active = XInternAtom(display, "_NET_ACTIVE_WINDOW", False);
    const Atom supporting = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", False);
    const Atom wmName = XInternAtom(display, "_NET_WM_NAME", False);
    const Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
    const char name[] = "refusing_wm";
    XChangeProperty(display, check, wmName, utf8, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(name), std::strlen(name));
    for (Window target : {check, root}) {
        XChangeProperty(display, target, supporting, XA_WINDOW, 32, PropModeReplace,
                        reinterpret_cast<unsigned char*>(&check), 1);
    }
    Atom list[] = {supported, active, supporting, wmName};
    XChangeProperty(display, root, supported, XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<unsigned char*>(list), 4);
    // The focus stays with another application's window, as after the
    // user last worked in one, rather than following the pointer.
    Window elsewhere = XCreateSimpleWindow(display, root, 0, 0, 1, 1, 0, 0, 0);
    XMapWindow(display, elsewhere);
    XSync(display, False);
    XSetInputFocus(display, elsewhere, RevertToParent, CurrentTime);
    XSync(display, False);
    std::printf("ready\n");
    std::fflush(stdout);
    // The activation requests arrive on the root window and end here
    // unanswered. A focus left to follow the pointer (or to nobody) goes
    // back to the other application's window; only a client that takes the
    // focus for a window of its own keeps it.
    XSelectInput(display, root, FocusChangeMask);
    for (;;) {
        XEvent event;
        XNextEvent(display, &event);
        Window focus = 0;
        int revert = 0;
        XGetInputFocus(display, &focus, &revert);
        if (focus == PointerRoot || focus == None) {
            XSetInputFocus(display, elsewhere, RevertToParent, CurrentTime);
            XSync(display, False);
        }
    }
}
