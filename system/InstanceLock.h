#pragma once
// The single-instance lock: an flock on a per-user file keyed by the name
// "TavrinsNirraScreenSaver". The kernel drops it however the process ends.
// A lock of another name keeps one of a kind among runs that may otherwise
// run side by side (the one hosted run that plays the music).
#include <string>
#include <utility>

class InstanceLock {
public:
    enum class Result { Acquired, AlreadyHeld, Failed };

    InstanceLock() = default;
    // The lock keyed by `name` instead.
    explicit InstanceLock(std::string name) : name_(std::move(name)) {}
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
    // Where the lock keyed by `name` lives, as Path() for the instance's.
    static std::string PathOf(const std::string& name);

private:
    std::string name_ = "TavrinsNirraScreenSaver";
    int fd_ = -1;
};
