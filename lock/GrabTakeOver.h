#pragma once
// The one way the lock's grabs change hands, on either side: inside one
// server grab, where no other client runs, the X client that holds them is
// ended (KillClient ends a client's connection, and its grabs with it, at
// once) and the new grabs are taken. The holder does it on its grab
// connection when a saver died; the saver does it on Qt's connection when
// the holder hands its grabs over. Both are xcb connections.
#include <xcb/xcb.h>

#include <cstdint>
#include <functional>

// `stillThere` is asked inside the server grab: when it says the client's
// connection is gone (its number may belong to another program by now),
// nothing is ended. `grab` takes the new grabs and waits for the server's
// answers. A `client` of 0 ends nothing.
void TakeGrabsOver(xcb_connection_t* connection, uint32_t client,
                   const std::function<bool()>& stillThere, const std::function<void()>& grab);
