/*
 * Holds one picture and copies the part of it that overlaps a 16-bit buffer into that buffer, row
 * by row. LoadFromFile gets its picture already converted, while Assign converts it here, so
 * DrawAt picks its row routine from the stored format alone.
 */
#include "platform/PictureSlot.h"

#include <QRect>

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "platform/PictureLoader.h"

namespace {

// Blends one premultiplied 8-bit alpha pixel over an RGB565 pixel.
uint16_t Blend(uint16_t dst, uint16_t src, uint8_t alpha) {
    const uint32_t keep = 255 - alpha;
    // Adding 127 rounds the division to nearest: a red of 31 under alpha 128 keeps (31 * 127 +
    // 127) / 255 = 15.
    const uint32_t r = ((src >> 11) & 0x1f) + (((dst >> 11) & 0x1f) * keep + 127) / 255;
    const uint32_t g = ((src >> 5) & 0x3f) + (((dst >> 5) & 0x3f) * keep + 127) / 255;
    const uint32_t b = (src & 0x1f) + ((dst & 0x1f) * keep + 127) / 255;
    // Separately rounded parts can sum past a channel's maximum; unclamped, the carry would spill
    // into the neighbouring channel.
    return static_cast<uint16_t>((std::min(r, 31u) << 11) | (std::min(g, 63u) << 5) |
                                 std::min(b, 31u));
}

// One row of a picture with transparency: three bytes a pixel, alpha first.
void BlendRow(uint16_t* dst, const uchar* src, int count) {
    for (int i = 0; i < count; ++i, src += 3) {
        const uint8_t alpha = src[0];
        if (alpha == 0) continue;
        const uint16_t colour = static_cast<uint16_t>(src[1] | (src[2] << 8));
        dst[i] = alpha == 255 ? colour : Blend(dst[i], colour, alpha);
    }
}

}  // namespace

void PictureSlot::LoadFromFile(const std::string& name) {
    QImage loaded = LoadPictureFile(name);
    picture_ = std::move(loaded);
}

void PictureSlot::Assign(const QImage& picture) {
    picture_ = ConvertForBuffer(picture);
}

void PictureSlot::DrawAt(QImage& buffer, int x, int y) const {
    if (Empty() || buffer.format() != QImage::Format_RGB16) return;
    const QRect area = QRect(x, y, Width(), Height()).intersected(buffer.rect());
    if (area.isEmpty()) return;
    // Columns cut off at the left: x = -10 gives area.x() = 0 and left = 10.
    const int left = area.x() - x;
    const bool opaque = picture_.format() == QImage::Format_RGB16;
    // QRect's bottom() is the last row inside the area, hence <=.
    for (int row = area.top(); row <= area.bottom(); ++row) {
        auto* dst = reinterpret_cast<uint16_t*>(buffer.scanLine(row)) + area.x();
        const uchar* src = picture_.constScanLine(row - y);
        if (opaque) {
            std::memcpy(dst, src + left * 2, static_cast<size_t>(area.width()) * 2);
        } else {
            BlendRow(dst, src + left * 3, area.width());
        }
    }
}
