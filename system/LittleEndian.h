#pragma once
// Little-endian integers as the registry (REG_DWORD), the content archives
// and WAV files store them: the lowest byte first. Header-only, so the tools
// that link no library above it use it too.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// The low `count` bytes of `value` (4 for a 32-bit field, 2 for a 16-bit one).
inline std::string EncodeLittleEndian(uint32_t value, size_t count = 4) {
    std::string bytes;
    for (size_t i = 0; i < count && i < 4; ++i) {
        bytes.push_back(static_cast<char>((value >> (8 * i)) & 0xff));
    }
    return bytes;
}

// The number held by the first four bytes of `bytes`; fewer bytes give the
// low bytes only, the missing high ones read as 0.
inline uint32_t DecodeLittleEndian(std::string_view bytes) {
    uint32_t value = 0;
    for (size_t i = 0; i < bytes.size() && i < 4; ++i) {
        value |= static_cast<uint32_t>(static_cast<unsigned char>(bytes[i])) << (8 * i);
    }
    return value;
}
