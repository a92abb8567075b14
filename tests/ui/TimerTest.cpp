#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>

#include "ui/Timer.h"

namespace {

int argc = 1;
char name[] = "timer_test";
char* argv[] = {name, nullptr};

// Runs the event loop for `ms` milliseconds.
void Spin(int ms) {
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < ms) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
}

class TimerTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        if (!QCoreApplication::instance()) new QCoreApplication(argc, argv);
    }
};

TEST_F(TimerTest, FiresRepeatedlyOnlyWhileEnabledWithAPositiveInterval) {
    struct Case { int interval; bool enabled; bool fires; };
    const Case cases[] = {{10, true, true}, {10, false, false}, {0, true, false}, {-5, true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.interval);
        Timer timer;
        int ticks = 0;
        timer.OnTimer = [&] { ++ticks; };
        timer.SetInterval(c.interval);
        timer.SetEnabled(c.enabled);
        Spin(80);
        EXPECT_EQ(ticks > 1, c.fires) << ticks;
    }
}

TEST_F(TimerTest, DisablingStopsTicksAtOnce) {
    Timer timer;
    int ticks = 0;
    timer.OnTimer = [&] { ++ticks; timer.SetEnabled(false); };
    timer.SetInterval(5);
    timer.SetEnabled(true);
    Spin(60);
    EXPECT_EQ(ticks, 1);
}

}  // namespace
