#include "pictures/DibImage.h"

#include <QBuffer>
#include <QByteArray>
#include <QImageReader>

#include <cstdint>
#include <string>
#include <string_view>

#include "system/LittleEndian.h"

namespace {

// A bitmap inside a metafile gets the same limit as a whole picture.
constexpr long long MaxBitmapPixels = 64ll * 1024 * 1024;

uint32_t U32(const unsigned char* p) {
    return DecodeLittleEndian(std::string_view(reinterpret_cast<const char*>(p), 4));
}
uint16_t U16(const unsigned char* p) {
    return static_cast<uint16_t>(
        DecodeLittleEndian(std::string_view(reinterpret_cast<const char*>(p), 2)));
}

void Put32(QByteArray& bytes, int at, uint32_t value) {
    const std::string encoded = EncodeLittleEndian(value);
    bytes.replace(at, 4, encoded.data(), 4);
}

// The info block's own size: the header, the colour masks of a 40-byte
// header with bit fields, and the colour table. Zero when the header is
// not one of the known kinds.
size_t InfoSize(const unsigned char* dib, size_t size) {
    if (size < 12) return 0;
    const uint32_t header = U32(dib);
    if (header == 12) {  // the OS/2 core header: three bytes per colour
        const uint16_t bitCount = U16(dib + 10);
        return 12 + (bitCount <= 8 ? 3u << bitCount : 0);
    }
    if (header < 40 || header > size) return 0;
    const uint16_t bitCount = U16(dib + 14);
    const uint32_t compression = U32(dib + 16);
    uint64_t colours = U32(dib + 32);
    if (colours == 0 && bitCount <= 8) colours = 1u << bitCount;
    if (colours > 256 && bitCount <= 8) colours = 256;
    if (bitCount > 8 && colours > 256) return 0;
    const size_t masks = header == 40 && compression == 3 ? 12 : 0;
    return header + masks + static_cast<size_t>(colours) * 4;
}

}  // namespace

QImage DibToImage(const unsigned char* info, size_t infoSize, const unsigned char* bits,
                  size_t bitsSize) {
    if (info == nullptr || bits == nullptr || infoSize < 12 || bitsSize == 0) return {};
    if (U32(info) >= 40) {
        const long long width = static_cast<int32_t>(U32(info + 4));
        const long long height = static_cast<int32_t>(U32(info + 8));
        const uint32_t compression = U32(info + 16);
        if (compression == 4 || compression == 5) return {};  // JPEG or PNG inside
        if (width <= 0 || height == 0 ||
            width * (height < 0 ? -height : height) > MaxBitmapPixels) {
            return {};
        }
    }
    // A BMP file is a 14-byte file header before the same two blocks, so
    // Qt's BMP reader, fuzzed upstream, does the decoding.
    QByteArray file(14, '\0');
    file[0] = 'B';
    file[1] = 'M';
    Put32(file, 2, static_cast<uint32_t>(14 + infoSize + bitsSize));
    Put32(file, 10, static_cast<uint32_t>(14 + infoSize));
    file.append(reinterpret_cast<const char*>(info), static_cast<qsizetype>(infoSize));
    file.append(reinterpret_cast<const char*>(bits), static_cast<qsizetype>(bitsSize));
    QBuffer device(&file);
    device.open(QIODevice::ReadOnly);
    QImageReader reader(&device, "bmp");
    return reader.read();
}

QImage PackedDibToImage(const unsigned char* dib, size_t size) {
    const size_t info = InfoSize(dib, size);
    if (info == 0 || info >= size) return {};
    return DibToImage(dib, info, dib + info, size - info);
}
