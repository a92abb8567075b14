/*
 * Turns a password into the text that is stored, and tests a typed password against such a text.
 * Both directions meet in HashedForm: hashing fills one with a random salt and the derived key and
 * writes it out, while checking parses the stored text back into one and derives again with the
 * salt and count found there. A stored text that does not parse is compared as it stands.
 */
#include "passwordhash/PasswordHash.h"

#include <algorithm>
#include <array>
#include <optional>
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>
#include <string_view>
#include <vector>

#include "system/Exceptions.h"
#include "system/Hex.h"

namespace {

constexpr std::string_view kTag = "PBKDF2-SHA256";
// Used for new hashes only, as a check takes the count from the stored text. It must keep to
// kMaxCountDigits digits, or ParseCount refuses what HashPassword wrote.
constexpr int kIterations = 600000;
constexpr size_t kSaltBytes = 16;
constexpr size_t kKeyBytes = 32;
// Seven digits end at 9999999, so the sum in ParseCount cannot overflow an int.
constexpr size_t kMaxCountDigits = 7;

struct HashedForm {
    int iterations = 0;
    std::array<unsigned char, kSaltBytes> salt{};
    std::array<unsigned char, kKeyBytes> key{};
};

// Exactly 2 * out.size() hex digits of either case.
template <size_t N>
bool ParseHex(std::string_view hex, std::array<unsigned char, N>& out) {
    if (hex.size() != 2 * N) {
        return false;
    }
    const std::optional<std::string> bytes = BytesFromHex(hex);
    if (!bytes) {
        return false;
    }
    std::copy(bytes->begin(), bytes->end(), out.begin());
    return true;
}

// 1 to 7 decimal digits with a value of at least 1.
std::optional<int> ParseCount(std::string_view digits) {
    if (digits.empty() || digits.size() > kMaxCountDigits) {
        return std::nullopt;
    }
    int count = 0;
    for (char c : digits) {
        if (c < '0' || c > '9') {
            return std::nullopt;
        }
        count = count * 10 + (c - '0');
    }
    return count >= 1 ? std::optional<int>(count) : std::nullopt;
}

std::optional<HashedForm> ParseHashedForm(std::string_view text) {
    std::vector<std::string_view> fields;
    for (size_t start = 0;;) {
        size_t colon = text.find(':', start);
        fields.push_back(text.substr(start,
                                     colon == std::string_view::npos ? colon : colon - start));
        // A fifth field already proves the text wrong, so a text with many colons is not split to
        // its end.
        if (colon == std::string_view::npos || fields.size() > 4) {
            break;
        }
        start = colon + 1;
    }
    HashedForm form;
    std::optional<int> count;
    // The count of fields is tested first, since the tests after it index up to fields[3].
    if (fields.size() != 4 || fields[0] != kTag || !(count = ParseCount(fields[1])) ||
        !ParseHex(fields[2], form.salt) || !ParseHex(fields[3], form.key)) {
        return std::nullopt;
    }
    form.iterations = *count;
    return form;
}

bool Derive(const std::string& text, const HashedForm& form,
            std::array<unsigned char, kKeyBytes>& key) {
    return PKCS5_PBKDF2_HMAC(text.data(), static_cast<int>(text.size()), form.salt.data(),
                             static_cast<int>(form.salt.size()), form.iterations, EVP_sha256(),
                             static_cast<int>(key.size()), key.data()) == 1;
}

template <size_t N>
std::string Hex(const std::array<unsigned char, N>& bytes) {
    return HexText(std::string_view(reinterpret_cast<const char*>(bytes.data()), N));
}

}  // namespace

bool IsHashedForm(const std::string& text) {
    return ParseHashedForm(text).has_value();
}

std::string HashPassword(const std::string& text) {
    if (text.empty()) {
        return {};
    }
    HashedForm form;
    form.iterations = kIterations;
    if (RAND_bytes(form.salt.data(), static_cast<int>(form.salt.size())) != 1) {
        throw Exception("The secure random source failed");
    }
    bool derived = Derive(text, form, form.key);
    // With a count of 600000 this makes 13 + 1 + 6 + 1 + 32 + 1 + 64 = 118 characters.
    std::string stored = std::string(kTag) + ":" + std::to_string(kIterations) + ":" +
                         Hex(form.salt) + ":" + Hex(form.key);
    // Erased before the result is looked at, so that the throw below leaves no key in form either.
    OPENSSL_cleanse(form.key.data(), form.key.size());
    if (!derived) {
        OPENSSL_cleanse(stored.data(), stored.size());
        throw Exception("The password could not be hashed");
    }
    return stored;
}

bool CheckPassword(const std::string& typed, const std::string& stored) {
    // The empty stored text does not parse, so it reaches the exact comparison below, where only
    // an empty typed text passes. Lengths are compared there first, because CRYPTO_memcmp reads
    // typed.size() bytes from both sides.
    std::optional<HashedForm> form = ParseHashedForm(stored);
    if (!form) {
        // The empty text or a password kept as plain text: it must match
        // exactly, case and blanks included.
        return typed.size() == stored.size() &&
               CRYPTO_memcmp(typed.data(), stored.data(), typed.size()) == 0;
    }
    std::array<unsigned char, kKeyBytes> key{};
    // A derivation that fails refuses the text: an unlock is never granted
    // on an error.
    bool match = Derive(typed, *form, key) &&
                 CRYPTO_memcmp(key.data(), form->key.data(), key.size()) == 0;
    // The answer is already in match, so a right, a wrong and a failed attempt all pass through
    // the erasing.
    OPENSSL_cleanse(key.data(), key.size());
    OPENSSL_cleanse(form->key.data(), form->key.size());
    return match;
}
