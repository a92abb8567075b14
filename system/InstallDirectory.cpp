/*
 * Derives file locations from the path of the running executable.
 */
#include "system/InstallDirectory.h"

#include <climits>
#include <unistd.h>

std::string InstallDirectory() {
    char path[PATH_MAX];
    ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
    if (length <= 0) {
        return {};
    }
    // readlink writes no terminating zero, so the length it returned marks the end.
    std::string full(path, static_cast<size_t>(length));
    size_t slash = full.rfind('/');
    // "/opt/nirra/saver" gives "/opt/nirra/".
    return slash == std::string::npos ? std::string() : full.substr(0, slash + 1);
}

std::string ArchivePath(const std::string& fileName) {
    return InstallDirectory() + "/" + fileName;
}
