#include "lock/GrabSchedule.h"

namespace {

std::chrono::milliseconds RetryDelay(int failures) {
    if (failures < 200) return std::chrono::milliseconds(0);
    if (failures < 260) return std::chrono::milliseconds(50);
    return std::chrono::milliseconds(1000);
}

}  // namespace

void GrabSchedule::Held(Clock::time_point now) {
    waitEnded_ = failures_ >= kToldAfter;
    failures_ = 0;
    next_ = now + kRenew;
}

void GrabSchedule::Refused(Clock::time_point now) {
    waitEnded_ = false;
    ++failures_;
    next_ = now + RetryDelay(failures_);
}
