#pragma once

// What DBUS_SESSION_BUS_ADDRESS is set to when there is no session bus to
// use: an address of a transport no D-Bus library has, so that every attempt
// to reach the bus fails at once and none starts one.
inline constexpr const char* kNoSessionBus = "disabled:";

// Makes sure that nothing in this process, nor any program it starts,
// launches a session bus. Without a bus named in DBUS_SESSION_BUS_ADDRESS
// and without the user's bus at $XDG_RUNTIME_DIR/bus, libdbus (and GLib's
// D-Bus) would start a dbus-daemon on the X display through dbus-launch the
// first time Qt, SDL or a plugin asks for the session bus, and that daemon
// outlives us. In that case the variable is set to kNoSessionBus. A bus that
// is there, named or at its usual place, is left to be used as before. To be
// called first in main(), while the process has one thread.
void KeepOffUnstartedSessionBus();
