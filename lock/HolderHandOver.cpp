/*
 * Replaces this process with the lock holder when the settings ask for a password, and returns to
 * the caller whenever that is not wanted or fails.
 */
#include "lock/HolderHandOver.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <string>
#include <unistd.h>

#include "lock/LockProtocol.h"
#include "settings/Settings.h"
#include "settings/SettingsStore.h"
#include "system/InstallDirectory.h"
#include "system/InstanceLock.h"

namespace {

bool PasswordRequired() {
    Settings settings;
    try {
        LoadPasswordSettings(settings);
    } catch (const std::exception&) {
        return false;
    }
    return settings.PasswordEnabled;
}

}  // namespace

void HandOverToHolder(InstanceLock& lock) {
    // The variable is set in a saver that a holder started: without this test, holder and saver
    // would execute each other without end.
    if (std::getenv(kHolderSocketVariable) || !PasswordRequired()) return;
    const std::string holder = InstallDirectory() + "nirra-holder";
    lock.PassOnExec();
    execl(holder.c_str(), holder.c_str(), static_cast<char*>(nullptr));
    // Reached only when execl failed; errno is saved before later calls can change it.
    const int error = errno;
    lock.KeepFromExec();
    std::fprintf(stderr,
                 "nirra-saver: the lock holder %s cannot run (%s); the saver holds the screen "
                 "alone.\n",
                 holder.c_str(), std::strerror(error));
}
