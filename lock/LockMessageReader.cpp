#include "lock/LockMessageReader.h"

bool LockMessageReader::Take(char byte) {
    const auto value = static_cast<unsigned char>(byte);
    if (header_ == 0) {
        kind_ = byte;
        ++header_;
        return false;
    }
    if (header_ < kMessageHeaderBytes) {
        length_ = (length_ << 8) | value;
        if (++header_ < kMessageHeaderBytes) return false;
        if (length_ > kMaxPayload) {
            broken_ = true;
            return false;
        }
        return length_ == 0;
    }
    payload_.Bytes()[have_++] = byte;
    return have_ == length_;
}

void LockMessageReader::Reset() {
    payload_.Wipe();
    header_ = have_ = length_ = 0;
    kind_ = 0;
    broken_ = false;
}
