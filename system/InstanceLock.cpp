#include "system/InstanceLock.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "system/InheritedDescriptor.h"
#include "system/RuntimeFolder.h"

InstanceLock::~InstanceLock() {
    if (fd_ >= 0) {
        close(fd_);
    }
}

std::string InstanceLock::Path() {
    return PathOf("TavrinsNirraScreenSaver");
}

std::string InstanceLock::PathOf(const std::string& name) {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime && *runtime && !RuntimeFolder::NamedByProgram()) {
        return std::string(runtime) + "/" + name + ".lock";
    }
    return "/tmp/" + name + "-" + std::to_string(getuid()) + ".lock";
}

InstanceLock::Result InstanceLock::Acquire() {
    // No link is followed, and a file that another user planted is not
    // used: either would let someone else decide where we write or hold us.
    int fd = open(PathOf(name_).c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
        return Result::Failed;
    }
    struct stat info {};
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_uid != getuid()) {
        close(fd);
        return Result::Failed;
    }
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        int error = errno;
        close(fd);
        return error == EWOULDBLOCK ? Result::AlreadyHeld : Result::Failed;
    }
    fd_ = fd;
    return Result::Acquired;
}

InstanceLock::Result InstanceLock::AcquireOrInherit() {
    const int fd = TakeInheritedDescriptor(kInheritedVariable, 3);
    if (fd >= 0 && HoldsLockFile(fd)) {
        // Ours from now on: a program this one starts gets it only
        // through PassOnExec.
        fcntl(fd, F_SETFD, FD_CLOEXEC);
        fd_ = fd;
        return Result::Acquired;
    }
    return Acquire();
}

bool InstanceLock::HoldsLockFile(int fd) {
    struct stat open {};
    struct stat named {};
    if (fstat(fd, &open) != 0 || lstat(Path().c_str(), &named) != 0) return false;
    if (!S_ISREG(open.st_mode) || open.st_dev != named.st_dev || open.st_ino != named.st_ino ||
        open.st_uid != getuid()) {
        return false;
    }
    // The same open file description as the process that took it: a lock
    // that is held through this descriptor is granted again at once, one
    // held through another is refused.
    return flock(fd, LOCK_EX | LOCK_NB) == 0;
}

void InstanceLock::PassOnExec() {
    if (fd_ < 0) return;
    fcntl(fd_, F_SETFD, 0);
    setenv(kInheritedVariable, std::to_string(fd_).c_str(), 1);
}

void InstanceLock::KeepFromExec() {
    unsetenv(kInheritedVariable);
    if (fd_ >= 0) fcntl(fd_, F_SETFD, FD_CLOEXEC);
}
