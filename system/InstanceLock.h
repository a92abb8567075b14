#pragma once
// The single-instance lock: an flock on a per-user file keyed by the name
// "TavrinsNirraScreenSaver". The kernel drops it however the process ends.
// A lock of another name keeps one of a kind among runs that may otherwise
// run side by side (the one hosted run that plays the music).
//
// With a password required, the saver runs as two processes (the lock
// holder and the saver it starts), and both are one instance: the process
// that took the lock passes its descriptor on to the program it executes,
// naming it in NIRRA_INSTANCE_LOCK_FD, and the lock stays held as long as
// either process lives.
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

    // Takes over the lock passed on by the process that started this one
    // (PassOnExec), or takes it as Acquire does when none was passed on or
    // the descriptor named is not the held lock file.
    Result AcquireOrInherit();

    // Lets the program that this process executes next (itself, after an
    // exec, or a child forked for it) inherit the lock: the descriptor
    // stays open across the exec and NIRRA_INSTANCE_LOCK_FD names it.
    // Nothing happens when the lock is not held.
    void PassOnExec();
    // Undoes PassOnExec when the exec failed: no program started later
    // gets the lock.
    void KeepFromExec();

    // The environment variable that names an inherited lock descriptor.
    static constexpr const char* kInheritedVariable = "NIRRA_INSTANCE_LOCK_FD";

    // $XDG_RUNTIME_DIR/TavrinsNirraScreenSaver.lock, or
    // /tmp/TavrinsNirraScreenSaver-<uid>.lock for a program started without
    // a runtime directory (also once it named one itself: RuntimeFolder).
    static std::string Path();
    // Where the lock keyed by `name` lives, as Path() for the instance's.
    static std::string PathOf(const std::string& name);

private:
    // Whether `fd` is open on the lock file at Path() and holds its lock.
    static bool HoldsLockFile(int fd);

    std::string name_ = "TavrinsNirraScreenSaver";
    int fd_ = -1;
};
