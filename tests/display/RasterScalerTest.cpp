// The processor's present: colours as Qt converts them, every screen pixel
// inside the picture written from the right source pixel, nothing written
// outside the clip.
#include <gtest/gtest.h>

#include <QImage>

#include "display/RasterScaler.h"

namespace {

// What the screen holds before scaling. No converted colour can equal it: five bits of red widen
// to 0x10 or 0x18, never to 0x12, so a pixel written by mistake cannot pass for an untouched one.
constexpr QRgb Untouched = 0xff123456;

// A source whose every pixel has its own RGB565 value.
QImage NumberedSource(int width, int height) {
    // The values stay distinct only while width * height is at most 65535. The largest source
    // below, 64 x 48, ends at 47 * 64 + 63 + 1 = 3072. Counting from 1 keeps plain black out of
    // the picture.
    QImage source(width, height, QImage::Format_RGB16);
    for (int y = 0; y < height; ++y) {
        // Rows are reached through scanLine because QImage pads each to a multiple of four bytes:
        // 13 pixels take 26 bytes but occupy 28.
        auto* row = reinterpret_cast<uint16_t*>(source.scanLine(y));
        for (int x = 0; x < width; ++x) row[x] = static_cast<uint16_t>(y * width + x + 1);
    }
    return source;
}

TEST(RasterScalerTest, ConvertsEveryColourAsQtDoes) {
    QImage source(256, 256, QImage::Format_RGB16);
    // 256 x 256 pixels hold each 16-bit value exactly once: 0x1234 lies in row 0x12, column 0x34.
    for (int v = 0; v < 65536; ++v) {
        reinterpret_cast<uint16_t*>(source.scanLine(v / 256))[v % 256] = static_cast<uint16_t>(v);
    }
    QImage screen(256, 256, QImage::Format_RGB32);
    // Target and source have the same size and the clip is the whole screen, so no pixel moves and
    // a difference can only come from the colour conversion.
    RasterScaler().Scale(source, screen, screen.rect(), screen.rect());
    EXPECT_EQ(screen, source.convertToFormat(QImage::Format_RGB32));
}

// `target` is where the whole source is stretched to, and it may reach past the screen. `clip` is
// in screen coordinates too, not relative to the target.
struct ScaleCase {
    const char* name;
    QSize source;
    QRect target;  // on a 40 x 30 screen
    QRect clip;
};

class RasterScalerScale : public testing::TestWithParam<ScaleCase> {};

// Each written pixel shows the source pixel under its top-left corner;
// pixels outside the clip or the target keep what they had.
TEST_P(RasterScalerScale, WritesTheNearestPixelInsideTheClipOnly) {
    const ScaleCase& c = GetParam();
    const QImage source = NumberedSource(c.source.width(), c.source.height());
    // Qt's conversion gives the expected colours. Distinct 16-bit values stay distinct in it, so a
    // matching colour also proves that the right source pixel was read.
    const QImage colours = source.convertToFormat(QImage::Format_RGB32);
    QImage screen(40, 30, QImage::Format_ARGB32_Premultiplied);
    screen.fill(Untouched);
    RasterScaler().Scale(source, screen, c.target, c.clip);
    // The target at (20, 20) sized 32 x 24 leaves 20 x 10 pixels on the screen. When the clip
    // covers columns 0 to 3 and the target starts at column 4, the rectangle is empty and every
    // pixel must be untouched.
    const QRect written = c.target & c.clip & screen.rect();
    for (int y = 0; y < screen.height(); ++y) {
        for (int x = 0; x < screen.width(); ++x) {
            SCOPED_TRACE(testing::Message() << "at " << x << ", " << y);
            if (!written.contains(x, y)) {
                ASSERT_EQ(screen.pixel(x, y), Untouched);
                continue;
            }
            // The position counts from the target's corner, not the clip's, so clipping must not
            // shift the picture: with the target at 4, a doubled 16-pixel source and x = 10, this
            // is 6 * 16 / 32 = 3. The division rounds down: 10 pixels over 16 give 5 * 10 / 16 =
            // 3, and the last column gives 15 * 10 / 16 = 9, still inside the source.
            const int sx = (x - c.target.x()) * c.source.width() / c.target.width();
            const int sy = (y - c.target.y()) * c.source.height() / c.target.height();
            // An assertion that ends the test, so that one wrong mapping does not report hundreds
            // of pixels.
            ASSERT_EQ(screen.pixel(x, y), colours.pixel(sx, sy));
        }
    }
}

// In "DoubledFromASecondCopy" the clip starts one pixel into the target both ways: column 5 is (5
// - 4) / 2 = 0, the second of the two copies of source column 0, and row 4 likewise repeats source
// row 0. A scaler that writes pixels or rows in pairs must therefore cope with starting in the
// middle of a pair.
INSTANTIATE_TEST_SUITE_P(Cases, RasterScalerScale,
                         testing::Values(ScaleCase{.name = "SameSize",
                                                   .source = {40, 30},
                                                   .target = {0, 0, 40, 30},
                                                   .clip = {0, 0, 40, 30}},
                                         ScaleCase{.name = "DoubledWithBars",
                                                   .source = {16, 12},
                                                   .target = {4, 3, 32, 24},
                                                   .clip = {0, 0, 40, 30}},
                                         ScaleCase{.name = "DoubledFromASecondCopy",
                                                   .source = {16, 12},
                                                   .target = {4, 3, 32, 24},
                                                   .clip = {5, 4, 27, 20}},
                                         ScaleCase{.name = "DoubledOddWidth",
                                                   .source = {13, 7},
                                                   .target = {0, 0, 26, 14},
                                                   .clip = {0, 0, 40, 30}},
                                         ScaleCase{.name = "NonIntegerFactor",
                                                   .source = {10, 8},
                                                   .target = {2, 1, 16, 13},
                                                   .clip = {0, 0, 40, 30}},
                                         ScaleCase{.name = "Shrunk",
                                                   .source = {64, 48},
                                                   .target = {0, 0, 40, 30},
                                                   .clip = {0, 0, 40, 30}},
                                         ScaleCase{.name = "ClipCutsThePicture",
                                                   .source = {16, 12},
                                                   .target = {4, 3, 32, 24},
                                                   .clip = {10, 7, 9, 5}},
                                         ScaleCase{.name = "ClipOutsideThePicture",
                                                   .source = {16, 12},
                                                   .target = {4, 3, 32, 24},
                                                   .clip = {0, 0, 4, 30}},
                                         ScaleCase{.name = "TargetBeyondTheScreen",
                                                   .source = {16, 12},
                                                   .target = {20, 20, 32, 24},
                                                   .clip = {0, 0, 40, 30}}),
                         [](const testing::TestParamInfo<ScaleCase>& info) {
                             // GoogleTest builds the test's name from this, so the names in the
                             // table must be unique and hold only letters, digits and underscores.
                             return info.param.name;
                         });

}  // namespace
