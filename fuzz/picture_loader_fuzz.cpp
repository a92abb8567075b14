// Feeds arbitrary bytes to the picture loader's JPEG, bitmap and icon
// decoders: the first byte picks the extension (0 jpg, 1 bmp, 2 ico, modulo
// 3), the rest is the file's contents. Decoding may fail with the loader's
// errors, never crash or hang.
#include <QGuiApplication>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "pictures/PictureLoader.h"
#include "system/Exceptions.h"

namespace {

// Qt's readers warn about every broken file; a fuzzer makes millions.
void Quiet(QtMsgType, const QMessageLogContext&, const QString&) {}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    qInstallMessageHandler(Quiet);
    static QGuiApplication app(*argc, *argv);  // Qt's icon reader is a plugin
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const char* const extensions[] = {"jpg", "bmp", "ico"};
    if (size == 0) return 0;
    try {
        DecodePicture(extensions[data[0] % 3], data + 1, size - 1);
    } catch (const Exception&) {
    }
    return 0;
}
