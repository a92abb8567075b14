// Feeds arbitrary text to the REGEDIT4 reader of nirra-reg. The reader must
// never crash; a file it accepts must come back the same through the writer
// and the reader again.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "system/Exceptions.h"
#include "tools/nirra-reg/RegFile.h"

namespace {

bool SameValue(const RegFileValue& x, const RegFileValue& y) {
    return x.Name == y.Name && x.Remove == y.Remove &&
           (x.Remove || (x.Type == y.Type && x.Data == y.Data));
}

bool Same(const std::vector<RegFileKey>& a, const std::vector<RegFileKey>& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (a[i].Path != b[i].Path || a[i].Remove != b[i].Remove ||
            a[i].Values.size() != b[i].Values.size()) {
            return false;
        }
        for (size_t j = 0; j < a[i].Values.size(); ++j) {
            if (!SameValue(a[i].Values[j], b[i].Values[j])) return false;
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

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string input(reinterpret_cast<const char*>(data), size);
    CheckRegFile(input);
    CheckRegFile("REGEDIT4\n" + input);
    return 0;
}
