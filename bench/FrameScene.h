#pragma once
// The scene of a frame step at 1024 x 768: a 1130 x 845 background and four
// 256 x 256 pictures of noise circling over it, and the buffer they are
// drawn into.
#include <QImage>

#include "bench/Noise.h"
#include "display/PictureSlot.h"
#include "saver/Orbit.h"
#include "saver/OrbitFrame.h"
#include "settings/Settings.h"

struct FrameScene {
    static constexpr int Width = 1024;
    static constexpr int Height = 768;

    PictureSlot pictures[4];
    PictureSlot background;
    QImage buffer{Width, Height, QImage::Format_RGB16};
    OrbitState orbit;
    Settings settings;

    FrameScene() {
        for (int k = 0; k < 4; ++k) pictures[k].Assign(Noise(256, 256, 7 + k));
        background.Assign(Noise(1130, 845, 3));
        orbit.SeparationFactor = 0.7;
        settings.RotateSpeed = 100;
        settings.BackGroundEnabled = true;
    }

    // One frame step: the orbit moves on and the frame is drawn.
    void Step() {
        const PictureSlot* const pictureSlots[4] = {&pictures[0], &pictures[1], &pictures[2],
                                                    &pictures[3]};
        const int sizes[4] = {256, 256, 256, 256};
        AdvanceOrbit(orbit, settings, Width, Height, sizes, sizes);
        DrawFrame(buffer, orbit, true, background, pictureSlots);
    }
};
