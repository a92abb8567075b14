#include "display/RasterScaler.h"

#include <array>
#include <cstring>
#include <memory>

namespace {

// The opaque 32-bit colour of every RGB565 value, each channel widened by
// repeating its top bits (as Qt converts), so a pixel costs one look-up.
const uint32_t* ColourTable() {
    static const std::unique_ptr<std::array<uint32_t, 65536>> table = [] {
        auto colours = std::make_unique<std::array<uint32_t, 65536>>();
        for (uint32_t v = 0; v < 65536; ++v) {
            const uint32_t r = v >> 11, g = (v >> 5) & 63, b = v & 31;
            (*colours)[v] = 0xff000000u | ((r << 3 | r >> 2) << 16) | ((g << 2 | g >> 4) << 8) |
                            (b << 3 | b >> 2);
        }
        return colours;
    }();
    return table->data();
}

// The source index a target index shows, nearest neighbour.
int SourceIndex(int offset, int sourceSize, int targetSize) {
    return static_cast<int>(static_cast<int64_t>(offset) * sourceSize / targetSize);
}

}  // namespace

bool RasterScaler::Supports(QImage::Format format) {
    return format == QImage::Format_RGB32 || format == QImage::Format_ARGB32 ||
           format == QImage::Format_ARGB32_Premultiplied;
}

void RasterScaler::MapColumns(int sourceWidth, const QRect& target, const QRect& clip) {
    columns_.resize(static_cast<size_t>(clip.width()));
    for (int x = clip.left(); x <= clip.right(); ++x) {
        columns_[static_cast<size_t>(x - clip.left())] =
            SourceIndex(x - target.left(), sourceWidth, target.width());
    }
}

// Neighbouring columns showing the same source pixel (every column of an
// integer factor but the first) reuse its colour.
void RasterScaler::ScaleRow(const uint16_t* in, uint32_t* out) const {
    const uint32_t* colours = ColourTable();
    int last = -1;
    uint32_t colour = 0;
    const size_t count = columns_.size();
    for (size_t i = 0; i < count; ++i) {
        const int column = columns_[i];
        if (column != last) {
            colour = colours[in[column]];
            last = column;
        }
        out[i] = colour;
    }
}

void RasterScaler::Scale(const QImage& source, QImage& destination, const QRect& target,
                         const QRect& clip) {
    const QRect area = clip & target & destination.rect();
    if (area.isEmpty() || source.isNull() || source.format() != QImage::Format_RGB16 ||
        !Supports(destination.format())) {
        return;
    }
    MapColumns(source.width(), target, area);
    const size_t rowBytes = static_cast<size_t>(area.width()) * sizeof(uint32_t);
    int lastRow = -1;
    const uint32_t* lastOut = nullptr;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        auto* out = reinterpret_cast<uint32_t*>(destination.scanLine(y)) + area.left();
        const int row = SourceIndex(y - target.top(), source.height(), target.height());
        if (row == lastRow) {
            std::memcpy(out, lastOut, rowBytes);
            continue;
        }
        ScaleRow(reinterpret_cast<const uint16_t*>(source.constScanLine(row)), out);
        lastRow = row;
        lastOut = out;
    }
}
