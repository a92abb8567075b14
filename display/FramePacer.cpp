#include "display/FramePacer.h"

namespace {
// A frame that is this close to its due time starts at once: a present that
// waited for the vertical blank comes back just about on time, and starting
// a little early costs nothing because the next present waits again.
constexpr double EarlyStart = 0.25;
}  // namespace

FramePacer::FramePacer(double periodMs) : period_(periodMs) {}

void FramePacer::SetPeriod(double periodMs) {
    period_ = periodMs > 0 ? periodMs : 1000.0 / 60;
}

void FramePacer::Reset(double now) {
    deadline_ = now;
}

double FramePacer::WaitBeforeNext(double now) {
    // Due times follow a fixed grid, so rounding each wait to the timer's
    // resolution never makes the rate drift.
    deadline_ += period_;
    // After a stall (a slow frame, a long handler) the grid starts anew
    // instead of running the missed frames back to back.
    if (deadline_ < now - period_) {
        deadline_ = now;
    }
    const double wait = deadline_ - now;
    return wait <= period_ * EarlyStart ? 0 : wait;
}
