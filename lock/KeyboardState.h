#pragma once
// The server's keyboard as the holder's prompt sees it: its keymap and the
// state of its modifiers and layouts, read through the XKB extension on the
// connection the key presses come on (the grab connection), and kept up to
// date from that connection's XKB events: StateNotify for a modifier or a
// layout switch, NewKeyboardNotify and MapNotify for another keymap
// (setxkbmap, a keyboard plugged in).
//
// The grab connection is made anew after each take-over; Attach to each new
// one. The keymap read last stays in use while no connection serves (and a
// keymap from the system's default rule names stands in before the first).
#include <xcb/xcb.h>

#include <cstdint>

#include "lock/KeyTranslator.h"

class KeyboardState {
public:
    KeyboardState();
    KeyboardState(const KeyboardState&) = delete;
    KeyboardState& operator=(const KeyboardState&) = delete;

    // Uses `connection` (not owned; it must outlive its use here or be
    // replaced by the next Attach): turns XKB on there, selects its events
    // and reads the keymap and state of the core keyboard. False when the
    // server has no usable XKB; the keymap in use is kept then.
    bool Attach(xcb_connection_t* connection);

    // Takes an event of the attached connection. True when it was an XKB
    // event that may change what the prompt shows (Caps Lock, the layout).
    bool OnEvent(const xcb_generic_event_t& event);

    KeyTranslator& Keys() { return keys_; }
    const KeyTranslator& Keys() const { return keys_; }

private:
    // Reads the core keyboard's keymap and state anew.
    bool ReadKeymap();

    KeyTranslator keys_;
    xcb_connection_t* connection_ = nullptr;
    int32_t device_ = -1;
    uint8_t firstEvent_ = 0;
};
