#include "system/PrivateWorkDir.h"

#include <cctype>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "system/Exceptions.h"
#include "system/FolderTree.h"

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

// The start of every working folder's name; the owner's process id, a dash
// and mkdtemp's six letters or digits follow.
const std::string kPrefix = "nirra-saver-";

// The process id in `name` when it is a working folder's name: the prefix,
// 1 to 10 digits, a dash and six letters or digits. 0 for any other name.
pid_t OwnerOf(const std::string& name) {
    if (name.compare(0, kPrefix.size(), kPrefix) != 0) {
        return 0;
    }
    const size_t digits = name.find_first_not_of("0123456789", kPrefix.size());
    const size_t count = digits == std::string::npos ? 0 : digits - kPrefix.size();
    if (count < 1 || count > 10 || name.size() != digits + 7 || name[digits] != '-') {
        return 0;
    }
    for (size_t i = digits + 1; i < name.size(); ++i) {
        if (!std::isalnum(static_cast<unsigned char>(name[i]))) {
            return 0;
        }
    }
    const unsigned long long pid = std::stoull(name.substr(kPrefix.size(), count));
    return pid > 0 && pid <= static_cast<unsigned long long>(INT_MAX) ? static_cast<pid_t>(pid) : 0;
}

// A process of that id exists, ours to signal or not.
bool ProcessAlive(pid_t pid) {
    return kill(pid, 0) == 0 || errno == EPERM;
}

// The names in the folder `parentFd` that name a working folder whose
// process is gone.
std::vector<std::string> NamesOfGoneRuns(int parentFd) {
    std::vector<std::string> names;
    DIR* dir = fdopendir(dup(parentFd));
    if (!dir) {
        return names;
    }
    while (dirent* item = readdir(dir)) {
        const pid_t owner = OwnerOf(item->d_name);
        if (owner > 0 && !ProcessAlive(owner)) {
            names.emplace_back(item->d_name);
        }
    }
    closedir(dir);
    return names;
}

// Removes the folder `name` of `parentFd` when it is a folder, not a link,
// of this user's, and no process holds its lock; the lock is held while it
// goes, so that two runs never remove the same folder at once.
void RemoveAbandoned(int parentFd, const std::string& name) {
    const int fd = openat(parentFd, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        return;
    }
    struct stat info {};
    if (fstat(fd, &info) == 0 && info.st_uid == geteuid() && flock(fd, LOCK_EX | LOCK_NB) == 0) {
        const int contents = dup(fd);
        if (contents >= 0) {
            RemoveFolderContents(contents);
        }
        unlinkat(parentFd, name.c_str(), AT_REMOVEDIR);
    }
    close(fd);
}

// Removes the working folders in `parent` that runs left behind.
void RemoveAbandonedFolders(const std::string& parent) {
    const int parentFd = open(parent.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (parentFd < 0) {
        return;
    }
    for (const std::string& name : NamesOfGoneRuns(parentFd)) {
        RemoveAbandoned(parentFd, name);
    }
    close(parentFd);
}

// Makes the folder under the first parent that takes it (mkdtemp makes it
// 0700) and stores its path, links resolved, so that a full path built on
// it reads as the system would give it. Returns 0, or the last parent's
// error.
int MakeDirectory(std::string& path) {
    int error = 0;
    const std::string name = kPrefix + std::to_string(getpid()) + "-XXXXXX";
    for (const std::string& parent : Parents()) {
        std::string pattern = parent + "/" + name;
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
    // Where the lock cannot be had, the live process id still keeps the
    // folder from other runs.
    lock_ = open(path_.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (lock_ >= 0) {
        flock(lock_, LOCK_EX | LOCK_NB);
    }
    RemoveAbandonedFolders(path_.substr(0, path_.rfind('/')));
}

PrivateWorkDir::~PrivateWorkDir() {
    int fd = open(path_.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd >= 0) {
        RemoveFolderContents(fd);
    }
    rmdir(path_.c_str());
    if (lock_ >= 0) {
        close(lock_);
    }
}

void PrivateWorkDir::RemoveLeftBehind(const std::string& path) {
    const size_t slash = path.rfind('/');
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    if (path.empty() || path[0] != '/' || OwnerOf(name) == 0) {
        return;
    }
    struct stat info {};
    if (lstat(path.c_str(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != getuid() ||
        (info.st_mode & 07777) != 0700) {
        return;
    }
    int fd = open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd >= 0) {
        RemoveFolderContents(fd);
    }
    rmdir(path.c_str());
}
