#pragma once
// The I/O failures of file operations (the archive reader, the extracted
// files): the system's error code (errno) with the message of its cause.
#include <string>

#include "system/Exceptions.h"

// The failure for a system error code:
//   ENOENT                      "File not found"
//   ENOTDIR                     "Invalid filename"  (a directory on the path is missing)
//   EMFILE, ENFILE              "Too many open files"
//   EACCES, EPERM, EROFS, ELOOP "File access denied" (ELOOP: a link at a name
//                               we refuse to follow)
//   anything else               "I/O error <code>"
EInOutError InOutError(int code);

// The failure of opening or creating `path`: like InOutError, but a missing
// file whose directory is missing too is "Invalid filename".
EInOutError OpenError(int code, const std::string& path);
