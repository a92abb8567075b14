#include "system/FolderHandle.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

#include "system/InOutError.h"
#include "system/PlainFileName.h"

FolderHandle::FolderHandle(std::string path) : path_(std::move(path)) {
    fd_ = open(path_.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (fd_ < 0) {
        openError_ = errno;
    }
}

FolderHandle::~FolderHandle() {
    if (fd_ >= 0) {
        close(fd_);
    }
}

bool FolderHandle::HoldsRegularFile(const std::string& name) const {
    struct stat info {};
    return fd_ >= 0 && IsPlainFileName(name) &&
           fstatat(fd_, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(info.st_mode);
}

// O_NOFOLLOW refuses a link planted at the name and O_NONBLOCK keeps a FIFO
// there from blocking; what opened is kept only when it is a regular file.
int FolderHandle::CreateFile(const std::string& name) const {
    if (fd_ < 0) {
        throw InOutError(openError_);
    }
    if (!IsPlainFileName(name)) {
        throw InOutError(EINVAL);
    }
    int fd = openat(fd_, name.c_str(),
                    O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600);
    if (fd < 0) {
        throw InOutError(errno);
    }
    struct stat info {};
    int code = 0;
    if (fstat(fd, &info) != 0) {
        code = errno;
    } else if (!S_ISREG(info.st_mode)) {
        code = EINVAL;  // a FIFO or a device: no place for a file's data
    }
    if (code != 0) {
        close(fd);
        throw InOutError(code);
    }
    return fd;
}

int FolderHandle::RemoveFile(const std::string& name) const {
    if (!HoldsRegularFile(name)) {
        return 0;
    }
    return unlinkat(fd_, name.c_str(), 0) == 0 ? 0 : errno;
}
