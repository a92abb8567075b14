#include "pictures/BitmapDecoder.h"

#include <bit>
#include <cstdint>

#include "pictures/QtPictureReader.h"
#include "system/Exceptions.h"
#include "system/LittleEndian.h"

namespace {

constexpr const char* InvalidBitmap = "Bitmap image is not valid";

// The same bound as for JPEG pictures: a few header bytes must not claim
// gigabytes.
constexpr uint64_t MaxPixels = 64ull * 1024 * 1024;

// Windows info headers: the original (40 bytes), Adobe's with the masks
// inside (52, 56), and versions 4 and 5 (108, 124). OS/2's 64-byte header
// gives compression 3 another meaning (Huffman), so it is not one of them.
bool IsWindowsHeader(uint32_t size) {
    return size == 40 || size == 52 || size == 56 || size == 108 || size == 124;
}

constexpr uint32_t BitFields = 3, AlphaBitFields = 6;
constexpr size_t FileHeaderSize = 14;

uint32_t Le32(const unsigned char* p) {
    return DecodeLittleEndian({reinterpret_cast<const char*>(p), 4});
}
uint16_t Le16(const unsigned char* p) {
    return static_cast<uint16_t>(DecodeLittleEndian({reinterpret_cast<const char*>(p), 2}));
}

// One colour channel of a bit mask, widened to 0..255 by scaling, so the
// channel's largest value is always 255.
struct Channel {
    uint32_t mask = 0;
    int shift = 0;
    uint32_t max = 0;

    explicit Channel(uint32_t m) : mask(m) {
        if (mask != 0) {
            shift = std::countr_zero(mask);
            max = mask >> shift;
        }
    }
    int Value(uint32_t pixel, int absent) const {
        if (max == 0) return absent;
        return static_cast<int>((((pixel & mask) >> shift) * uint64_t{255} + max / 2) / max);
    }
};

// What the headers say of a bit-field bitmap.
struct Layout {
    int width = 0, height = 0;  // height > 0 whatever the row order
    bool topDown = false;
    int bits = 0;            // 16 or 32 per pixel
    uint32_t masks[4] = {};  // red, green, blue, alpha
    size_t pixels = 0;       // offset of the first row in the file
};

// Reads the headers when the file is an uncompressed bit-field bitmap of
// 16 or 32 bits per pixel; false for every other bitmap.
bool ReadBitFieldLayout(const unsigned char* data, size_t size, Layout& out) {
    if (size < FileHeaderSize + 40 || data[0] != 'B' || data[1] != 'M') return false;
    const unsigned char* info = data + FileHeaderSize;
    const uint32_t infoSize = Le32(info);
    const uint32_t compression = Le32(info + 16);
    out.bits = Le16(info + 14);
    if (!IsWindowsHeader(infoSize) || (compression != BitFields && compression != AlphaBitFields) ||
        (out.bits != 16 && out.bits != 32)) {
        return false;
    }
    // The masks sit inside the longer headers, or right after the original one.
    const unsigned char* masks = info + 40;
    const int count = infoSize >= 56 || compression == AlphaBitFields ? 4 : 3;
    if (masks + 4 * count > data + size) return false;
    for (int i = 0; i < count; ++i) out.masks[i] = Le32(masks + 4 * i);
    const int32_t width = static_cast<int32_t>(Le32(info + 4));
    const int32_t height = static_cast<int32_t>(Le32(info + 8));
    const int64_t rows = height < 0 ? -static_cast<int64_t>(height) : height;
    out.width = width;
    out.topDown = height < 0;
    out.height = rows > INT32_MAX ? 0 : static_cast<int>(rows);
    out.pixels = Le32(data + 10);
    return true;
}

// Builds the picture from rows of `stride` bytes, bottom row first unless
// the bitmap is top-down.
QImage Unpack(const unsigned char* first, size_t stride, const Layout& layout) {
    const Channel red(layout.masks[0]), green(layout.masks[1]), blue(layout.masks[2]),
        alpha(layout.masks[3]);
    QImage picture(layout.width, layout.height,
                   alpha.max != 0 ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    if (picture.isNull()) throw EOutOfMemory("Out of memory");
    bool anyAlpha = false;
    for (int y = 0; y < layout.height; ++y) {
        const unsigned char* row = first + stride * (layout.topDown ? y : layout.height - 1 - y);
        QRgb* out = reinterpret_cast<QRgb*>(picture.scanLine(y));
        for (int x = 0; x < layout.width; ++x) {
            const uint32_t pixel = layout.bits == 16 ? Le16(row + 2 * x) : Le32(row + 4 * x);
            const int a = alpha.Value(pixel, 255);
            anyAlpha = anyAlpha || a != 0;
            out[x] = qRgba(red.Value(pixel, 0), green.Value(pixel, 0), blue.Value(pixel, 0), a);
        }
    }
    // Writers that fill the alpha channel with zeros mean an opaque picture,
    // not an invisible one.
    if (alpha.max != 0 && !anyAlpha) picture.reinterpretAsFormat(QImage::Format_RGB32);
    return picture;
}

QImage DecodeBitFields(const unsigned char* data, size_t size, const Layout& layout) {
    if (layout.width <= 0 || layout.height <= 0) throw EInvalidGraphic(InvalidBitmap);
    const size_t stride = (static_cast<size_t>(layout.width) * layout.bits + 31) / 32 * 4;
    if (layout.pixels > size ||
        (size - layout.pixels) / stride < static_cast<size_t>(layout.height)) {
        throw EInvalidGraphic(InvalidBitmap);
    }
    return Unpack(data + layout.pixels, stride, layout);
}

// The number of pixels the headers claim, from OS/2's 12-byte header
// (16-bit sides) or a longer one of a known size (32-bit sides); 0 when
// there is none.
uint64_t ClaimedPixels(const unsigned char* data, size_t size) {
    if (size < FileHeaderSize + 16 || data[0] != 'B' || data[1] != 'M') return 0;
    const unsigned char* info = data + FileHeaderSize;
    const uint32_t infoSize = Le32(info);
    if (infoSize == 12) return uint64_t{Le16(info + 4)} * Le16(info + 6);
    if (!IsWindowsHeader(infoSize) && infoSize != 16 && infoSize != 64)
        return 0;  // 16, 64: OS/2 2.x
    const int64_t width = static_cast<int32_t>(Le32(info + 4));
    const int64_t height = static_cast<int32_t>(Le32(info + 8));
    return static_cast<uint64_t>(width < 0 ? -width : width) *
           static_cast<uint64_t>(height < 0 ? -height : height);
}

}  // namespace

QImage DecodeBitmap(const unsigned char* data, size_t size) {
    // Too large to hold whatever its coding: the same failure as a JPEG's.
    if (ClaimedPixels(data, size) > MaxPixels) throw EOutOfMemory("Out of memory");
    Layout layout;
    if (ReadBitFieldLayout(data, size, layout)) return DecodeBitFields(data, size, layout);
    return ReadWithQt("bmp", data, size, InvalidBitmap);
}
