#include "display/FrameTimer.h"

#include <QGuiApplication>
#include <QScreen>

#include <algorithm>
#include <cmath>

#include "ui/ErrorReport.h"

namespace {

// A frame the screen never reports as shown (a hidden window, a stalled
// swap) holds the timer for this many refresh periods at most.
constexpr double PresentTimeoutPeriods = 4;

// The primary screen's refresh period, or 60 Hz where it does not say.
double RefreshPeriod() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    const double rate = screen ? screen->refreshRate() : 0;
    return rate >= 1 ? 1000.0 / rate : 1000.0 / 60;
}

}  // namespace

FrameTimer::FrameTimer(QObject* parent) : QObject(parent) {
    timer_.setSingleShot(true);
    timer_.setTimerType(Qt::PreciseTimer);
    clock_.start();
    connect(&timer_, &QTimer::timeout, this, &FrameTimer::TimerFired);
    if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        connect(app, &QGuiApplication::applicationStateChanged, this, &FrameTimer::Restart);
    }
}

void FrameTimer::SetInterval(int milliseconds) {
    if (milliseconds == interval_) return;
    interval_ = milliseconds;
    Restart();
}

void FrameTimer::SetEnabled(bool enabled) {
    if (enabled == enabled_) return;
    enabled_ = enabled;
    Restart();
}

void FrameTimer::SetActiveOnly(bool activeOnly) {
    if (activeOnly == activeOnly_) return;
    activeOnly_ = activeOnly;
    Restart();
}

bool FrameTimer::Running() const {
    if (!enabled_ || interval_ <= 0) return false;
    return !activeOnly_ || QGuiApplication::applicationState() == Qt::ApplicationActive;
}

double FrameTimer::Now() const {
    return static_cast<double>(clock_.nsecsElapsed()) / 1e6;
}

// Any change of state starts the frames anew, the first one at once.
void FrameTimer::Restart() {
    timer_.stop();
    awaitingPresent_ = false;
    if (!Running() || ticking_) return;  // a handler's change takes effect after it
    pacer_.SetPeriod(std::max(RefreshPeriod(), static_cast<double>(interval_)));
    pacer_.Reset(Now());
    timer_.start(0);
}

void FrameTimer::Tick() {
    ticking_ = true;
    awaitingPresent_ = false;
    if (OnTimer) Guarded(OnTimer);
    ticking_ = false;
    if (!Running()) {
        timer_.stop();
        awaitingPresent_ = false;
    } else if (awaitingPresent_) {
        timer_.start(static_cast<int>(std::ceil(pacer_.Period() * PresentTimeoutPeriods)));
    } else {
        ScheduleNext();
    }
}

void FrameTimer::TimerFired() {
    if (awaitingPresent_) {
        FramePresented();  // the screen never said; go on regardless
    } else if (Running()) {
        Tick();
    }
}

void FrameTimer::FrameHandedOver() {
    if (ticking_) awaitingPresent_ = true;
}

void FrameTimer::FramePresented() {
    if (!awaitingPresent_) return;
    awaitingPresent_ = false;
    ScheduleNext();
}

void FrameTimer::ScheduleNext() {
    const double wait = pacer_.WaitBeforeNext(Now());
    timer_.start(static_cast<int>(std::ceil(wait)));
}
