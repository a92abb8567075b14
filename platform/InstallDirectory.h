#pragma once
#include <string>

// The directory of the running executable with its trailing "/", or the
// empty text when the system cannot tell the executable's path.
std::string InstallDirectory();

// The archive beside the executable, e.g. ArchivePath("pics.ar"). The
// directory already ends in "/" and another one is put in front of the
// name: "/opt/nirra//pics.ar", which the file system reads as one.
std::string ArchivePath(const std::string& fileName);
