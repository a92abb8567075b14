// nirra-holder: the lock holder. "nirra-saver /S" executes it in its own
// process when a password is required (HolderProtocol.h tells how the two
// work together); started by hand, it takes the instance lock itself.
#include <X11/Xlib.h>

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <unistd.h>

#include "lock/LockHolder.h"
#include "system/InheritedDescriptor.h"
#include "system/InstallDirectory.h"
#include "system/InstanceLock.h"
#include "system/RuntimeFolder.h"
#include "system/SessionBus.h"

namespace {

// An error of one request (a window that went between two looks at it) is
// no reason to let the screen go: it is ignored.
int IgnoreError(Display*, XErrorEvent*) {
    return 0;
}

// The descriptor an idle watcher gave to be closed once the lock holds
// (xss-lock's -l), or -1. The saver never gets it.
int TakeSleepLock() {
    const int fd = TakeInheritedDescriptor("XSS_SLEEP_LOCK_FD", 0);
    if (fd < 0 || fcntl(fd, F_SETFD, FD_CLOEXEC) != 0) return -1;
    return fd;
}

}  // namespace

int main() {
    // Executed by the saver, the holder is the process that made the
    // saver's runtime folder, if it made one, and removes it at its end;
    // started by hand without one, it names one for itself and its savers.
    RuntimeFolder runtimeFolder;
    // The holder asks for no bus, but the saver it starts inherits its
    // environment: the two decide the same way about a session bus.
    KeepOffUnstartedSessionBus();
    InstanceLock lock;
    if (lock.AcquireOrInherit() == InstanceLock::Result::AlreadyHeld) return 0;
    const int sleepLock = TakeSleepLock();
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "nirra-holder: cannot open the display %s\n",
                     std::getenv("DISPLAY") ? std::getenv("DISPLAY") : "(DISPLAY is not set)");
        return 1;
    }
    // The saver makes a connection of its own.
    fcntl(ConnectionNumber(display), F_SETFD, FD_CLOEXEC);
    XSetErrorHandler(IgnoreError);
    int exitCode = 0;
    {
        LockHolder holder(display, lock, InstallDirectory() + "nirra-saver", sleepLock);
        exitCode = holder.Run();
    }
    XCloseDisplay(display);
    return exitCode;
}
