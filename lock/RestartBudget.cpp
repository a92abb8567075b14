/*
 * Keeps a sliding window of restart times: both calls drop expired ones first, then count the
 * rest.
 */
#include "lock/RestartBudget.h"

bool RestartBudget::TryTake(Clock::time_point now) {
    Forget(now);
    // A refused try is not recorded, so it does not prolong the wait.
    if (static_cast<int>(restarts_.size()) >= limit_) return false;
    restarts_.push_back(now);
    return true;
}

int RestartBudget::Used(Clock::time_point now) {
    Forget(now);
    return static_cast<int>(restarts_.size());
}

void RestartBudget::Forget(Clock::time_point now) {
    // A restart exactly one window ago no longer counts.
    while (!restarts_.empty() && now - restarts_.front() >= window_) restarts_.pop_front();
}
