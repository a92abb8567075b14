// Feeds arbitrary text to the REGEDIT4 reader of nirra-reg and to the
// password's stored-form parser. The reader must never crash; a file it
// accepts must come back the same through the writer and the reader again.
// The stored-form parser must never crash, and a text it refuses must be
// tested as plain text.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "passwordhash/PasswordHash.h"
#include "platform/Exceptions.h"
#include "tools/nirra-reg/RegFile.h"

namespace {

bool Same(const std::vector<RegFileKey>& a, const std::vector<RegFileKey>& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (a[i].Path != b[i].Path || a[i].Remove != b[i].Remove || a[i].Values.size() != b[i].Values.size()) {
            return false;
        }
        for (size_t j = 0; j < a[i].Values.size(); ++j) {
            const RegFileValue& x = a[i].Values[j];
            const RegFileValue& y = b[i].Values[j];
            if (x.Name != y.Name || x.Remove != y.Remove || (!x.Remove && (x.Type != y.Type || x.Data != y.Data))) {
                return false;
            }
        }
    }
    return true;
}

void CheckRegFile(const std::string& text) {
    std::vector<RegFileKey> keys;
    std::string written;
    try {
        keys = ParseRegFile(text);
        written = FormatRegFile(keys);
    } catch (const ERegistryException&) {
        return;
    }
    if (!Same(ParseRegFile(written), keys)) std::abort();
}

void CheckStoredForm(const std::string& text) {
    // A hashed form is only parsed here: its count may ask for millions of
    // rounds, which is the stored form's right but no use to a fuzzer.
    if (!IsHashedForm(text) && (!CheckPassword(text, text) || CheckPassword(text + "x", text))) {
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string input(reinterpret_cast<const char*>(data), size);
    CheckRegFile(input);
    CheckRegFile("REGEDIT4\n" + input);
    CheckStoredForm(input);
    return 0;
}
