#pragma once
// Where the current user's registry lives, and the safe creation of its
// folder and file.
#include <string>

// $XDG_CONFIG_HOME/nirra-saver/hkcu.db, with ~/.config when XDG_CONFIG_HOME
// is unset or not an absolute path.
std::string RegistryFilePath();

// Makes sure the registry file can be opened: creates its folder (0700) and
// an empty file (0600) when they are missing. The file's folder, the file
// and a journal SQLite left beside it must be the current user's: what the
// group or others may use is taken from them (the folder keeps its owner's
// rights only, the files become 0600), and one that belongs to another user is refused with
// ERegistryException, which names it. A file that is a symbolic link or not
// a regular file is refused too. Never changes an existing file's contents.
void PrepareRegistryFile(const std::string& path);
