#pragma once
// An X client in the holder's and the saver's messages: after the
// message's byte, a resource id of the client's connection in decimal and a
// zero byte (HolderProtocol.h). Written by Format, read a byte at a time.
#include <cstdint>
#include <string>

#include "lock/HolderProtocol.h"

class ClientText {
public:
    // The whole message: `message`'s byte, then the client `resource`.
    static std::string Format(HolderMessage message, uint32_t resource) {
        std::string text = static_cast<char>(message) + std::to_string(resource);
        text += '\0';
        return text;
    }

    // Starts reading a new client.
    void Begin() {
        value_ = 0;
        valid_ = true;
    }
    // Takes one byte; false once the client is whole (the zero byte).
    bool Take(char byte) {
        if (byte == '\0') return false;
        value_ = value_ * 10 + static_cast<uint64_t>(byte - '0');
        // Decimal digits of a 32-bit resource id; anything else names none.
        if (byte < '0' || byte > '9' || value_ > UINT32_MAX) valid_ = false;
        if (!valid_) value_ = 0;
        return true;
    }
    // The resource read, 0 when the text named none.
    uint32_t Value() const { return valid_ ? static_cast<uint32_t>(value_) : 0; }

private:
    uint64_t value_ = 0;
    bool valid_ = true;
};
