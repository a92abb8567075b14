/*
 * Works out from the environment whether X11 will be used and, if so, tests the server with a
 * connection that is closed at once.
 */
#include "platform/DisplayCheck.h"

#include <X11/Xlib.h>

#include <cstdlib>
#include <string_view>

bool CanOpenDisplay(std::string& why) {
    // Unset or empty counts as X11, as does any value beginning with "xcb".
    const char* platform = std::getenv("QT_QPA_PLATFORM");
    // Only the X11 plugin needs a server; offscreen, minimal and friends
    // run anywhere.
    if (platform && *platform && std::string_view(platform).substr(0, 3) != "xcb") {
        return true;
    }
    const char* name = std::getenv("DISPLAY");
    if (!name || !*name) {
        why = "no display is set (DISPLAY is empty)";
        return false;
    }
    Display* display = XOpenDisplay(name);
    if (!display) {
        why = std::string("cannot open the display \"") + name + "\"";
        return false;
    }
    XCloseDisplay(display);
    return true;
}
