#pragma once
// The layout of the content archives, shared by the saver's reader and the
// packer. An archive is a run of entries from offset 0 to the end of the
// file, with nothing before, between or after them. Each entry is a 17-byte
// header and its data:
//   offset 0   1 byte    name length L, 1 to 12
//   offset 1   12 bytes  name field: the first L bytes are the name, the rest
//                        of the field means nothing
//   offset 13  4 bytes   data size S, signed 32-bit little-endian, 0 or more
//   offset 17  S bytes   the entry's file, byte for byte
// Positions are signed 32-bit, so an archive stays below 2 GiB.
#include <cstdint>
#include <string>
#include <string_view>

#include "system/LittleEndian.h"
#include "system/PlainFileName.h"  // the names an entry may have

constexpr int64_t kEntryHeaderSize = 17;
constexpr size_t kEntryNameFieldOffset = 1;
constexpr size_t kMaxEntryNameLength = 12;  // the size of the name field
constexpr size_t kEntryDataSizeOffset = 13;
constexpr int64_t kMaxArchiveSize = 0x7fffffffLL;

// The header of an entry called `name` (at most 12 bytes) with `dataSize`
// bytes of data; the unused part of the name field is zero.
inline std::string EntryHeader(std::string_view name, int32_t dataSize) {
    std::string header(1, static_cast<char>(name.size()));
    std::string field(name.substr(0, kMaxEntryNameLength));
    field.resize(kMaxEntryNameLength, '\0');
    return header + field + EncodeLittleEndian(static_cast<uint32_t>(dataSize));
}

// The data size stored in a complete 17-byte header.
inline int32_t EntryDataSize(const unsigned char* header) {
    return static_cast<int32_t>(DecodeLittleEndian(
        std::string_view(reinterpret_cast<const char*>(header) + kEntryDataSizeOffset, 4)));
}
