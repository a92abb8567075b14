#pragma once
// Hex digits as the registry editor's files and the password's stored form
// write bytes. Header-only, so the small libraries at the bottom use it
// without linking a library above them.
#include <optional>
#include <string>
#include <string_view>

// The value of one hex digit of either case, or -1 for any other character.
constexpr int HexDigitValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

enum class HexCase { Lower, Upper };

// Two digits per byte, without separators: "00ff1a".
inline std::string HexText(std::string_view bytes, HexCase letters = HexCase::Lower) {
    const char* digits = letters == HexCase::Lower ? "0123456789abcdef" : "0123456789ABCDEF";
    std::string hex;
    for (unsigned char byte : bytes) {
        hex += digits[byte >> 4];
        hex += digits[byte & 15];
    }
    return hex;
}

// The bytes of an even number of hex digits of either case; nothing for
// an odd count or any other character.
inline std::optional<std::string> BytesFromHex(std::string_view hex) {
    if (hex.size() % 2 != 0) {
        return std::nullopt;
    }
    std::string bytes;
    for (size_t i = 0; i < hex.size(); i += 2) {
        const int high = HexDigitValue(hex[i]);
        const int low = HexDigitValue(hex[i + 1]);
        if (high < 0 || low < 0) {
            return std::nullopt;
        }
        bytes += static_cast<char>(high * 16 + low);
    }
    return bytes;
}
