#include "system/InOutError.h"

#include <cerrno>
#include <sys/stat.h>

namespace {

// True when the directory part of `path` names no directory. A plain file
// name lives in the current directory, which is there.
bool DirectoryMissing(const std::string& path) {
    size_t slash = path.rfind('/');
    if (slash == std::string::npos) {
        return false;
    }
    std::string directory = slash == 0 ? std::string("/") : path.substr(0, slash);
    struct stat info {};
    return stat(directory.c_str(), &info) != 0 || !S_ISDIR(info.st_mode);
}

}  // namespace

EInOutError InOutError(int code) {
    switch (code) {
    case ENOENT: return EInOutError(code, "File not found");
    case ENOTDIR: return EInOutError(code, "Invalid filename");
    case EMFILE:
    case ENFILE: return EInOutError(code, "Too many open files");
    case EACCES:
    case EPERM:
    case EROFS:
    case ELOOP: return EInOutError(code, "File access denied");
    default: return EInOutError(code, "I/O error " + std::to_string(code));
    }
}

EInOutError OpenError(int code, const std::string& path) {
    if (code == ENOENT && DirectoryMissing(path)) {
        return EInOutError(code, "Invalid filename");
    }
    return InOutError(code);
}
