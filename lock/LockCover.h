#pragma once
// The holder's cover: one black override-redirect window over the whole
// root window, so over every monitor and the gaps between them, without a
// pointer. Override-redirect, because no window manager may frame, move or
// close it. The keyboard and pointer grabs the holder takes are taken on it,
// through a connection of their own (GrabConnection).
#include <X11/Xlib.h>

#include <cstdint>
#include <functional>
#include <memory>

#include "lock/GrabConnection.h"

class LockCover {
public:
    // Makes the window, unmapped, the size of the root window.
    explicit LockCover(Display* display);
    // Lets the grabs go and destroys the window.
    ~LockCover();
    LockCover(const LockCover&) = delete;
    LockCover& operator=(const LockCover&) = delete;

    Window Id() const { return window_; }

    // Maps the window on top of every other and waits until the server has
    // done it, so a grab taken next finds it viewable.
    void Show();
    void Hide();
    // Follows the root window's size (monitors added, removed or resized).
    void FitRoot();

    // Takes the keyboard and the pointer on the cover, on the grab
    // connection (a new one when the last was ended). True when both are
    // held; a grab another client holds is refused and tried again later.
    bool TakeGrabs();
    // Ends the X client `client` (a dead saver's, whose grabs stand while
    // the holder keeps its connection open) and takes the grabs, with no
    // moment between for another client; see GrabConnection::TakeOver.
    bool TakeGrabsFrom(uint32_t client, const std::function<bool()>& stillThere);
    // Lets both grabs go and waits until the server has done it.
    void ReleaseGrabs();
    // The saver takes the grabs over by ending the grab connection, whose
    // client this is; from now on the holder counts them as not held.
    uint32_t HandOverGrabs();
    bool HoldsGrabs() const { return keyboardHeld_ && pointerHeld_; }

    // The grab connection's descriptor to poll, -1 while there is none.
    int GrabDescriptor() const;
    // Takes what arrived on the grab connection, at most `limit` events:
    // each event (the key presses, and the keyboard's XKB events when they
    // were selected) goes to `onEvent` as it came. A connection that was
    // ended (the saver took the grabs over) is let go.
    void TakeGrabEvents(int limit, const std::function<void(const xcb_generic_event_t&)>& onEvent);
    // Whether the last take stopped at its limit: more may be queued.
    bool GrabEventsQueued() const { return grabEventsQueued_; }
    // Tells `made` of the grab connection now (when there is one) and of
    // each one made from now on, so that what reads the keyboard on it can
    // follow it. A new connection is told of once its grab was tried, so
    // that what `made` asks of the server never delays a take-over.
    void OnGrabConnection(std::function<void(xcb_connection_t*)> made);

private:
    // The grab connection, made anew when there is none or it was ended.
    GrabConnection& Grabs();
    // Tells grabConnectionMade_ of a connection made since it was last told.
    void TellNewGrabConnection();

    Display* display_;
    Window window_ = 0;
    Cursor blankCursor_ = 0;
    std::unique_ptr<GrabConnection> grabs_;
    std::function<void(xcb_connection_t*)> grabConnectionMade_;
    bool grabConnectionUntold_ = false;  // made since grabConnectionMade_ was last told
    bool keyboardHeld_ = false;
    bool pointerHeld_ = false;
    bool grabEventsQueued_ = false;
};
