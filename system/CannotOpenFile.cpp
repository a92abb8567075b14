/*
 * Only builds the error from an errno value; the caller throws it.
 */
#include "system/CannotOpenFile.h"

#include <cstring>

EFOpenError CannotOpenFile(const std::string& fullPath, int code) {
    return EFOpenError("Cannot open file \"" + fullPath + "\". " + std::strerror(code));
}
