// The frame timer: ticks only while enabled (and, with ActiveOnly, while
// the application is active), waits for a handed-over frame to be shown,
// and never ticks faster than the screen refreshes.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QScreen>

#include <cmath>

#include "display/FrameTimer.h"

namespace {

// Runs the event loop for `ms` milliseconds of real time. A timer in this thread can fire only
// while events are processed, so sleeping instead would yield no ticks.
void Spin(int ms) {
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < ms) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 2);
    }
}

TEST(FrameTimerTest, TicksOnlyWhenEnabledAndAllowedToRun) {
    // The "active only" case proves something only while the application is inactive, so the test
    // stops here if it is active.
    ASSERT_NE(QGuiApplication::applicationState(), Qt::ApplicationActive);
    struct Case {
        const char* name;
        bool enabled;
        bool activeOnly;
        int interval;
        bool ticks;
    };
    const Case cases[] = {
        {.name = "enabled", .enabled = true, .activeOnly = false, .interval = 1, .ticks = true},
        {.name = "disabled", .enabled = false, .activeOnly = false, .interval = 1, .ticks = false},
        {.name = "active only, application inactive",
         .enabled = true,
         .activeOnly = true,
         .interval = 1,
         .ticks = false},
        {.name = "interval 0", .enabled = true, .activeOnly = false, .interval = 0, .ticks = false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FrameTimer timer;
        int ticks = 0;
        timer.OnTimer = [&] { ++ticks; };
        timer.SetActiveOnly(c.activeOnly);
        timer.SetInterval(c.interval);
        // Enabled last, so that the timer has its interval and its active-only setting before it
        // may run.
        timer.SetEnabled(c.enabled);
        Spin(100);
        // A single tick counts as not ticking: the enabled case needs at least two within 100 ms.
        EXPECT_EQ(ticks > 1, c.ticks) << ticks;
    }
}

TEST(FrameTimerTest, NeverTicksFasterThanTheScreenRefreshes) {
    FrameTimer timer;
    int ticks = 0;
    timer.OnTimer = [&] { ++ticks; };
    timer.SetActiveOnly(false);
    QElapsedTimer clock;
    clock.start();
    timer.SetEnabled(true);
    Spin(300);
    timer.SetEnabled(false);
    const double rate = QGuiApplication::primaryScreen()->refreshRate();
    // A reported rate below 1 Hz is unusable and becomes 60. At 60 Hz, 300 ms are 18 periods, so
    // up to 19 ticks pass; the extra one allows for a tick right at the start. The clock is read
    // after the timer is disabled, so the span covers every tick.
    const double periods = static_cast<double>(clock.elapsed()) * (rate >= 1 ? rate : 60) / 1000;
    EXPECT_LE(ticks, std::ceil(periods) + 1);
    // Without a lower bound a timer that never ticks would pass.
    EXPECT_GE(ticks, 2);
}

TEST(FrameTimerTest, AHandedOverFrameHoldsTheNextTickUntilShown) {
    FrameTimer timer;
    int ticks = 0;
    timer.OnTimer = [&] {
        ++ticks;
        timer.FrameHandedOver();
    };
    timer.SetActiveOnly(false);
    timer.SetEnabled(true);
    QCoreApplication::processEvents();
    Spin(30);  // well within the wait for a frame that is never reported shown
    EXPECT_EQ(ticks, 1);
    // Ends the hold. The second tick hands over a frame too, and nobody reports that one shown,
    // hence "at least 2" below and no exact count.
    timer.FramePresented();
    Spin(60);
    EXPECT_GE(ticks, 2);
}

TEST(FrameTimerTest, DisablingInsideTheHandlerStopsTheTicks) {
    FrameTimer timer;
    int ticks = 0;
    // The timer is switched off from within its own callback, so it must not start itself again
    // once the handler returns.
    timer.OnTimer = [&] {
        ++ticks;
        timer.SetEnabled(false);
    };
    timer.SetActiveOnly(false);
    timer.SetEnabled(true);
    Spin(80);
    EXPECT_EQ(ticks, 1);
    EXPECT_FALSE(timer.Enabled());
}

}  // namespace
