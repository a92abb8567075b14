#pragma once
// The REGEDIT4 text format of registry exports, and the names of keys as a
// person writes them ("HKCU\..." or "HKEY_CURRENT_USER\...").
#include <optional>
#include <string>
#include <vector>

#include "registry/Registry.h"

// One value line: a value to write, or one to remove ("name"=-).
struct RegFileValue {
    std::string Name;  // empty: the key's default value, written "@"
    bool Remove = false;
    RegDataType Type = RegDataType::String;
    std::string Data;  // raw bytes as stored
};

// One "[key]" block; "[-key]" removes the key with everything below it.
struct RegFileKey {
    std::string Path;  // registry path with its leading "\"; "\" is the root
    bool Remove = false;
    std::vector<RegFileValue> Values;
};

// The registry path of a key name that starts with HKCU or
// HKEY_CURRENT_USER (any letter case); nothing for any other name.
std::optional<std::string> RegistryPathOf(const std::string& keyName);

// "HKEY_CURRENT_USER\..." for a registry path.
std::string KeyNameOf(const std::string& registryPath);

// The whole file text. Throws ERegistryException with the line number and
// the reason for the first thing it cannot read; then nothing is returned.
std::vector<RegFileKey> ParseRegFile(const std::string& text);

// The file text; throws ERegistryException for a key or value name that
// the format cannot hold (one with a control character).
std::string FormatRegFile(const std::vector<RegFileKey>& keys);
