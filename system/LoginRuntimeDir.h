#pragma once
// The runtime folder of the login, for a process started without one named.
// Some hosts run the saver in a cleaned environment (MATE's and Xfce's
// screen savers keep only DISPLAY, HOME, PATH, the session bus and
// XSCREENSAVER_WINDOW), which drops XDG_RUNTIME_DIR: Qt, the sound
// server's client and the instance locks would then each leave a folder or
// a file of their own in /tmp. The login manager's folder for the user,
// BASE/UID (/run/user/UID), is the one the session names everywhere else.
#include <string>

// With XDG_RUNTIME_DIR unset or empty, and BASE/UID a real folder (no link)
// of this user's alone (mode 0700, owned by the real user id), sets
// XDG_RUNTIME_DIR to it. Returns the folder set, or empty when it set none.
std::string AdoptLoginRuntimeDir(const std::string& base = "/run/user");
