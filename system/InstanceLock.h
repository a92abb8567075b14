#pragma once
// The single-instance lock: an flock on a per-user file keyed by the name
// "TavrinsNirraScreenSaver". The kernel drops it however the process ends.
#include <string>

class InstanceLock {
public:
    enum class Result { Acquired, AlreadyHeld, Failed };

    InstanceLock() = default;
    ~InstanceLock();
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;

    // Takes the lock at Path(). AlreadyHeld when another process holds it;
    // Failed when the lock file cannot be used (the program then runs
    // without single-instance protection).
    Result Acquire();

    // $XDG_RUNTIME_DIR/TavrinsNirraScreenSaver.lock, or
    // /tmp/TavrinsNirraScreenSaver-<uid>.lock without a runtime directory.
    static std::string Path();

private:
    int fd_ = -1;
};
