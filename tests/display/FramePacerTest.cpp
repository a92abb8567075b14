// Frame pacing on a simulated clock: one frame per refresh period whether
// or not the present waits for the vertical blank, and no burst after a stall.
#include <gtest/gtest.h>

#include "display/FramePacer.h"

namespace {

constexpr double Period = 1000.0 / 60;

// Runs `frames` frames of which each takes `renderMs` to draw and present,
// the present ending on the next vertical blank when `vblankWait` is set.
// Gives the time the last frame started.
double RunFrames(int frames, double renderMs, bool vblankWait) {
    FramePacer pacer(Period);
    double now = 0;
    double nextVblank = Period;
    pacer.Reset(now);
    for (int frame = 1; frame < frames; ++frame) {
        now += renderMs;
        if (vblankWait) {
            while (nextVblank < now) nextVblank += Period;
            now = nextVblank;
        }
        now += pacer.WaitBeforeNext(now);
    }
    return now;
}

TEST(FramePacerTest, OneFramePerRefreshPeriod) {
    struct Case {
        const char* name;
        double renderMs;
        bool vblankWait;
    };
    const Case cases[] = {
        {.name = "software present, fast frame", .renderMs = 0.5, .vblankWait = false},
        {.name = "software present, slow frame", .renderMs = 12, .vblankWait = false},
        {.name = "present waits for the vertical blank", .renderMs = 2, .vblankWait = true},
        {.name = "present waits, slow frame", .renderMs = 15, .vblankWait = true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const double seconds = RunFrames(601, c.renderMs, c.vblankWait) / 1000;
        EXPECT_NEAR(600 / seconds, 60.0, 0.5);
    }
}

TEST(FramePacerTest, WaitsOnlyWhenThePresentCameBackEarly) {
    struct Step {
        double now;
        double wait;
    };
    FramePacer pacer(10);
    pacer.Reset(0);
    const Step steps[] = {
        {.now = 1, .wait = 9},     // a present that did not wait: on to the boundary at 10
        {.now = 19.5, .wait = 0},  // back just before the boundary at 20: start now
        {.now = 30, .wait = 0},    // on the boundary
        {.now = 45, .wait = 0},    // late by half a period: start at once ...
        {.now = 46, .wait = 4},    // ... and the next keeps to the grid (50)
        {.now = 120, .wait = 0},   // a stall: the grid starts again at 120 ...
        {.now = 121, .wait = 9},   // ... no catching up with the missed frames
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.now);
        EXPECT_DOUBLE_EQ(pacer.WaitBeforeNext(step.now), step.wait);
    }
}

}  // namespace
