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

Settings SettingsWith(int rotateSpeed, SeparationMode separation) {
    Settings settings;
    settings.RotateSpeed = rotateSpeed;
    settings.Separation = separation;
    return settings;
}

// One frame from a given state; the expected values were worked out
// independently in double precision.
struct FrameCase {
    const char* name;
    double angle, factor;
    int rotateSpeed;
    SeparationMode separation;
    int screenWidth, screenHeight;
    double newAngle, newFactor;
    int slotX[4], slotY[4];
    int backgroundX, backgroundY;
};

const FrameCase FrameCases[] = {
    // pictureSlots[0] right of the centre, pictureSlots[1] below it, at 70 % of the half screen.
    {.name = "constant from start",
     .angle = 0,
     .factor = 0.7,
     .rotateSpeed = 0,
     .separation = SeparationMode::Constant,
     .screenWidth = 640,
     .screenHeight = 480,
     .newAngle = 0.0,
     .newFactor = 0.7,
     .slotX = {494, 270, 66, 319},
     .slotY = {215, 383, 220, 72},
     .backgroundX = 0,
     .backgroundY = -24},
    {.name = "constant 45 degrees",
     .angle = 0,
     .factor = 0.7,
     .rotateSpeed = 4500,
     .separation = SeparationMode::Constant,
     .screenWidth = 800,
     .screenHeight = 600,
     .newAngle = 45.0,
     .newFactor = 0.7,
     .slotX = {547, 152, 172, 597},
     .slotY = {423, 423, 131, 151},
     .backgroundX = -4,
     .backgroundY = -6},
    // A negative factor mirrors every picture through the centre: angle 270
    // with -1.5 lands where angle 90 with 1.5 does.
    {.name = "in and out negative",
     .angle = 0,
     .factor = 0,
     .rotateSpeed = 27000,
     .separation = SeparationMode::InAndOut,
     .screenWidth = 640,
     .screenHeight = 480,
     .newAngle = 270.0,
     .newFactor = -1.5,
     .slotX = {270, -210, 289, 800},
     .slotY = {575, 215, -140, 239},
     .backgroundX = -54,
     .backgroundY = -33},
    {.name = "in and out at 90",
     .angle = 0,
     .factor = 0,
     .rotateSpeed = 9000,
     .separation = SeparationMode::InAndOut,
     .screenWidth = 640,
     .screenHeight = 480,
     .newAngle = 90.0,
     .newFactor = 1.5,
     .slotX = {270, -210, 289, 800},
     .slotY = {575, 215, -140, 239},
     .backgroundX = -10,
     .backgroundY = -2},
    // Still: sin 0 = 0 puts all four on the centre; background at (0, -d).
    {.name = "in and out still",
     .angle = 0,
     .factor = 0.7,
     .rotateSpeed = 0,
     .separation = SeparationMode::InAndOut,
     .screenWidth = 1024,
     .screenHeight = 768,
     .newAngle = 0.0,
     .newFactor = 0.0,
     .slotX = {462, 462, 482, 512},
     .slotY = {359, 359, 364, 384},
     .backgroundX = 0,
     .backgroundY = -38},
    {.name = "out only step",
     .angle = 0,
     .factor = 0.7,
     .rotateSpeed = 1000,
     .separation = SeparationMode::OutOnly,
     .screenWidth = 640,
     .screenHeight = 480,
     .newAngle = 10.0,
     .newFactor = 0.71,
     .slotX = {493, 230, 66, 359},
     .slotY = {244, 382, 190, 72},
     .backgroundX = -1,
     .backgroundY = -19},
    {.name = "backwards",
     .angle = 0,
     .factor = 0.7,
     .rotateSpeed = -3000,
     .separation = SeparationMode::Constant,
     .screenWidth = 640,
     .screenHeight = 480,
     .newAngle = -30.0,
     .newFactor = 0.7,
     .slotX = {463, 382, 96, 207},
     .slotY = {131, 360, 304, 94},
     .backgroundX = -2,
     .backgroundY = -38},
    {.name = "background at 72",
     .angle = 0,
     .factor = 0.7,
     .rotateSpeed = 7200,
     .separation = SeparationMode::Constant,
     .screenWidth = 640,
     .screenHeight = 480,
     .newAngle = 72.0,
     .newFactor = 0.7,
     .slotX = {339, 56, 220, 533},
     .slotY = {374, 266, 60, 188},
     .backgroundX = -7,
     .backgroundY = 0},
    {.name = "background at 360",
     .angle = 0,
     .factor = 0.7,
     .rotateSpeed = 36000,
     .separation = SeparationMode::Constant,
     .screenWidth = 1024,
     .screenHeight = 768,
     .newAngle = 360.0,
     .newFactor = 0.7,
     .slotX = {820, 462, 123, 511},
     .slotY = {358, 627, 364, 115},
     .backgroundX = -102,
     .backgroundY = 0},
    {.name = "unknown separation is constant",
     .angle = 0,
     .factor = 0.7,
     .rotateSpeed = 100,
     .separation = static_cast<SeparationMode>(7),
     .screenWidth = 800,
     .screenHeight = 600,
     .newAngle = 1.0,
     .newFactor = 0.7,
     .slotX = {629, 345, 90, 404},
     .slotY = {278, 484, 276, 90},
     .backgroundX = -1,
     .backgroundY = -30},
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
    struct Case {
        double factor;
        int slotX;
    };
    const Case cases[] = {{.factor = 0.9 / 320, .slotX = 0},    // -0.9
                          {.factor = 1.5 / 320, .slotX = -1}};  // -1.5
    const int widths[4] = {640, 0, 0, 0};
    const int heights[4] = {0, 0, 0, 0};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.factor);
        OrbitState orbit;
        orbit.SeparationFactor = c.factor;
        AdvanceOrbit(orbit, SettingsWith(18000, SeparationMode::Constant), 640, 480, widths,
                     heights);
        EXPECT_EQ(orbit.SlotX[0], c.slotX);
    }
}

// Out Only adds 0.01 a frame; the first value above 3.0 becomes 0 in the
// same frame. Returns the frame in which that happens.
int FirstResetFrame(double startFactor) {
    OrbitState orbit;
    orbit.SeparationFactor = startFactor;
    for (int frame = 1; frame <= 1000; ++frame) {
        AdvanceOrbit(orbit, SettingsWith(0, SeparationMode::OutOnly), 640, 480, Widths, Heights);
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
        AdvanceOrbit(orbit, SettingsWith(0, SeparationMode::OutOnly), 640, 480, Widths, Heights);
    }
    EXPECT_DOUBLE_EQ(orbit.SeparationFactor, 2.99999999999998);
    EXPECT_LT(orbit.SeparationFactor, 3.0);

    // After a reset it grows again from 0.
    AdvanceOrbit(orbit, SettingsWith(0, SeparationMode::OutOnly), 640, 480, Widths, Heights);
    AdvanceOrbit(orbit, SettingsWith(0, SeparationMode::OutOnly), 640, 480, Widths, Heights);
    EXPECT_DOUBLE_EQ(orbit.SeparationFactor, 0.01);
}

TEST(OrbitTest, AngleAccumulatesWithoutWrapping) {
    OrbitState orbit;
    for (int frame = 0; frame < 100; ++frame) {
        AdvanceOrbit(orbit, SettingsWith(1000, SeparationMode::Constant), 640, 480, Widths,
                     Heights);
    }
    EXPECT_NEAR(orbit.Angle, 1000.0, 1e-9);
    EXPECT_DOUBLE_EQ(orbit.SeparationFactor, 0);  // constant keeps its start value
}

}  // namespace
