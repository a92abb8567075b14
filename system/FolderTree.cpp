/*
 * Empties a folder depth first through directory descriptors, so each subfolder is empty before
 * its name is removed.
 */
#include "system/FolderTree.h"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

void RemoveFolderContents(int fd) {
    DIR* dir = fdopendir(fd);
    if (!dir) {
        close(fd);
        return;
    }
    while (dirent* item = readdir(dir)) {
        const std::string name = item->d_name;
        if (name == "." || name == "..") continue;
        // The open doubles as the type test: a plain file or a link fails it and is unlinked by
        // name below.
        const int sub = openat(fd, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (sub >= 0) {
            RemoveFolderContents(sub);
            unlinkat(fd, name.c_str(), AT_REMOVEDIR);
        } else {
            unlinkat(fd, name.c_str(), 0);
        }
    }
    // Closes `fd` as well, which the stream owns since fdopendir.
    closedir(dir);
}

void RemoveFolderTree(const std::string& path) {
    const int fd = open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return;
    RemoveFolderContents(fd);
    rmdir(path.c_str());
}
