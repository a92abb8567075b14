/*
 * Asks stat about the path and counts any failure as no file.
 */
#include "system/RegularFileExists.h"

#include <sys/stat.h>

bool RegularFileExists(const std::string& path) {
    struct stat info {};
    return !path.empty() && stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}
