#include "pictures/IconDecoder.h"

#include <cstdint>

#include "pictures/QtPictureReader.h"
#include "system/LittleEndian.h"

namespace {

constexpr size_t DirectoryHeader = 6, EntrySize = 16;

uint16_t Le16(const unsigned char* p) {
    return static_cast<uint16_t>(DecodeLittleEndian({reinterpret_cast<const char*>(p), 2}));
}

// The index of the largest image in the icon's directory (a width or height
// byte of 0 means 256), the deepest of equal sizes, the first of equals.
// 0 when the directory cannot be read: Qt's reader then says why.
int ChosenImage(const unsigned char* data, size_t size) {
    if (size < DirectoryHeader) return 0;
    const size_t count = Le16(data + 4);
    int best = 0;
    uint64_t bestArea = 0;
    unsigned bestBits = 0;
    for (size_t i = 0; i < count && DirectoryHeader + (i + 1) * EntrySize <= size; ++i) {
        const unsigned char* entry = data + DirectoryHeader + i * EntrySize;
        const uint64_t area = uint64_t{entry[0] == 0 ? 256u : entry[0]} *
                              uint64_t{entry[1] == 0 ? 256u : entry[1]};
        const unsigned bits = Le16(entry + 6);
        if (area > bestArea || (area == bestArea && bits > bestBits)) {
            best = static_cast<int>(i);
            bestArea = area;
            bestBits = bits;
        }
    }
    return best;
}

}  // namespace

QImage DecodeIcon(const unsigned char* data, size_t size) {
    return ReadWithQt("ico", data, size, "Icon image is not valid", ChosenImage(data, size));
}
