#include "lock/LockProtocol.h"

std::string EncodeLockMessage(LockMessage kind, std::string_view payload) {
    // A payload past the largest is cut: the reader would take the whole
    // link for broken.
    if (payload.size() > kMaxPayload) payload = payload.substr(0, kMaxPayload);
    std::string message;
    message.reserve(kMessageHeaderBytes + payload.size());
    message += static_cast<char>(kind);
    message += static_cast<char>((payload.size() >> 8) & 0xff);
    message += static_cast<char>(payload.size() & 0xff);
    message.append(payload);
    return message;
}

std::string ClientPayload(uint32_t resource) {
    std::string bytes(4, '\0');
    for (int i = 0; i < 4; ++i) bytes[i] = static_cast<char>((resource >> (8 * i)) & 0xff);
    return bytes;
}

uint32_t ClientOf(std::string_view payload) {
    if (payload.size() != 4) return 0;
    uint32_t value = 0;
    for (int i = 3; i >= 0; --i) value = (value << 8) | static_cast<unsigned char>(payload[i]);
    return value;
}
