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
    struct stat info {};
    if (stat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) {
        Refuse(file, "'" + folder + "' is not a folder");
    }
}

}  // namespace

std::string RegistryFilePath() {
    const char* config = std::getenv("XDG_CONFIG_HOME");
    std::string base = config && *config == '/' ? std::string(config) : HomeDirectory() + "/.config";
    return base + "/nirra-saver/hkcu.db";
}

void PrepareRegistryFile(const std::string& path) {
    size_t slash = path.rfind('/');
    if (slash != std::string::npos && slash > 0) {
        MakeFolders(path, path.substr(0, slash));
    }
    // Not following a link keeps anyone else from choosing where the
    // settings and the password's hash are written.
    int fd = open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
        Refuse(path, std::strerror(errno));
    }
    struct stat info {};
    bool ok = fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_uid == getuid();
    // The file holds the password's hash: it is readable by its owner only.
    if (ok && (info.st_mode & 077) != 0) {
        ok = fchmod(fd, 0600) == 0;
    }
    close(fd);
    if (!ok) {
        Refuse(path, "it is not a regular file of the current user");
    }
}
