#pragma once
#include <string>

// The directory of the running executable with its trailing "/", or the
// empty text when the system cannot tell the executable's path. It is the
// executable's real location, every link resolved (the kernel's
// /proc/self/exe), so a saver started through an installed link in bin/
// finds the archives beside the program in lib/nirra-saver/.
std::string InstallDirectory();

// The archive beside the executable, e.g. ArchivePath("pics.ar"). The
// directory already ends in "/" and another one is put in front of the
// name: "/opt/nirra//pics.ar", which the file system reads as one.
std::string ArchivePath(const std::string& fileName);
