#include "lock/GrabSchedule.h"

namespace {

// Refused tries are tried again at once this many times, then every
// kSlower, then, from where the holder says it waits, every kSlowest.
constexpr int kAtOnceTries = 200;
constexpr std::chrono::milliseconds kSlower{50}, kSlowest{1000};

std::chrono::milliseconds RetryDelay(int failures) {
    if (failures < kAtOnceTries) return std::chrono::milliseconds(0);
    if (failures < GrabSchedule::kToldAfter) return kSlower;
    return kSlowest;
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
