// Feeds arbitrary text to the password's stored-form parser, as a value read
// from the registry. It must never crash; a text it does not take for the
// hashed form is a password kept as plain text and must be tested as such.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "passwordhash/PasswordHash.h"

namespace {

// Whether the hashed form asks for few enough rounds to test a password
// against it quickly: its count may ask for millions, which is the stored
// form's right but no use to a fuzzer.
bool FewRounds(std::string_view stored) {
    const size_t first = stored.find(':');
    const size_t second = stored.find(':', first + 1);
    return second - first - 1 <= 4;  // at most 9999 rounds
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string stored(reinterpret_cast<const char*>(data), size);
    if (IsHashedForm(stored)) {
        if (FewRounds(stored)) CheckPassword("password", stored);
        return 0;
    }
    if (!CheckPassword(stored, stored) || CheckPassword(stored + "x", stored)) std::abort();
    return 0;
}
