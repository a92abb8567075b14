#pragma once
// When the next frame may start, so that frames follow the display's
// refresh: one frame per refresh period on average, never a burst after a
// stall. Where the present already waited for the vertical blank, the next
// frame starts at once; where it did not (a software renderer), the pacer
// asks for a wait up to the next period boundary. Times are milliseconds on
// one monotonic clock.
class FramePacer {
public:
    explicit FramePacer(double periodMs = 1000.0 / 60);

    double Period() const { return period_; }
    void SetPeriod(double periodMs);

    // Starts a new run of frames; the first frame is due at `now`.
    void Reset(double now);

    // The last frame is on screen at `now`: how long to wait before the next
    // one starts (0 for at once).
    double WaitBeforeNext(double now);

private:
    double period_;
    double deadline_ = 0;  // when the frame just finished was due
};
