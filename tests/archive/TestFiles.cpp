/*
 * Builds archive entries as byte strings and moves whole files between memory and disk; Entry
 * prepares the name field and leaves the header layout to RawHeader.
 */
#include "TestFiles.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sys/stat.h>

#include "system/LittleEndian.h"

std::string RawHeader(uint8_t length, const std::string& field, int32_t size) {
    std::string header(1, static_cast<char>(length));
    std::string padded = field.substr(0, 12);
    // A 3-byte field gains nine zero bytes here, so the data size always starts at offset 13.
    padded.resize(12, '\0');
    header += padded;
    return header + EncodeLittleEndian(static_cast<uint32_t>(size));
}

std::string Entry(const std::string& name, const std::string& data, char fill) {
    std::string field = name;
    field.resize(12, fill);
    return RawHeader(static_cast<uint8_t>(name.size()), field, static_cast<int32_t>(data.size())) +
           data;
}

void WriteFile(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::optional<std::string> ReadFile(const std::string& path) {
    struct stat info {};
    // lstat does not follow links, so a symbolic link yields nothing, even one to a regular file.
    if (lstat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) {
        return std::nullopt;
    }
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

int OpenFileCount() {
    int count = 0;
    // The descriptor opened for this walk is listed too, so compare two counts.
    for ([[maybe_unused]] const auto& item : std::filesystem::directory_iterator("/proc/self/fd")) {
        ++count;
    }
    return count;
}
