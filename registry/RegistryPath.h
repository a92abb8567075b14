#pragma once
// Where the current user's registry lives, and the safe creation of its
// folder and file.
#include <string>

// $XDG_CONFIG_HOME/nirra-saver/hkcu.db, with ~/.config when XDG_CONFIG_HOME
// is unset or not an absolute path.
std::string RegistryFilePath();

// Makes sure the registry file can be opened: creates its folder (0700) and
// an empty file (0600) when they are missing. Refuses, with
// ERegistryException, a file or folder that is a symbolic link, is not of
// the right kind or belongs to another user. Never changes an existing
// file's contents.
void PrepareRegistryFile(const std::string& path);
