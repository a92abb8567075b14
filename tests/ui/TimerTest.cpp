#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>

#include <chrono>
#include <functional>
#include <thread>

#include "ui/Timer.h"

namespace {

int argc = 1;
char name[] = "timer_test";
char* argv[] = {name, nullptr};

// Runs the event loop for `ms` milliseconds, calling `each` between rounds.
void Spin(int ms, const std::function<void()>& each = {}) {
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < ms) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        if (each) each();
    }
}

class TimerTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        if (!QCoreApplication::instance()) new QCoreApplication(argc, argv);
    }
};

TEST_F(TimerTest, FiresRepeatedlyOnlyWhileEnabledWithAPositiveInterval) {
    // setAgain: the interval it already has is set over and over while it
    // runs, which must not restart the wait each time.
    struct Case {
        int interval;
        bool enabled;
        bool setAgain;
        bool fires;
    };
    const Case cases[] = {
        {.interval = 10, .enabled = true, .setAgain = false, .fires = true},
        {.interval = 10, .enabled = false, .setAgain = false, .fires = false},
        {.interval = 0, .enabled = true, .setAgain = false, .fires = false},
        {.interval = -5, .enabled = true, .setAgain = false, .fires = false},
        {.interval = 10, .enabled = true, .setAgain = true, .fires = true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.interval << (c.setAgain ? ", set again" : ""));
        Timer timer;
        int ticks = 0;
        timer.OnTimer = [&] { ++ticks; };
        timer.SetInterval(c.interval);
        timer.SetEnabled(c.enabled);
        Spin(80, [&] {
            if (c.setAgain) timer.SetInterval(c.interval);
        });
        EXPECT_EQ(ticks > 1, c.fires) << ticks;
    }
}

TEST_F(TimerTest, DisablingStopsTicksAtOnce) {
    Timer timer;
    int ticks = 0;
    timer.OnTimer = [&] {
        ++ticks;
        timer.SetEnabled(false);
    };
    timer.SetInterval(5);
    timer.SetEnabled(true);
    Spin(60);
    EXPECT_EQ(ticks, 1);
}

// A stopped process (SIGSTOP, as MATE stops the saver under its unlock
// dialog) runs no event loop while the clock goes on, as a loop held up
// does: once it runs again the picture and background changes go on at
// their pace, with one change for the time missed, not one for each
// interval of it.
TEST_F(TimerTest, AfterAStallFiresOnceNotForEveryIntervalMissed) {
    Timer timer;
    int ticks = 0;
    timer.OnTimer = [&] { ++ticks; };
    timer.SetInterval(20);
    timer.SetEnabled(true);
    Spin(30);
    std::this_thread::sleep_for(std::chrono::milliseconds(600));  // 30 intervals
    const int before = ticks;
    Spin(30);
    EXPECT_GE(ticks - before, 1);
    EXPECT_LE(ticks - before, 3);
}

}  // namespace
