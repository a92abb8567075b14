#pragma once
// Writes content archives: each file becomes one entry named after the
// file's base name, in the order given, in the format of
// archive/ArchiveFormat.h.
#include <stdexcept>
#include <string>
#include <vector>

// A refusal or failure of the packer, worded for the person running it.
class PackError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The entry name for `file`: its base name.
std::string EntryNameOf(const std::string& file);

// Why `name` cannot be an entry name, or the empty text when it can: 1 to 12
// bytes, no "/", "\", ":" or zero byte, not "." or "..".
std::string EntryNameProblem(const std::string& name);

// Packs `files` into `archive`. Every name and size is checked before
// anything is written, and the archive is written to a temporary file beside
// it that replaces it only when complete, so a refusal or failure never
// leaves a half-written archive. Throws PackError.
void WriteArchive(const std::string& archive, const std::vector<std::string>& files);
