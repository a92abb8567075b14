/*
 * Fills in a missing XDG_RUNTIME_DIR from the user's folder under `base`, once that folder passes
 * its checks.
 */
#include "system/LoginRuntimeDir.h"

#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

std::string AdoptLoginRuntimeDir(const std::string& base) {
    const char* named = std::getenv("XDG_RUNTIME_DIR");
    if (named && *named) return {};
    const std::string folder = base + "/" + std::to_string(getuid());
    struct stat info {};
    // lstat describes a link itself, so a link to a folder fails S_ISDIR.
    if (lstat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) return {};
    if (info.st_uid != getuid() || (info.st_mode & 0777) != 0700) return {};
    if (setenv("XDG_RUNTIME_DIR", folder.c_str(), 1) != 0) return {};
    return folder;
}
