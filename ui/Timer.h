#pragma once
// A timer with an interval in milliseconds, an enabled state and a handler.
// It starts disabled with an interval of 1000 ms. An interval of 0 or less
// never fires, even when enabled. Enabling starts the count; setting a
// different interval on an enabled timer starts it anew, while setting the
// interval it already has, or the enabled state it already has, changes
// nothing. The handler runs on the GUI thread through the error guard.
// It keeps to the millisecond: Qt's default coarse timers may fire up to 5 %
// early, which would cut the grace period short.
#include <QObject>
#include <QTimer>

#include <functional>

class Timer : public QObject {
    Q_OBJECT
public:
    explicit Timer(QObject* parent = nullptr);

    int Interval() const { return interval_; }
    void SetInterval(int milliseconds);
    bool Enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    Qt::TimerType Type() const { return timer_.timerType(); }

    std::function<void()> OnTimer;

private:
    void Rearm();
    void Fire();

    QTimer timer_;
    int interval_ = 1000;
    bool enabled_ = false;
};
