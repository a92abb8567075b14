// Drawing a slot's picture with transparency into the 16-bit buffer (the
// opaque copy and the clipping are checked with whole frames in saver/).
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include "display/PictureSlot.h"

namespace {

uint16_t Pixel(const QImage& image, int x, int y) {
    return reinterpret_cast<const uint16_t*>(image.constScanLine(y))[x];
}

QImage Buffer(uint16_t colour) {
    QImage buffer(20, 20, QImage::Format_RGB16);
    buffer.fill(colour);
    return buffer;
}

TEST(PictureSlotTest, TransparencyBlendsLikeQtsOwnPainter) {
    QImage icon(4, 1, QImage::Format_ARGB32);
    icon.setPixel(0, 0, qRgba(0, 0, 0, 0));          // transparent
    icon.setPixel(1, 0, qRgba(255, 255, 255, 255));  // opaque white
    icon.setPixel(2, 0, qRgba(255, 0, 0, 128));      // half red
    icon.setPixel(3, 0, qRgba(0, 255, 0, 64));       // a quarter green
    PictureSlot slot;
    slot.Assign(icon);
    ASSERT_EQ(slot.Picture().format(), QImage::Format_ARGB32_Premultiplied);

    QImage ours = Buffer(0x001f);  // blue
    slot.DrawAt(ours, 5, 5);
    QImage qts = Buffer(0x001f);
    QPainter(&qts).drawImage(5, 5, slot.Picture());
    for (int x = 5; x < 9; ++x) {
        SCOPED_TRACE(x);
        const QRgb a = ours.pixel(x, 5);
        const QRgb b = qts.pixel(x, 5);
        EXPECT_NEAR(qRed(a), qRed(b), 9);
        EXPECT_NEAR(qGreen(a), qGreen(b), 5);
        EXPECT_NEAR(qBlue(a), qBlue(b), 9);
    }
    EXPECT_EQ(Pixel(ours, 5, 5), 0x001f);
    EXPECT_EQ(Pixel(ours, 6, 5), 0xffff);
}

}  // namespace
