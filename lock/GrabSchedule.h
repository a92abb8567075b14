#pragma once
// When the holder takes its grabs (again): every half second while it
// holds them, since the server may end a grab without telling (a window
// unmapped, a break key); while another client holds one, at once again
// and again for a short while (a dying saver's grabs may still be on the
// server's books, and each try waits for the server's answer, so the
// server is never starved), then slower, then once a second.
#include <chrono>

class GrabSchedule {
public:
    using Clock = std::chrono::steady_clock;

    static constexpr std::chrono::milliseconds kRenew{500};
    // Failed tries in a row after which the holder says it waits.
    static constexpr int kToldAfter = 260;

    // A try at `now` held both grabs, or did not.
    void Held(Clock::time_point now);
    void Refused(Clock::time_point now);
    // Whether a failed try just reached the point where the wait is told.
    bool JustStartedWaiting() const { return failures_ == kToldAfter; }
    // Whether the holder had told of a wait that ended with the last hold.
    bool WaitEnded() const { return waitEnded_; }

    Clock::time_point Next() const { return next_; }

private:
    int failures_ = 0;
    bool waitEnded_ = false;
    Clock::time_point next_{};
};
