#pragma once
// The windows of a process that draws into another program's window are
// that program's children, and no window manager's business. Qt sends a
// window manager's messages for every window it makes, a child window too:
// a _NET_WM_STATE request to the root window for each, which a host that
// watches the root (xsecurelock) reports as unexpected. Once Begin has run,
// no message to a root window leaves the process.
//
// The messages go through libxcb's xcb_send_event, called by Qt's X11
// plugin; this room's definition of that function stands in for libxcb's
// in the program that exports it (the saver does, see app/CMakeLists.txt)
// and hands every other event on to libxcb's own. What it holds is
// process-wide by nature, as the function it stands in for is.
#include <xcb/xcb.h>

class UnmanagedWindows {
public:
    // From now on, drops the client messages sent to the root window of
    // `connection`'s screens.
    static void Begin(xcb_connection_t* connection);
    // Whether an event sent to `destination` is kept from the server.
    static bool Withholds(xcb_window_t destination, const char* event);
};
