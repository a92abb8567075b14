// Feeds arbitrary bytes to the metafile decoder. The first byte picks how
// they are used: as a whole file, or as the records after a valid EMF or
// placeable WMF header, so the fuzzer reaches the players quickly. Decoding
// may fail with the decoder's errors, never crash or hang.
#include <QGuiApplication>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "pictures/MetafileDecoder.h"
#include "system/Exceptions.h"
#include "tools/make-content/EmfWriter.h"
#include "tools/make-content/WmfWriter.h"

namespace {

// Small pictures keep every run fast; the size rules are covered by tests.
constexpr unsigned long long FuzzMaxPixels = 256 * 256;

// A valid header of the kind `kind` picks, without its end record.
std::vector<unsigned char> Header(uint8_t kind) {
    if (kind == 1) {
        std::vector<unsigned char> emf = EmfWriter(128, 96).Finish();
        emf.resize(emf.size() - 20);
        return emf;
    }
    std::vector<unsigned char> wmf = WmfWriter(1440, 1080, 1440).Finish();
    wmf.resize(wmf.size() - 6);
    wmf[22 + 10] = 8;  // room for eight objects
    return wmf;
}

}  // namespace

// Fontconfig keeps what it learns of each font family asked for, which the
// leak checker cannot tell from a leak.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig\n";
}

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    static QGuiApplication app(*argc, *argv);  // text needs the font database
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const uint8_t kind = data[0] % 3;
    std::vector<unsigned char> file = kind == 0 ? std::vector<unsigned char>() : Header(kind);
    file.insert(file.end(), data + 1, data + size);
    try {
        DecodeMetafile(file.data(), file.size(), FuzzMaxPixels);
    } catch (const Exception&) {
    }
    return 0;
}
