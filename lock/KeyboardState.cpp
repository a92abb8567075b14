/*
 * Mirrors the X server's core keyboard into a KeyTranslator over an XCB connection. Attach finds
 * the device, selects its XKB events and reads its keymap; after that OnEvent applies modifier and
 * layout changes directly and reads the whole keymap again when the keyboard or its map changes.
 * While device_ is negative OnEvent takes nothing. A failed read leaves the translator with the
 * keymap it had.
 */
#include "lock/KeyboardState.h"

// The XKB protocol's header names a field "explicit", a keyword of C++.
#define explicit explicit_
#include <xcb/xkb.h>
#undef explicit
#include <xkbcommon/xkbcommon-x11.h>

#include <cstdlib>

namespace {

// The events of XKB that all share one code, told apart by their second byte.
struct XkbEventHead {
    uint8_t responseType;
    uint8_t xkbType;
    uint16_t sequence;
    xcb_timestamp_t time;
    // At byte 8 in each of the three events handled here, after 1 + 1 + 2 + 4 bytes, so it can be
    // read before the full event type is chosen.
    uint8_t deviceId;
};

// Selects what changes the keymap or the state on `device`.
void SelectKeyboardEvents(xcb_connection_t* connection, int32_t device) {
    const uint16_t events = XCB_XKB_EVENT_TYPE_NEW_KEYBOARD_NOTIFY | XCB_XKB_EVENT_TYPE_MAP_NOTIFY |
                            XCB_XKB_EVENT_TYPE_STATE_NOTIFY;
    const uint16_t mapParts = XCB_XKB_MAP_PART_KEY_TYPES | XCB_XKB_MAP_PART_KEY_SYMS |
                              XCB_XKB_MAP_PART_MODIFIER_MAP | XCB_XKB_MAP_PART_EXPLICIT_COMPONENTS |
                              XCB_XKB_MAP_PART_KEY_ACTIONS | XCB_XKB_MAP_PART_VIRTUAL_MODS |
                              XCB_XKB_MAP_PART_VIRTUAL_MOD_MAP;
    const uint16_t stateParts = XCB_XKB_STATE_PART_MODIFIER_BASE |
                                XCB_XKB_STATE_PART_MODIFIER_LATCH |
                                XCB_XKB_STATE_PART_MODIFIER_LOCK | XCB_XKB_STATE_PART_GROUP_BASE |
                                XCB_XKB_STATE_PART_GROUP_LATCH | XCB_XKB_STATE_PART_GROUP_LOCK;
    xcb_xkb_select_events_details_t details{};
    details.affectNewKeyboard = XCB_XKB_NKN_DETAIL_KEYCODES;
    details.newKeyboardDetails = XCB_XKB_NKN_DETAIL_KEYCODES;
    // The affect mask says which details the request changes and the details mask gives their new
    // values; the same bits in both turn them on.
    details.affectState = stateParts;
    details.stateDetails = stateParts;
    xcb_void_cookie_t cookie =
        xcb_xkb_select_events_aux_checked(connection, static_cast<xcb_xkb_device_spec_t>(device),
                                          events, 0, 0, mapParts, mapParts, &details);
    // Waits for the server's answer, so an error is collected here and does not turn up later
    // among the events. Without an error the result is null, which free accepts.
    std::free(xcb_request_check(connection, cookie));
}

}  // namespace

KeyboardState::KeyboardState() {
    // Until a connection tells the server's keymap: the system's default
    // rule names (XKB_DEFAULT_LAYOUT and the like, else "us").
    keys_.UseNames("", "", "");
}

bool KeyboardState::Attach(xcb_connection_t* connection) {
    connection_ = connection;
    // Cleared before anything can fail, so that after a failed Attach no event is matched against
    // the previous connection's device or event code.
    device_ = -1;
    if (!connection_ || xcb_connection_has_error(connection_) != 0) return false;
    if (!xkb_x11_setup_xkb_extension(connection_, XKB_X11_MIN_MAJOR_XKB_VERSION,
                                     XKB_X11_MIN_MINOR_XKB_VERSION,
                                     XKB_X11_SETUP_XKB_EXTENSION_NO_FLAGS, nullptr, nullptr,
                                     &firstEvent_, nullptr)) {
        return false;
    }
    device_ = xkb_x11_get_core_keyboard_device_id(connection_);
    if (device_ < 0) return false;
    // Selected before the keymap is read, so that no change between the
    // two is missed.
    SelectKeyboardEvents(connection_, device_);
    return ReadKeymap();
}

bool KeyboardState::ReadKeymap() {
    xkb_keymap* keymap = xkb_x11_keymap_new_from_device(keys_.Context(), connection_, device_,
                                                        XKB_KEYMAP_COMPILE_NO_FLAGS);
    // The state comes from the device, not from a fresh keymap, so a Caps Lock or second layout
    // already on at this moment is taken in.
    xkb_state* state = keymap ? xkb_x11_state_new_from_device(keymap, connection_, device_)
                              : nullptr;
    if (!state) {
        xkb_keymap_unref(keymap);
        return false;
    }
    keys_.UseKeymap(keymap, state);
    return true;
}

bool KeyboardState::OnEvent(const xcb_generic_event_t& event) {
    // The top bit of the type only marks an event as sent by a client, so it is masked off: with a
    // first event of 85, both 85 and 213 match.
    if (device_ < 0 || (event.response_type & 0x7f) != firstEvent_) return false;
    const auto& head = reinterpret_cast<const XkbEventHead&>(event);
    switch (head.xkbType) {
    case XCB_XKB_NEW_KEYBOARD_NOTIFY:
        // Another keyboard may be the core keyboard now.
        device_ = xkb_x11_get_core_keyboard_device_id(connection_);
        if (device_ < 0) return false;
        // The device id may have changed, so its events are selected again, before the keymap is
        // read as in Attach.
        SelectKeyboardEvents(connection_, device_);
        return ReadKeymap();
    // An event for another device stops at the comparison and costs no round trips to the server.
    case XCB_XKB_MAP_NOTIFY: return head.deviceId == device_ && ReadKeymap();
    case XCB_XKB_STATE_NOTIFY: {
        if (head.deviceId != device_) return false;
        const auto& state = reinterpret_cast<const xcb_xkb_state_notify_event_t&>(event);
        // These are complete values, not changes, so each event replaces what the state held
        // before. The protocol sends the base and latched groups as signed numbers, hence the
        // casts.
        keys_.UpdateMask(state.baseMods, state.latchedMods, state.lockedMods,
                         static_cast<xkb_layout_index_t>(state.baseGroup),
                         static_cast<xkb_layout_index_t>(state.latchedGroup), state.lockedGroup);
        return true;
    }
    default: return false;
    }
}
