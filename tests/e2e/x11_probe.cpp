// Another X client, as the end-to-end tests need one:
//   x11_probe grab-keyboard      tries to grab the keyboard for a moment;
//                                exit 0 when it got it, 1 when it did not
//   x11_probe close WINDOW       asks a window to close, as a window
//                                manager's close button or Alt+F4 does
//   x11_probe window SECONDS     shows a small window of its own, prints
//                                its id once it is on the screen and keeps
//                                it there for SECONDS
//   x11_probe host SECONDS       the same with a magenta 320 x 240 window at
//                                (100, 100), for a program that draws into
//                                another's window; ends, and the window
//                                with it, after SECONDS or on SIGTERM
//   x11_probe host-motion SECONDS
//                                the host window, which also prints
//                                "motion X Y" (window coordinates) for each
//                                pointer move it hears, until SECONDS
//   x11_probe paint COLOUR SECONDS [popup]
//                                the same with a window of COLOUR (an X
//                                colour name or #rrggbb) over the whole
//                                screen; "popup" makes it override-redirect,
//                                as notifications and menus are
//   x11_probe hold-keyboard SECONDS
//                                grabs the keyboard, prints the outcome and
//                                keeps the grab for SECONDS; exit 1 when it
//                                did not get it
//   x11_probe contend SECONDS    tries to grab the keyboard once a
//                                millisecond, letting go of each grab it
//                                gets, until SIGTERM or SECONDS; prints
//                                "ready" once its first try is answered,
//                                then at its end how many grabs it got
//   x11_probe group [N]          prints the keyboard's layout in use (its
//                                XKB group, from 0); with N locks group N
//                                first, as a layout switch key does
#include <X11/Xlib.h>
#include <X11/Xatom.h>
#include <X11/XKBlib.h>

#include <csignal>
#include <cstdio>
#include <ctime>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

namespace {

const char* GrabStatusName(int status) {
    switch (status) {
    case GrabSuccess: return "GrabSuccess";
    case AlreadyGrabbed: return "AlreadyGrabbed";
    case GrabInvalidTime: return "GrabInvalidTime";
    case GrabNotViewable: return "GrabNotViewable";
    case GrabFrozen: return "GrabFrozen";
    }
    return "unknown";
}

int GrabKeyboard(Display* display) {
    const int status = XGrabKeyboard(display, DefaultRootWindow(display), False, GrabModeAsync,
                                     GrabModeAsync, CurrentTime);
    std::printf("%s\n", GrabStatusName(status));
    if (status == GrabSuccess) XUngrabKeyboard(display, CurrentTime);
    XSync(display, False);
    return status == GrabSuccess ? 0 : 1;
}

volatile std::sig_atomic_t contendEnds = 0;

int Contend(Display* display, unsigned seconds) {
    std::signal(SIGTERM, [](int) { contendEnds = 1; });
    const time_t end = time(nullptr) + static_cast<time_t>(seconds);
    long got = 0;
    for (bool first = true; !contendEnds && time(nullptr) < end; first = false) {
        if (XGrabKeyboard(display, DefaultRootWindow(display), False, GrabModeAsync, GrabModeAsync,
                          CurrentTime) == GrabSuccess) {
            ++got;
            XUngrabKeyboard(display, CurrentTime);
        }
        XSync(display, False);
        if (first) {
            std::printf("ready\n");
            std::fflush(stdout);
        }
        usleep(1000);
    }
    std::printf("%ld\n", got);
    return 0;
}

int RequestClose(Display* display, Window window) {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(display, window, False, NoEventMask, &event);
    XSync(display, False);
    return 0;
}

// Maps `window` on top, prints its id once it is on the screen and keeps it
// there for `seconds`.
int ShowUntil(Display* display, Window window, unsigned seconds) {
    XSelectInput(display, window, StructureNotifyMask);
    XMapRaised(display, window);
    XEvent event{};
    do {
        XNextEvent(display, &event);
    } while (event.type != MapNotify);
    std::printf("%lu\n", window);
    std::fflush(stdout);
    sleep(seconds);
    return 0;
}

// A window that shows, in the given place and colour, for `seconds`.
int ShowWindow(Display* display, unsigned seconds, int x, int y, unsigned width, unsigned height,
               unsigned long background) {
    const Window window = XCreateSimpleWindow(display, DefaultRootWindow(display), x, y, width,
                                              height, 0, 0, background);
    XStoreName(display, window, "x11 probe");
    return ShowUntil(display, window, seconds);
}

// The host window at (100, 100), listening to the pointer over it and
// reporting each move until `seconds` have passed.
int HostHearingMotion(Display* display, unsigned seconds) {
    const Window window = XCreateSimpleWindow(display, DefaultRootWindow(display), 100, 100, 320,
                                              240, 0, 0, 0xff00ff);
    XStoreName(display, window, "x11 probe");
    XSelectInput(display, window, StructureNotifyMask | PointerMotionMask);
    XMapRaised(display, window);
    const time_t end = time(nullptr) + static_cast<time_t>(seconds);
    bool mapped = false;
    while (time(nullptr) < end) {
        while (XPending(display)) {
            XEvent event{};
            XNextEvent(display, &event);
            if (event.type == MapNotify && !mapped) {
                mapped = true;
                std::printf("%lu\n", window);
            } else if (event.type == MotionNotify) {
                std::printf("motion %d %d\n", event.xmotion.x, event.xmotion.y);
            }
            std::fflush(stdout);
        }
        usleep(10000);
    }
    return 0;
}

int PaintScreen(Display* display, const char* colourName, unsigned seconds, bool popup) {
    const int screen = DefaultScreen(display);
    XColor colour{};
    if (!XParseColor(display, DefaultColormap(display, screen), colourName, &colour) ||
        !XAllocColor(display, DefaultColormap(display, screen), &colour)) {
        std::fprintf(stderr, "x11_probe: no colour %s\n", colourName);
        return 2;
    }
    XSetWindowAttributes attributes{};
    attributes.override_redirect = popup ? True : False;
    attributes.background_pixel = colour.pixel;
    const Window window = XCreateWindow(display, DefaultRootWindow(display), 0, 0,
                                        static_cast<unsigned>(DisplayWidth(display, screen)),
                                        static_cast<unsigned>(DisplayHeight(display, screen)), 0,
                                        CopyFromParent, InputOutput, CopyFromParent,
                                        CWOverrideRedirect | CWBackPixel, &attributes);
    XStoreName(display, window, "x11 probe paint");
    return ShowUntil(display, window, seconds);
}

int HoldKeyboard(Display* display, unsigned seconds) {
    const int status = XGrabKeyboard(display, DefaultRootWindow(display), False, GrabModeAsync,
                                     GrabModeAsync, CurrentTime);
    std::printf("%s\n", GrabStatusName(status));
    std::fflush(stdout);
    XSync(display, False);
    if (status != GrabSuccess) return 1;
    sleep(seconds);
    return 0;
}

int KeyboardGroup(Display* display, int lock) {
    if (lock >= 0 && !XkbLockGroup(display, XkbUseCoreKbd, static_cast<unsigned>(lock))) return 1;
    XSync(display, False);
    XkbStateRec state{};
    if (XkbGetState(display, XkbUseCoreKbd, &state) != Success) return 1;
    std::printf("%d\n", state.group);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "x11_probe: cannot open the display\n");
        return 2;
    }
    int result = 2;
    if (argc == 2 && std::strcmp(argv[1], "grab-keyboard") == 0) {
        result = GrabKeyboard(display);
    } else if (argc == 3 && std::strcmp(argv[1], "close") == 0) {
        result = RequestClose(display, static_cast<Window>(std::strtoul(argv[2], nullptr, 0)));
    } else if (argc == 3 && std::strcmp(argv[1], "window") == 0) {
        result = ShowWindow(display, static_cast<unsigned>(std::strtoul(argv[2], nullptr, 10)), 0,
                            0, 120, 40, WhitePixel(display, DefaultScreen(display)));
    } else if (argc == 3 && std::strcmp(argv[1], "host") == 0) {
        // Magenta on the 24-bit TrueColor visual of the tests' screens.
        result = ShowWindow(display, static_cast<unsigned>(std::strtoul(argv[2], nullptr, 10)), 100,
                            100, 320, 240, 0xff00ff);
    } else if (argc == 3 && std::strcmp(argv[1], "host-motion") == 0) {
        result = HostHearingMotion(display,
                                   static_cast<unsigned>(std::strtoul(argv[2], nullptr, 10)));
    } else if ((argc == 4 || argc == 5) && std::strcmp(argv[1], "paint") == 0) {
        result = PaintScreen(display, argv[2],
                             static_cast<unsigned>(std::strtoul(argv[3], nullptr, 10)),
                             argc == 5 && std::strcmp(argv[4], "popup") == 0);
    } else if (argc == 3 && std::strcmp(argv[1], "contend") == 0) {
        result = Contend(display, static_cast<unsigned>(std::strtoul(argv[2], nullptr, 10)));
    } else if (argc == 3 && std::strcmp(argv[1], "hold-keyboard") == 0) {
        result = HoldKeyboard(display, static_cast<unsigned>(std::strtoul(argv[2], nullptr, 10)));
    } else if ((argc == 2 || argc == 3) && std::strcmp(argv[1], "group") == 0) {
        result = KeyboardGroup(display, argc == 3 ? std::atoi(argv[2]) : -1);
    } else {
        std::fprintf(stderr, "usage: x11_probe grab-keyboard | close WINDOW | window SECONDS | "
                             "host SECONDS | host-motion SECONDS | paint COLOUR SECONDS [popup] | "
                             "hold-keyboard SECONDS | "
                             "contend SECONDS | group [N]\n");
    }
    XCloseDisplay(display);
    return result;
}
