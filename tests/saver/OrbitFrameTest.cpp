// Drawing a frame into the 16-bit buffer: black first, the background only
// when backgrounds are on, pictureSlots[0] ... pictureSlots[3] in order, everything clipped.
#include <gtest/gtest.h>

#include <QImage>

#include "display/PictureSlot.h"
#include "saver/Orbit.h"
#include "saver/OrbitFrame.h"

namespace {

// Raw RGB565 values: five bits of red, six of green, five of blue. Grey is 16, 32, 16 in those
// fields, which is 128 per channel in 8-bit colour.
constexpr uint16_t Red = 0xf800;
constexpr uint16_t Green = 0x07e0;
constexpr uint16_t Blue = 0x001f;
constexpr uint16_t White = 0xffff;
constexpr uint16_t Grey = 0x8410;

// Reads the stored 16-bit value, so comparisons are exact, with no widening to 32-bit colour. The
// image must be Format_RGB16 and the point inside it; x is not checked here.
uint16_t Pixel(const QImage& image, int x, int y) {
    return reinterpret_cast<const uint16_t*>(image.constScanLine(y))[x];
}

QImage Solid(int width, int height, uint16_t colour) {
    QImage image(width, height, QImage::Format_RGB16);
    image.fill(colour);
    return image;
}

// A picture whose every pixel says where it is: x in red, y in green.
QImage Numbered(int width, int height) {
    // The fields hold x up to 31 and y up to 63 before they overflow, so keep test pictures within
    // 32 x 64. Pixel (5, 7) becomes 0x2800 | 0x00e0 = 0x28e0.
    QImage image(width, height, QImage::Format_RGB16);
    for (int y = 0; y < height; ++y) {
        auto* row = reinterpret_cast<uint16_t*>(image.scanLine(y));
        for (int x = 0; x < width; ++x) row[x] = static_cast<uint16_t>((x << 11) | (y << 5));
    }
    return image;
}

uint16_t NumberedAt(int x, int y) {
    return static_cast<uint16_t>((x << 11) | (y << 5));
}

class OrbitFrameTest : public ::testing::Test {
protected:
    // The buffer is not reset here: each call draws over whatever the previous one left, as
    // successive frames do. Slots a test never assigns are passed along empty.
    void Draw(bool backgroundEnabled) {
        const PictureSlot* const pictures[4] = {&pic[0], &pic[1], &pic[2], &pic[3]};
        DrawFrame(buffer, orbit, backgroundEnabled, background, pictures);
    }
    void Place(int k, int x, int y) {
        orbit.SlotX[k] = x;
        orbit.SlotY[k] = y;
    }

    // White is not used for any picture, so a pixel the frame failed to write stands out.
    QImage buffer = Solid(64, 48, White);  // left-overs of an earlier frame
    OrbitState orbit;
    PictureSlot pic[4];
    PictureSlot background;
};

// The pictures span columns 10-19, 12-21, 14-23 and 16-25. Each probed column from 10 to 16 is the
// first one a new picture reaches, so drawing in the reverse order would show Red at all four.
TEST_F(OrbitFrameTest, LaterPicturesCoverEarlierOnes) {
    const uint16_t colours[4] = {Red, Green, Blue, Grey};
    for (int k = 0; k < 4; ++k) {
        pic[k].Assign(Solid(10, 10, colours[k]));
        Place(k, 10 + 2 * k, 10);  // each two pixels right of the one before
    }
    Draw(false);
    EXPECT_EQ(Pixel(buffer, 10, 12), Red);
    EXPECT_EQ(Pixel(buffer, 12, 12), Green);
    EXPECT_EQ(Pixel(buffer, 14, 12), Blue);
    EXPECT_EQ(Pixel(buffer, 16, 12), Grey);
    EXPECT_EQ(Pixel(buffer, 25, 12), Grey);  // pictureSlots[3] whole, on top
    EXPECT_EQ(Pixel(buffer, 26, 12), 0);     // the rest is black, not left over
    EXPECT_EQ(Pixel(buffer, 0, 0), 0);
}

// The expected picture pixel is the buffer pixel minus the picture's corner: at the left and top 0
// - (-5) = 5 and 0 - (-7) = 7, at the right 63 - 60 = 3. Clipping that moved the picture instead
// of cutting it would show a different number.
TEST_F(OrbitFrameTest, PicturesAreClippedAtEveryEdge) {
    struct Case {
        const char* edge;
        int x, y;
        int bufferX, bufferY, pictureX, pictureY;
    };
    const Case cases[] = {
        {.edge = "left and top",
         .x = -5,
         .y = -7,
         .bufferX = 0,
         .bufferY = 0,
         .pictureX = 5,
         .pictureY = 7},
        {.edge = "right",
         .x = 60,
         .y = 20,
         .bufferX = 63,
         .bufferY = 20,
         .pictureX = 3,
         .pictureY = 0},
        {.edge = "bottom",
         .x = 20,
         .y = 40,
         .bufferX = 20,
         .bufferY = 47,
         .pictureX = 0,
         .pictureY = 7},
        {.edge = "right and bottom",
         .x = 55,
         .y = 45,
         .bufferX = 63,
         .bufferY = 47,
         .pictureX = 8,
         .pictureY = 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.edge);
        buffer = Solid(64, 48, White);
        pic[0].Assign(Numbered(16, 16));
        Place(0, c.x, c.y);
        Draw(false);
        EXPECT_EQ(Pixel(buffer, c.bufferX, c.bufferY), NumberedAt(c.pictureX, c.pictureY));
    }
}

TEST_F(OrbitFrameTest, PicturesWhollyOutsideDrawNothing) {
    // The first four places just miss the 64 x 48 buffer: a 16-wide picture at x = -16 ends in
    // column -1, and one at 64 starts a column past the edge. An off-by-one would leave a red
    // line.
    const int places[][2] = {{-16, 0}, {64, 0}, {0, -16}, {0, 48}, {-100000, 100000}};
    pic[0].Assign(Solid(16, 16, Red));
    for (const auto& place : places) {
        SCOPED_TRACE(place[0]);
        Place(0, place[0], place[1]);
        Draw(false);
        EXPECT_EQ(buffer, Solid(64, 48, 0));
    }
}

TEST_F(OrbitFrameTest, BackgroundOnlyWhenEnabledAndUnderThePictures) {
    // At (-3, -4) this covers columns -3 to 66 but rows only to 45, so the buffer's last two rows
    // stay uncovered.
    background.Assign(Solid(70, 50, Grey));
    orbit.BackgroundX = -3;
    orbit.BackgroundY = -4;
    pic[1].Assign(Solid(4, 4, Red));
    Place(1, 30, 30);

    Draw(true);
    EXPECT_EQ(Pixel(buffer, 0, 0), Grey);
    EXPECT_EQ(Pixel(buffer, 31, 31), Red);
    EXPECT_EQ(Pixel(buffer, 63, 45), Grey);  // rows -4 ... 45
    EXPECT_EQ(Pixel(buffer, 63, 46), 0);     // black shows below a short background

    // The background is still assigned and its pixels are still in the buffer, so black at (0, 0)
    // shows both that the flag decides and that the old frame was cleared.
    Draw(false);
    EXPECT_EQ(Pixel(buffer, 0, 0), 0);
    EXPECT_EQ(Pixel(buffer, 31, 31), Red);
}

// Whatever part of the buffer the background leaves uncovered, or shows
// through, is black in the frame, never what the frame before left there.
TEST_F(OrbitFrameTest, BlackWhereverTheBackgroundLeavesAGap) {
    // This format carries alpha, which RGB16 cannot. qRgb gives opaque pixels, while the raw value
    // 0 is fully transparent; drawn at (-3, -4), the hole lands on columns 7-16 and rows 6-15.
    QImage holed(70, 50, QImage::Format_ARGB32_Premultiplied);
    holed.fill(qRgb(128, 128, 128));
    for (int y = 10; y < 20; ++y) {
        for (int x = 10; x < 20; ++x) holed.setPixel(x, y, 0);  // transparent
    }
    struct Case {
        const char* what;
        QImage picture;
        int x, y;
    };
    const Case cases[] = {
        {.what = "covers the buffer", .picture = Solid(70, 50, Grey), .x = -3, .y = -4},
        {.what = "gap on the left", .picture = Solid(70, 50, Grey), .x = 5, .y = 0},
        {.what = "gap at the top", .picture = Solid(70, 50, Grey), .x = 0, .y = 6},
        {.what = "gaps right and bottom", .picture = Solid(40, 30, Grey), .x = -10, .y = -10},
        {.what = "inside, gaps all round", .picture = Solid(20, 20, Grey), .x = 20, .y = 10},
        {.what = "wholly outside", .picture = Solid(20, 20, Grey), .x = 100, .y = 100},
        {.what = "transparent hole", .picture = holed, .x = -3, .y = -4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        background.Assign(c.picture);
        orbit.BackgroundX = c.x;
        orbit.BackgroundY = c.y;
        buffer = Solid(64, 48, White);
        Draw(true);
        // The expectation uses the slot's own DrawAt over a black image, so any difference comes
        // from how the frame prepares or places the background, not from how a slot converts its
        // picture.
        QImage expected = Solid(64, 48, 0);
        background.DrawAt(expected, c.x, c.y);
        EXPECT_EQ(buffer, expected);
    }
}

TEST_F(OrbitFrameTest, EmptySlotsDrawNothing) {
    Place(0, 0, 0);
    Draw(true);  // background and all four slots empty
    EXPECT_EQ(buffer, Solid(64, 48, 0));
}

}  // namespace
