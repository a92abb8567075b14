#include "lock/TypedPassword.h"

#include <cstring>

TypedPassword::TypedPassword() : page_(kCapacity), bytes_(page_.Bytes()) {}

bool TypedPassword::Append(char32_t c) {
    const bool control = c < 0x20 || (c >= 0x7f && c < 0xa0);
    const bool surrogate = c >= 0xd800 && c < 0xe000;
    if (control || surrogate || c > 0x10ffff) return false;
    char encoded[4];
    size_t length = 0;
    if (c < 0x80) {
        encoded[length++] = static_cast<char>(c);
    } else if (c < 0x800) {
        encoded[length++] = static_cast<char>(0xc0 | (c >> 6));
        encoded[length++] = static_cast<char>(0x80 | (c & 0x3f));
    } else if (c < 0x10000) {
        encoded[length++] = static_cast<char>(0xe0 | (c >> 12));
        encoded[length++] = static_cast<char>(0x80 | ((c >> 6) & 0x3f));
        encoded[length++] = static_cast<char>(0x80 | (c & 0x3f));
    } else {
        encoded[length++] = static_cast<char>(0xf0 | (c >> 18));
        encoded[length++] = static_cast<char>(0x80 | ((c >> 12) & 0x3f));
        encoded[length++] = static_cast<char>(0x80 | ((c >> 6) & 0x3f));
        encoded[length++] = static_cast<char>(0x80 | (c & 0x3f));
    }
    if (size_ + length > kCapacity) {
        explicit_bzero(encoded, sizeof encoded);
        return false;
    }
    std::memcpy(bytes_ + size_, encoded, length);
    size_ += length;
    explicit_bzero(encoded, sizeof encoded);
    return true;
}

namespace {

// The code point that starts at `text[at]`, and in `length` its length in
// bytes: 0 for a malformed or overlong sequence.
char32_t DecodeUtf8(std::string_view text, size_t at, size_t& length) {
    const auto lead = static_cast<unsigned char>(text[at]);
    length = lead < 0x80           ? 1
             : (lead >> 5) == 0x6  ? 2
             : (lead >> 4) == 0xe  ? 3
             : (lead >> 3) == 0x1e ? 4
                                   : 0;
    if (length == 0 || at + length > text.size()) {
        length = 0;
        return 0;
    }
    static constexpr unsigned char kLeadBits[] = {0, 0x7f, 0x1f, 0x0f, 0x07};
    static constexpr char32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
    char32_t c = lead & kLeadBits[length];
    for (size_t i = 1; i < length; ++i) {
        const auto next = static_cast<unsigned char>(text[at + i]);
        c = (c << 6) | (next & 0x3f);
        if ((next & 0xc0) != 0x80) length = 0;
    }
    if (length == 0 || c < kSmallest[length]) {
        length = 0;
        return 0;
    }
    return c;
}

}  // namespace

bool TypedPassword::AppendUtf8(std::string_view text) {
    bool added = false;
    size_t length = 0;
    for (size_t at = 0; at < text.size(); at += length) {
        char32_t c = DecodeUtf8(text, at, length);
        if (length == 0) break;
        added = Append(c) || added;
        explicit_bzero(&c, sizeof c);
    }
    return added;
}

void TypedPassword::Backspace() {
    // Back over the continuation bytes (10xxxxxx) to the character's first.
    while (size_ > 0) {
        const auto byte = static_cast<unsigned char>(bytes_[--size_]);
        bytes_[size_] = 0;
        if ((byte & 0xc0) != 0x80) break;
    }
}

void TypedPassword::Wipe() {
    page_.Wipe(kCapacity);
    size_ = 0;
}

size_t TypedPassword::Characters() const {
    size_t count = 0;
    for (size_t i = 0; i < size_; ++i) {
        if ((static_cast<unsigned char>(bytes_[i]) & 0xc0) != 0x80) ++count;
    }
    return count;
}
