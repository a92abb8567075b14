#pragma once
// The names that may stand for a file inside a folder the program owns: an
// archive's entry names and the files extracted under them.
#include <string_view>

// True for a name that can only mean a file directly inside a folder: not
// empty, not "." or "..", and holding no "/", "\", ":" or zero byte. Only
// such names are extracted, opened or deleted in a working folder, and the
// packer writes no others.
inline bool IsPlainFileName(std::string_view name) {
    if (name.empty() || name == "." || name == "..") {
        return false;
    }
    return name.find_first_of(std::string_view("/\\:\0", 4)) == std::string_view::npos;
}
