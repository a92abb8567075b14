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

// Makes the directory under the first parent that takes it (mkdtemp makes
// it 0700) and stores its path. Returns 0, or the last parent's error.
int MakeDirectory(std::string& path) {
    int error = 0;
    for (const std::string& parent : Parents()) {
        std::string pattern = parent + "/nirra-saver-XXXXXX";
        if (mkdtemp(pattern.data())) {
            path = pattern;
            return 0;
        }
        error = errno;
    }
    return error;
}

}  // namespace

PrivateWorkDir::PrivateWorkDir() {
    previous_ = open(".", O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (previous_ < 0) {
        Fail(errno);
    }
    int error = MakeDirectory(path_);
    if (error == 0 && chdir(path_.c_str()) != 0) {
        error = errno;
        rmdir(path_.c_str());
    }
    if (error != 0) {
        close(previous_);
        Fail(error);
    }
}

PrivateWorkDir::~PrivateWorkDir() {
    if (fchdir(previous_) != 0) {
        (void)!chdir("/");  // never stay inside a directory we remove
    }
    close(previous_);
    int fd = open(path_.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd >= 0) {
        RemoveContents(fd);
    }
    rmdir(path_.c_str());
}
