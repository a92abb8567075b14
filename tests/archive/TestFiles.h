#pragma once
// Helpers of the archive tests: archive bytes built by hand, files read and
// written whole, and the count of open file descriptors.
#include <cstdint>
#include <optional>
#include <string>

// One entry as the packer writes it: name length, name field padded to 12
// bytes with `fill`, data size, data.
std::string Entry(const std::string& name, const std::string& data, char fill = '\0');
// A header with any name length and data size, for archives that break the
// format; the name field is always 12 bytes taken from `field`.
std::string RawHeader(uint8_t length, const std::string& field, int32_t size);

void WriteFile(const std::string& path, const std::string& bytes);
// The whole file, or nothing when there is no regular file at `path`.
std::optional<std::string> ReadFile(const std::string& path);
// The number of file descriptors this process holds open.
int OpenFileCount();
