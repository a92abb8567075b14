#pragma once
// The orbit of the four pictures and the drift of the background: the state
// kept between frames and the arithmetic of one frame step. Plain C++, so a
// test can run frame after frame without a window.
#include <cstdint>

struct Settings;

struct OrbitState {
    double Angle = 0;  // degrees; grows by RotateSpeed / 100 a frame, never wrapped
    double SeparationFactor =
        0;                    // orbit radius as a fraction of half the screen (0.7 once started)
    int32_t CentreX = 0;      // pixels: half the screen width, recomputed every frame
    int32_t CentreY = 0;      // pixels: half the screen height, recomputed every frame
    int32_t BackgroundX = 0;  // pixels: top-left corner of the background
    int32_t BackgroundY = 0;
    int32_t SlotX[4] = {};  // pixels: top-left corners of pictureSlots[0] ... pictureSlots[3]
    int32_t SlotY[4] = {};
};

// Advances the orbit by one frame: angle, separation, centre, the four
// picture corners and the background corner, in that order. `widths` and
// `heights` are the pixel sizes of pictureSlots[0] ... pictureSlots[3] (0 for an empty slot).
void AdvanceOrbit(OrbitState& orbit, const Settings& settings, int screenWidth, int screenHeight,
                  const int widths[4], const int heights[4]);
