/*
 * Owns one xcb connection and the grabs taken on it. The constructor connects and makes a pixmap
 * whose id stands for this client; if either step is not reached, client_ stays 0. Grab, TakeOver
 * and Ungrab first check Usable, so on a broken connection they send nothing, and the first two
 * report both grabs as not held. Events are drained separately through TakeEvents.
 */
#include "lock/GrabConnection.h"

#include <cstdlib>

#include "lock/GrabTakeOver.h"

namespace {

// A round trip: every request sent before it has been carried out.
void Sync(xcb_connection_t* connection) {
    std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
}

}  // namespace

GrabConnection::GrabConnection(const std::string& displayName) {
    int screen = 0;
    connection_ = xcb_connect(displayName.empty() ? nullptr : displayName.c_str(), &screen);
    if (xcb_connection_has_error(connection_) != 0) return;
    // KillClient names a client by a resource it owns: a pixmap of one
    // pixel serves.
    xcb_screen_iterator_t roots = xcb_setup_roots_iterator(xcb_get_setup(connection_));
    // Steps to the screen the display name picked: for screen 1, one step reaches the second root.
    for (; roots.rem && screen > 0; --screen) xcb_screen_next(&roots);
    if (!roots.rem) return;
    client_ = xcb_generate_id(connection_);
    xcb_create_pixmap(connection_, 1, client_, roots.data->root, 1, 1);
    xcb_flush(connection_);
}

GrabConnection::~GrabConnection() {
    // xcb_connect returns an object even when it fails, and that too has to be released here.
    xcb_disconnect(connection_);
}

bool GrabConnection::Usable() const {
    return connection_ && xcb_connection_has_error(connection_) == 0;
}

int GrabConnection::Descriptor() const {
    return Usable() ? xcb_get_file_descriptor(connection_) : -1;
}

void GrabConnection::Grab(uint32_t window, uint32_t cursor, bool& pointer, bool& keyboard) {
    pointer = keyboard = false;
    if (!Usable()) return;
    const uint16_t mask = XCB_EVENT_MASK_BUTTON_PRESS | XCB_EVENT_MASK_BUTTON_RELEASE |
                          XCB_EVENT_MASK_POINTER_MOTION;
    // Both requests go out before either reply is awaited, so the two grabs cost one round trip.
    auto pointerCookie = xcb_grab_pointer(connection_, 0, window, mask, XCB_GRAB_MODE_ASYNC,
                                          XCB_GRAB_MODE_ASYNC, XCB_NONE, cursor, XCB_CURRENT_TIME);
    auto keyboardCookie = xcb_grab_keyboard(connection_, 0, window, XCB_CURRENT_TIME,
                                            XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC);
    xcb_grab_pointer_reply_t* pointerReply = xcb_grab_pointer_reply(connection_, pointerCookie,
                                                                    nullptr);
    xcb_grab_keyboard_reply_t* keyboardReply = xcb_grab_keyboard_reply(connection_, keyboardCookie,
                                                                       nullptr);
    // A reply is null when the request or the connection failed, which counts as not held. The two
    // results are independent: one grab may succeed alone.
    pointer = pointerReply && pointerReply->status == XCB_GRAB_STATUS_SUCCESS;
    keyboard = keyboardReply && keyboardReply->status == XCB_GRAB_STATUS_SUCCESS;
    std::free(pointerReply);
    std::free(keyboardReply);
}

void GrabConnection::TakeOver(uint32_t client, const std::function<bool()>& stillThere,
                              uint32_t window, uint32_t cursor, bool& pointer, bool& keyboard) {
    pointer = keyboard = false;
    if (!Usable()) return;
    // Grab runs as the callback and fills the caller's flags; without that call both stay false.
    TakeGrabsOver(connection_, client, stillThere,
                  [&] { Grab(window, cursor, pointer, keyboard); });
}

void GrabConnection::Ungrab() {
    if (!Usable()) return;
    xcb_ungrab_keyboard(connection_, XCB_CURRENT_TIME);
    xcb_ungrab_pointer(connection_, XCB_CURRENT_TIME);
    // Returns after the server has processed both releases, so another client's later grab does
    // not meet them.
    Sync(connection_);
}

bool GrabConnection::TakeEvents(int limit,
                                const std::function<void(const xcb_generic_event_t&)>& onEvent) {
    if (!connection_) return false;
    for (int taken = 0;; ++taken) {
        // Tested before polling: with a limit of 2 and exactly two events queued, both are handed
        // on and the result is still true.
        if (taken == limit) return true;
        xcb_generic_event_t* event = xcb_poll_for_event(connection_);
        if (!event) return false;
        // The event is freed right after the call, so onEvent must copy what it keeps.
        onEvent(*event);
        std::free(event);
    }
}
