#pragma once
// The X connection that holds the holder's keyboard and pointer grabs, one
// of its own beside the connection that draws the cover.
//
// A grab belongs to the connection that took it and ends when that
// connection ends. With the grabs on a connection that holds nothing else,
// the saver can take them over without a gap: in one server grab it ends
// this connection (KillClient) and takes its own, and no other client runs
// in between. The holder takes a dead saver's grabs the same way
// (TakeOver). A connection that was ended so is no longer Usable, and the
// next grab makes a new one.
#include <xcb/xcb.h>

#include <cstdint>
#include <functional>
#include <string>

class GrabConnection {
public:
    // Connects to `displayName`; not Usable when the server refused.
    explicit GrabConnection(const std::string& displayName);
    ~GrabConnection();
    GrabConnection(const GrabConnection&) = delete;
    GrabConnection& operator=(const GrabConnection&) = delete;

    // Connected, and not ended by the server or another client.
    bool Usable() const;
    // What to poll for the grabs' events (and this connection's end).
    int Descriptor() const;
    // A resource of this connection (a pixmap of one pixel), 0 when there
    // is none: what a KillClient that ends the connection names.
    uint32_t Client() const { return client_; }

    // Takes the pointer (showing `cursor`) and the keyboard on `window`.
    // What is held afterwards comes back in `pointer` and `keyboard`.
    void Grab(uint32_t window, uint32_t cursor, bool& pointer, bool& keyboard);
    // Ends `client`, whose grabs go with it, and takes the grabs (as Grab)
    // in one server grab. `stillThere` is asked inside that server grab;
    // when it says the client's connection is gone (its number may belong
    // to another program by now), nothing is ended.
    void TakeOver(uint32_t client, const std::function<bool()>& stillThere, uint32_t window,
                  uint32_t cursor, bool& pointer, bool& keyboard);
    void Ungrab();

    // The connection itself, for what reads the keyboard on it (its XKB
    // events come here beside the key presses); null when none was made.
    xcb_connection_t* Xcb() const { return connection_; }

    // Hands each event that came on this connection to `onEvent`, at most
    // `limit` of them: the key presses the grab brings, and whatever else
    // was selected on it. True when the limit stopped it, so more may be
    // queued.
    bool TakeEvents(int limit, const std::function<void(const xcb_generic_event_t&)>& onEvent);

private:
    xcb_connection_t* connection_ = nullptr;
    uint32_t client_ = 0;
};
