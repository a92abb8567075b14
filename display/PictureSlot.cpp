/*
 * Keeps one picture and draws it, clipped, into an RGB565 buffer. Each load or assignment advances
 * a counter shared with the decodes under way, and a decode delivers its picture only while its
 * own number is still the newest. Drawing copies whole rows when the picture is RGB565 too, and
 * otherwise blends it pixel by pixel as premultiplied ARGB.
 */
#include "display/PictureSlot.h"

#include <QRect>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <utility>

#include "display/PictureDecodes.h"
#include "pictures/PictureLoader.h"

namespace {

// Expands 5- or 6-bit channels to 8 bits and packs 8-bit channels back.
int Expand5(int v) {
    // Repeating the top bits lets full scale reach 255: 31 gives 248 | 7, where the shift alone
    // would stop at 248.
    return (v << 3) | (v >> 2);
}
int Expand6(int v) {
    return (v << 2) | (v >> 4);
}
uint16_t Pack565(int r, int g, int b) {
    return static_cast<uint16_t>(((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3));
}

// Blends one premultiplied ARGB pixel over an RGB565 pixel.
uint16_t Blend(uint16_t dst, QRgb src) {
    const int keep = 255 - qAlpha(src);
    // The source is already multiplied by its alpha, so only the destination is scaled; adding 127
    // rounds to nearest. Alpha 128 over full red keeps (255 * 127 + 127) / 255 = 127.
    const int r = qRed(src) + (Expand5(dst >> 11) * keep + 127) / 255;
    const int g = qGreen(src) + (Expand6((dst >> 5) & 0x3f) * keep + 127) / 255;
    const int b = qBlue(src) + (Expand5(dst & 0x1f) * keep + 127) / 255;
    return Pack565(std::min(r, 255), std::min(g, 255), std::min(b, 255));
}

// One row of a picture with transparency, premultiplied 32-bit ARGB.
void BlendRow(uint16_t* dst, const QRgb* src, int count) {
    for (int i = 0; i < count; ++i) {
        const int alpha = qAlpha(src[i]);
        if (alpha == 0) continue;
        dst[i] = alpha == 255 ? Pack565(qRed(src[i]), qGreen(src[i]), qBlue(src[i]))
                              : Blend(dst[i], src[i]);
    }
}

}  // namespace

PictureSlot::~PictureSlot() {
    Supersede();
}

uint64_t PictureSlot::Supersede() {
    return ++*newest_;
}

void PictureSlot::LoadFromFile(const std::string& name) {
    // Loading before Supersede means a throw leaves both the old picture and a decode under way in
    // force.
    QImage loaded = LoadPictureFile(name);
    Supersede();
    picture_ = std::move(loaded);
}

void PictureSlot::LoadFromFileInBackground(const std::string& name, PictureDecodes& decodes) {
    PictureFile file = OpenPictureFile(name);
    const uint64_t number = Supersede();
    std::shared_ptr<std::atomic<uint64_t>> newest = newest_;
    decodes.Decode(
        std::move(file), [newest, number] { return *newest == number; },
        // The decodes hand nothing back once they are gone, so they are
        // there to take the old picture.
        [this, newest, number, &decodes](const QImage& picture) {
            // The destructor advances the number too, so this test must come before anything
            // touches the slot through the captured pointer.
            if (*newest == number) decodes.Discard(std::exchange(picture_, picture));
        });
}

void PictureSlot::Assign(const QImage& picture) {
    QImage converted = ConvertForBuffer(picture);
    Supersede();
    picture_ = std::move(converted);
}

void PictureSlot::DrawAt(QImage& buffer, int x, int y) const {
    if (Empty() || buffer.format() != QImage::Format_RGB16) return;
    const QRect area = QRect(x, y, Width(), Height()).intersected(buffer.rect());
    if (area.isEmpty()) return;
    // Picture columns cut off on the left: x = -10 gives area.x() 0 and left 10.
    const int left = area.x() - x;
    const bool opaque = Opaque();
    for (int row = area.top(); row <= area.bottom(); ++row) {
        auto* dst = reinterpret_cast<uint16_t*>(buffer.scanLine(row)) + area.x();
        const uchar* src = picture_.constScanLine(row - y);
        if (opaque) {
            std::memcpy(dst, src + left * 2, static_cast<size_t>(area.width()) * 2);
        } else {
            BlendRow(dst, reinterpret_cast<const QRgb*>(src) + left, area.width());
        }
    }
}
