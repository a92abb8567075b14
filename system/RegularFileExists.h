#pragma once
#include <string>

// True when a regular file exists at `path` (links followed).
bool RegularFileExists(const std::string& path);
