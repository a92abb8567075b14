#pragma once
// How often the holder starts a saver that died: at most `limit` restarts
// within any `window`. A saver that dies at once again and again (a broken
// picture it meets at every start, a driver that fails) is not started for
// ever; the holder asks for the password itself instead.
#include <chrono>
#include <deque>

class RestartBudget {
public:
    using Clock = std::chrono::steady_clock;

    RestartBudget(int limit, Clock::duration window) : limit_(limit), window_(window) {}

    // Whether a restart at `now` is within the budget; when it is, it is
    // counted.
    bool TryTake(Clock::time_point now);
    // Restarts counted within the window that ends at `now`.
    int Used(Clock::time_point now);

private:
    void Forget(Clock::time_point now);

    int limit_;
    Clock::duration window_;
    // The times of the restarts still within the window, oldest first.
    std::deque<Clock::time_point> restarts_;
};
