#pragma once
// The failure of a file that cannot be opened for reading: the picture
// loader's, and the content selection's for an entry name that names no
// file of the working folder.
#include <string>

#include "system/Exceptions.h"

// EFOpenError "Cannot open file "<fullPath>". <the system's text for code>".
EFOpenError CannotOpenFile(const std::string& fullPath, int code);
