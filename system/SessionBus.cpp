#include "system/SessionBus.h"

#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// True when the user's own bus listens at $XDG_RUNTIME_DIR/bus: the place a
// systemd session keeps it, which libdbus and GLib connect to by themselves
// when no address is named. The same test as theirs: a socket of this user.
bool UserBusIsThere() {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (!runtime || !*runtime) return false;
    struct stat info {};
    const std::string path = std::string(runtime) + "/bus";
    return lstat(path.c_str(), &info) == 0 && S_ISSOCK(info.st_mode) && info.st_uid == getuid();
}

}  // namespace

void KeepOffUnstartedSessionBus() {
    const char* named = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    if (named && *named) return;
    if (UserBusIsThere()) return;
    setenv("DBUS_SESSION_BUS_ADDRESS", kNoSessionBus, 1);
}
