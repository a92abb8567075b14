#pragma once
// Reads the lock's messages (LockProtocol.h) from the bytes of a stream as
// they come, on either side of the link. The payload collects in a secret
// page (it may be a typed password) and is wiped as soon as its handler
// has returned.
#include <cstddef>
#include <string_view>

#include "lock/LockProtocol.h"
#include "system/SecretPage.h"

class LockMessageReader {
public:
    LockMessageReader() : payload_(kMaxPayload) {}

    // Takes `size` more bytes; each whole message goes to `onMessage(kind,
    // payload)`, unknown kinds included (the caller skips them). False once
    // the stream is broken (a length past kMaxPayload): nothing more is
    // read from it.
    template <class OnMessage>
    bool Feed(const char* bytes, size_t size, OnMessage&& onMessage);

    bool Broken() const { return broken_; }
    // Forgets what was read: a new stream follows.
    void Reset();

private:
    // Takes one byte; true when it completed a message.
    bool Take(char byte);

    SecretPage payload_;
    size_t header_ = 0;  // header bytes read of the message being read, up to kMessageHeaderBytes
    char kind_ = 0;
    size_t length_ = 0;  // the payload's length as its header says
    size_t have_ = 0;    // payload bytes read so far
    bool broken_ = false;
};

template <class OnMessage>
bool LockMessageReader::Feed(const char* bytes, size_t size, OnMessage&& onMessage) {
    for (size_t i = 0; i < size && !broken_; ++i) {
        if (!Take(bytes[i])) continue;
        onMessage(static_cast<LockMessage>(kind_), std::string_view(payload_.Bytes(), length_));
        payload_.Wipe(length_);
        header_ = have_ = length_ = 0;
    }
    return !broken_;
}
