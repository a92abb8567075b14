// The frame step's arithmetic: angle, separation modes, centre, the four
// picture corners and the background corner.
#include <gtest/gtest.h>

#include <cmath>

#include "saver/Orbit.h"
#include "settings/Settings.h"

namespace {

// Picture sizes used by every row: odd sizes show the integer halving, and
// pictureSlots[3] is an empty slot (0 x 0).
const int Widths[4] = {100, 101, 60, 0};
const int Heights[4] = {50, 51, 40, 0};

Settings SettingsWith(int rotateSpeed, int separation) {
    Settings settings;
    settings.RotateSpeed = rotateSpeed;
    settings.Separation = static_cast<uint8_t>(separation);
    return settings;
}

// One frame from a given state; the expected values were worked out
// independently in double precision.
struct FrameCase {
    const char* name;
    double angle, factor;
    int rotateSpeed, separation, screenWidth, screenHeight;
    double newAngle, newFactor;
    int slotX[4], slotY[4];
    int backgroundX, backgroundY;
};

const FrameCase FrameCases[] = {
    // pictureSlots[0] right of the centre, pictureSlots[1] below it, at 70 % of the half screen.
    {"constant from start", 0, 0.7, 0, 0, 640, 480, 0.0, 0.7, {494, 270, 66, 319}, {215, 383, 220, 72}, 0, -24},
    {"constant 45 degrees", 0, 0.7, 4500, 0, 800, 600, 45.0, 0.7, {547, 152, 172, 597}, {423, 423, 131, 151}, -4, -6},
    // A negative factor mirrors every picture through the centre: angle 270
    // with -1.5 lands where angle 90 with 1.5 does.
    {"in and out negative", 0, 0, 27000, 1, 640, 480, 270.0, -1.5, {270, -210, 289, 800}, {575, 215, -140, 239}, -54, -33},
    {"in and out at 90", 0, 0, 9000, 1, 640, 480, 90.0, 1.5, {270, -210, 289, 800}, {575, 215, -140, 239}, -10, -2},
    // Still: sin 0 = 0 puts all four on the centre; background at (0, -d).
    {"in and out still", 0, 0.7, 0, 1, 1024, 768, 0.0, 0.0, {462, 462, 482, 512}, {359, 359, 364, 384}, 0, -38},
    {"out only step", 0, 0.7, 1000, 2, 640, 480, 10.0, 0.71, {493, 230, 66, 359}, {244, 382, 190, 72}, -1, -19},
    {"backwards", 0, 0.7, -3000, 0, 640, 480, -30.0, 0.7, {463, 382, 96, 207}, {131, 360, 304, 94}, -2, -38},
    {"background at 72", 0, 0.7, 7200, 0, 640, 480, 72.0, 0.7, {339, 56, 220, 533}, {374, 266, 60, 188}, -7, 0},
    {"background at 360", 0, 0.7, 36000, 0, 1024, 768, 360.0, 0.7, {820, 462, 123, 511}, {358, 627, 364, 115}, -102, 0},
    {"unknown separation is constant", 0, 0.7, 100, 7, 800, 600, 1.0, 0.7, {629, 345, 90, 404}, {278, 484, 276, 90}, -1, -30},
};

TEST(OrbitTest, OneFrameFromAGivenState) {
    for (const FrameCase& c : FrameCases) {
        SCOPED_TRACE(c.name);
        OrbitState orbit;
        orbit.Angle = c.angle;
        orbit.SeparationFactor = c.factor;
        AdvanceOrbit(orbit, SettingsWith(c.rotateSpeed, c.separation), c.screenWidth,
                     c.screenHeight, Widths, Heights);
        EXPECT_DOUBLE_EQ(orbit.Angle, c.newAngle);
        EXPECT_DOUBLE_EQ(orbit.SeparationFactor, c.newFactor);
        EXPECT_EQ(orbit.CentreX, c.screenWidth / 2);
        EXPECT_EQ(orbit.CentreY, c.screenHeight / 2);
        for (int k = 0; k < 4; ++k) {
            SCOPED_TRACE(k);
            EXPECT_EQ(orbit.SlotX[k], c.slotX[k]);
            EXPECT_EQ(orbit.SlotY[k], c.slotY[k]);
        }
        EXPECT_EQ(orbit.BackgroundX, c.backgroundX);
        EXPECT_EQ(orbit.BackgroundY, c.backgroundY);
    }
}

TEST(OrbitTest, CornersTruncateTowardZero) {
    // At 180 degrees pictureSlots[0]'s x is -(320 * factor) + (320 - 640 div 2).
    struct Case { double factor; int slotX; };
    const Case cases[] = {{0.9 / 320, 0}, {1.5 / 320, -1}};  // -0.9 and -1.5
    const int widths[4] = {640, 0, 0, 0};
    const int heights[4] = {0, 0, 0, 0};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.factor);
        OrbitState orbit;
        orbit.SeparationFactor = c.factor;
        AdvanceOrbit(orbit, SettingsWith(18000, 0), 640, 480, widths, heights);
        EXPECT_EQ(orbit.SlotX[0], c.slotX);
    }
}

// Out Only adds 0.01 a frame; the first value above 3.0 becomes 0 in the
// same frame. Returns the frame in which that happens.
int FirstResetFrame(double startFactor) {
    OrbitState orbit;
    orbit.SeparationFactor = startFactor;
    for (int frame = 1; frame <= 1000; ++frame) {
        AdvanceOrbit(orbit, SettingsWith(0, 2), 640, 480, Widths, Heights);
        if (orbit.SeparationFactor == 0) return frame;
        if (orbit.SeparationFactor > 3.0) return -frame;  // a value above 3.0 was kept
    }
    return 0;
}

TEST(OrbitTest, OutOnlyResetsAtTheFirstValueAboveThree) {
    EXPECT_EQ(FirstResetFrame(0.7), 231);
    EXPECT_EQ(FirstResetFrame(0), 301);

    // The 300th step from 0 is just below 3.0 and is drawn as it is.
    OrbitState orbit;
    for (int frame = 1; frame <= 300; ++frame) {
        AdvanceOrbit(orbit, SettingsWith(0, 2), 640, 480, Widths, Heights);
    }
    EXPECT_DOUBLE_EQ(orbit.SeparationFactor, 2.99999999999998);
    EXPECT_LT(orbit.SeparationFactor, 3.0);

    // After a reset it grows again from 0.
    AdvanceOrbit(orbit, SettingsWith(0, 2), 640, 480, Widths, Heights);
    AdvanceOrbit(orbit, SettingsWith(0, 2), 640, 480, Widths, Heights);
    EXPECT_DOUBLE_EQ(orbit.SeparationFactor, 0.01);
}

TEST(OrbitTest, AngleAccumulatesWithoutWrapping) {
    OrbitState orbit;
    for (int frame = 0; frame < 100; ++frame) {
        AdvanceOrbit(orbit, SettingsWith(1000, 0), 640, 480, Widths, Heights);
    }
    EXPECT_NEAR(orbit.Angle, 1000.0, 1e-9);
    EXPECT_DOUBLE_EQ(orbit.SeparationFactor, 0);  // constant keeps its start value
}

}  // namespace
