#pragma once
// The saver's frame timer: one tick per displayed frame while it is enabled
// and, with ActiveOnly, while the application is the active one. After a
// tick that handed a frame to the screen it waits for that frame to be
// shown, then paces the next tick to the screen's refresh rate, so the
// animation advances one step per refresh whatever the renderer does.
#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

#include <functional>

#include "display/FramePacer.h"

class FrameTimer : public QObject {
    Q_OBJECT
public:
    explicit FrameTimer(QObject* parent = nullptr);

    // The shortest time between ticks in milliseconds; the refresh period
    // is used when it is longer. An interval of 0 or less never ticks.
    int Interval() const { return interval_; }
    void SetInterval(int milliseconds);
    bool Enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    bool ActiveOnly() const { return activeOnly_; }
    void SetActiveOnly(bool activeOnly);

    // Runs once per tick through the error guard.
    std::function<void()> OnTimer;

    // The tick handed a frame to the screen: the next tick waits for
    // FramePresented (or, should the screen never report it, a short while).
    void FrameHandedOver();
    // The frame is on the screen.
    void FramePresented();

private:
    bool Running() const;
    void Restart();
    void Tick();
    void TimerFired();
    void ScheduleNext();
    double Now() const;

    QTimer timer_;
    QElapsedTimer clock_;
    FramePacer pacer_;
    int interval_ = 1;
    bool enabled_ = false;
    bool activeOnly_ = true;
    bool awaitingPresent_ = false;
    bool ticking_ = false;
};
