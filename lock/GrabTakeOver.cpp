#include "lock/GrabTakeOver.h"

#include <cstdlib>

void TakeGrabsOver(xcb_connection_t* connection, uint32_t client,
                   const std::function<bool()>& stillThere, const std::function<void()>& grab) {
    xcb_grab_server(connection);
    // A round trip: the server grab is in force before the look.
    std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
    if (client != 0 && stillThere()) xcb_kill_client(connection, client);
    grab();
    xcb_ungrab_server(connection);
    xcb_flush(connection);
}
