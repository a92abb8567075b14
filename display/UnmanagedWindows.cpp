#include "display/UnmanagedWindows.h"

#include <dlfcn.h>

#include <atomic>

namespace {

// The root window whose messages are withheld; 0 before Begin.
std::atomic<xcb_window_t> withheldRoot{0};

}  // namespace

void UnmanagedWindows::Begin(xcb_connection_t* connection) {
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    if (screen) withheldRoot = screen->root;
}

bool UnmanagedWindows::Withholds(xcb_window_t destination, const char* event) {
    const xcb_window_t root = withheldRoot;
    return root != 0 && destination == root && event &&
           (static_cast<uint8_t>(event[0]) & 0x7f) == XCB_CLIENT_MESSAGE;
}

extern "C" xcb_void_cookie_t xcb_send_event(xcb_connection_t* connection, uint8_t propagate,
                                            xcb_window_t destination, uint32_t eventMask,
                                            const char* event) {
    using Send = xcb_void_cookie_t (*)(xcb_connection_t*, uint8_t, xcb_window_t, uint32_t,
                                       const char*);
    static const Send send = reinterpret_cast<Send>(dlsym(RTLD_NEXT, "xcb_send_event"));
    // Nobody waits for the reply of a sent event: a request never made
    // is answered by no error.
    if (UnmanagedWindows::Withholds(destination, event) || !send) return {0};
    return send(connection, propagate, destination, eventMask, event);
}
