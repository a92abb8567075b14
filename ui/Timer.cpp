#include "ui/Timer.h"

#include "ui/ErrorReport.h"

Timer::Timer(QObject* parent) : QObject(parent) {
    timer_.setTimerType(Qt::PreciseTimer);
    connect(&timer_, &QTimer::timeout, this, &Timer::Fire);
}

void Timer::SetInterval(int milliseconds) {
    if (milliseconds == interval_) {
        return;
    }
    interval_ = milliseconds;
    Rearm();
}

void Timer::SetEnabled(bool enabled) {
    if (enabled == enabled_) {
        return;
    }
    enabled_ = enabled;
    Rearm();
}

void Timer::Rearm() {
    timer_.stop();
    // A negative interval cannot come from the Control Panel but can from
    // the registry; like 0 it never fires.
    if (enabled_ && interval_ > 0) {
        timer_.start(interval_);
    }
}

void Timer::Fire() {
    if (OnTimer) {
        Guarded(OnTimer);
    }
}
