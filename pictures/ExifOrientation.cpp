#include "pictures/ExifOrientation.h"

#include <QTransform>

#include <cstdint>
#include <cstring>

#include "system/Exceptions.h"

namespace {

constexpr unsigned char ExifSignature[] = {'E', 'x', 'i', 'f', 0, 0};
constexpr uint16_t OrientationTag = 0x0112;
constexpr uint16_t ShortType = 3;  // the tag's value is one unsigned 16-bit number
constexpr size_t EntrySize = 12;   // tag, type, count, value

// The TIFF structure inside the segment, in the byte order its header
// names. Every read is checked against the structure's size; a read that
// would pass its end fails.
class TiffBytes {
public:
    TiffBytes(const unsigned char* data, size_t size) : data_(data), size_(size) {}

    // Reads the byte order ("II" or "MM") and the magic number 42.
    bool ReadHeader() {
        if (size_ < 8) return false;
        if (data_[0] == 'I' && data_[1] == 'I') {
            bigEndian_ = false;
        } else if (data_[0] == 'M' && data_[1] == 'M') {
            bigEndian_ = true;
        } else {
            return false;
        }
        uint16_t magic = 0;
        return Read16(2, magic) && magic == 42;
    }

    bool Read16(uint64_t at, uint16_t& value) const {
        if (at > size_ || size_ - at < 2) return false;
        const unsigned char* p = data_ + at;
        value = bigEndian_ ? static_cast<uint16_t>(p[0] << 8 | p[1])
                           : static_cast<uint16_t>(p[1] << 8 | p[0]);
        return true;
    }

    bool Read32(uint64_t at, uint32_t& value) const {
        uint16_t first = 0, second = 0;
        if (!Read16(at, first) || !Read16(at + 2, second)) return false;
        value = bigEndian_ ? (uint32_t{first} << 16 | second) : (uint32_t{second} << 16 | first);
        return true;
    }

private:
    const unsigned char* data_;
    size_t size_;
    bool bigEndian_ = false;
};

// The orientation entry's value in the first image directory, or 0 when
// the directory has none or cannot be read.
int OrientationEntry(const TiffBytes& tiff) {
    uint32_t directory = 0;
    uint16_t entries = 0;
    if (!tiff.Read32(4, directory) || !tiff.Read16(directory, entries)) return 0;
    for (uint64_t i = 0; i < entries; ++i) {
        const uint64_t entry = uint64_t{directory} + 2 + i * EntrySize;
        uint16_t tag = 0, type = 0, value = 0;
        uint32_t count = 0;
        if (!tiff.Read16(entry, tag) || !tiff.Read16(entry + 2, type) ||
            !tiff.Read32(entry + 4, count) || !tiff.Read16(entry + 8, value)) {
            return 0;  // the directory runs past the segment's end
        }
        if (tag == OrientationTag) return type == ShortType && count == 1 ? value : 0;
    }
    return 0;
}

}  // namespace

bool IsExifSegment(const unsigned char* data, size_t size) {
    return data != nullptr && size >= sizeof ExifSignature &&
           std::memcmp(data, ExifSignature, sizeof ExifSignature) == 0;
}

int ExifOrientation(const unsigned char* data, size_t size) {
    if (!IsExifSegment(data, size)) return 1;
    TiffBytes tiff(data + sizeof ExifSignature, size - sizeof ExifSignature);
    if (!tiff.ReadHeader()) return 1;
    const int orientation = OrientationEntry(tiff);
    return orientation >= 1 && orientation <= 8 ? orientation : 1;
}

QImage TurnUpright(const QImage& picture, int orientation) {
    // Each orientation is a quarter turn or two clockwise (a positive angle,
    // as y grows downwards), then a flip for the mirrored ones.
    struct Turn {
        int degrees;
        bool mirrorX, mirrorY;
    };
    static const Turn turns[] = {
        {0, false, false},    // 1: upright
        {0, true, false},     // 2: mirrored left to right
        {180, false, false},  // 3: upside down
        {0, false, true},     // 4: mirrored top to bottom
        {90, true, false},    // 5: mirrored along the top-left to bottom-right diagonal
        {90, false, false},   // 6: stored a quarter turn anticlockwise
        {270, true, false},   // 7: mirrored along the other diagonal
        {270, false, false},  // 8: stored a quarter turn clockwise
    };
    if (orientation < 2 || orientation > 8 || picture.isNull()) return picture;
    const Turn& turn = turns[orientation - 1];
    QImage turned = turn.degrees != 0 ? picture.transformed(QTransform().rotate(turn.degrees))
                                      : picture;
    if (turn.mirrorX || turn.mirrorY) turned = turned.mirrored(turn.mirrorX, turn.mirrorY);
    if (turned.isNull()) throw EOutOfMemory("Out of memory");
    return turned;
}
