#pragma once
// The removal of a folder with everything in it, following no link: a link
// inside is removed, never what it points at.
#include <string>

// Removes everything inside the open folder `fd`, and closes it.
void RemoveFolderContents(int fd);
// Removes the folder at `path` with its contents; a link at `path` itself
// is left alone.
void RemoveFolderTree(const std::string& path);
