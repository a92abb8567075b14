#include "registry/RegistryPath.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include "system/Exceptions.h"

namespace {

[[noreturn]] void Refuse(const std::string& path, const std::string& why) {
    throw ERegistryException("Cannot use the registry file '" + path + "': " + why);
}

std::string HomeDirectory() {
    const char* home = std::getenv("HOME");
    if (home && *home == '/') {
        return home;
    }
    const passwd* entry = getpwuid(getuid());
    return entry && entry->pw_dir ? entry->pw_dir : "";
}

// mkdir -p with 0700 for every folder it makes; existing folders are left
// as they are.
void MakeFolders(const std::string& file, const std::string& folder) {
    for (size_t slash = folder.find('/', 1);; slash = folder.find('/', slash + 1)) {
        std::string part = folder.substr(0, slash);
        if (mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) {
            Refuse(file, "cannot create the folder '" + part + "': " + std::strerror(errno));
        }
        if (slash == std::string::npos) {
            break;
        }
    }
}

// Gives a file or folder of ours `mode` when the group or others may do
// anything with it. True when nothing was needed or the change was made.
bool MakePrivate(int fd, const struct stat& info, mode_t mode) {
    return (info.st_mode & 077) == 0 || fchmod(fd, mode) == 0;
}

// The folder of the file holds the password's hash: anyone who may write
// in it may delete the file or put their own in its place, so it must be
// the user's own, and is made the user's alone. A folder of another user is
// refused rather than trusted, as ssh refuses its own files in one.
void CheckFolder(const std::string& file, const std::string& folder) {
    int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0 && errno == ENOTDIR) {
        Refuse(file, "'" + folder + "' is not a folder");
    }
    struct stat info {};
    if (fd < 0 || fstat(fd, &info) != 0) {
        const std::string why = std::strerror(errno);
        if (fd >= 0) close(fd);
        Refuse(file, "the folder '" + folder + "' cannot be opened: " + why);
    }
    std::string fault;
    if (info.st_uid != getuid()) {
        fault = "the folder '" + folder + "' belongs to another user (uid " +
                std::to_string(info.st_uid) + ")";
    } else if (!MakePrivate(fd, info, info.st_mode & 0700)) {
        fault = "the folder '" + folder +
                "' is open to other users and cannot be made private: " + std::strerror(errno);
    }
    close(fd);
    if (!fault.empty()) Refuse(file, fault);
}

// A journal SQLite left behind is played back into the file at the next
// open: one that is not the user's own would let its owner choose the
// settings, so it is refused like a file of another user.
void CheckJournal(const std::string& file) {
    const std::string journal = file + "-journal";
    int fd = open(journal.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0 && errno == ENOENT) return;
    struct stat info {};
    bool ok = fd >= 0 && fstat(fd, &info) == 0 && S_ISREG(info.st_mode) &&
              info.st_uid == getuid() && MakePrivate(fd, info, 0600);
    if (fd >= 0) close(fd);
    if (!ok)
        Refuse(file, "its journal '" + journal + "' is not a regular file of the current user");
}

}  // namespace

std::string RegistryFilePath() {
    const char* config = std::getenv("XDG_CONFIG_HOME");
    std::string base = config && *config == '/' ? std::string(config)
                                                : HomeDirectory() + "/.config";
    return base + "/nirra-saver/hkcu.db";
}

void PrepareRegistryFile(const std::string& path) {
    size_t slash = path.rfind('/');
    if (slash != std::string::npos && slash > 0) {
        MakeFolders(path, path.substr(0, slash));
        CheckFolder(path, path.substr(0, slash));
    }
    CheckJournal(path);
    // Not following a link keeps anyone else from choosing where the
    // settings and the password's hash are written.
    int fd = open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
        Refuse(path, std::strerror(errno));
    }
    struct stat info {};
    bool ok = fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_uid == getuid();
    // The file holds the password's hash: it is readable by its owner only.
    ok = ok && MakePrivate(fd, info, 0600);
    close(fd);
    if (!ok) {
        Refuse(path, "it is not a regular file of the current user");
    }
}
