#include "system/PrivateWorkDir.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "system/Exceptions.h"

namespace {

// The parents to try, in order of preference.
std::vector<std::string> Parents() {
    std::vector<std::string> parents;
    for (const char* variable : {"XDG_RUNTIME_DIR", "TMPDIR"}) {
        const char* value = std::getenv(variable);
        if (value && *value) {
            parents.emplace_back(value);
        }
    }
    parents.emplace_back("/tmp");
    return parents;
}

[[noreturn]] void Fail(int code) {
    throw EInOutError(code, std::string("Cannot make the private working directory: ") +
                                std::strerror(code));
}

// Removes everything inside the open directory `fd` (which it closes),
// without following links: a link is removed, never what it points at.
void RemoveContents(int fd) {
    DIR* dir = fdopendir(fd);
    if (!dir) {
        close(fd);
        return;
    }
    while (dirent* item = readdir(dir)) {
        std::string name = item->d_name;
        if (name == "." || name == "..") {
            continue;
        }
        int sub = openat(fd, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (sub >= 0) {
            RemoveContents(sub);
            unlinkat(fd, name.c_str(), AT_REMOVEDIR);
        } else {
            unlinkat(fd, name.c_str(), 0);
        }
    }
    closedir(dir);
}

// Makes the folder under the first parent that takes it (mkdtemp makes it
// 0700) and stores its path, links resolved, so that a full path built on
// it reads as the system would give it. Returns 0, or the last parent's
// error.
int MakeDirectory(std::string& path) {
    int error = 0;
    for (const std::string& parent : Parents()) {
        std::string pattern = parent + "/nirra-saver-XXXXXX";
        if (mkdtemp(pattern.data())) {
            char* resolved = realpath(pattern.c_str(), nullptr);
            path = resolved ? resolved : pattern;
            std::free(resolved);
            return 0;
        }
        error = errno;
    }
    return error;
}

}  // namespace

PrivateWorkDir::PrivateWorkDir() {
    if (int error = MakeDirectory(path_)) {
        Fail(error);
    }
}

PrivateWorkDir::~PrivateWorkDir() {
    int fd = open(path_.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd >= 0) {
        RemoveContents(fd);
    }
    rmdir(path_.c_str());
}

void PrivateWorkDir::RemoveLeftBehind(const std::string& path) {
    const size_t slash = path.rfind('/');
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    if (path.empty() || path[0] != '/' || name.size() != 18 || name.rfind("nirra-saver-", 0) != 0) {
        return;
    }
    struct stat info {};
    if (lstat(path.c_str(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != getuid() ||
        (info.st_mode & 07777) != 0700) {
        return;
    }
    int fd = open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd >= 0) {
        RemoveContents(fd);
    }
    rmdir(path.c_str());
}
