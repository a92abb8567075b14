#pragma once
// One check of a typed password (TypedTextUnlocks), off the holder's loop:
// a check costs a tenth of a second of a core or more, and the loop must
// serve signals and the screen meanwhile. The stored form is the holder's
// own read of the store, never the saver's word; the typed text is copied
// into a secret page and wiped as soon as the check is done. One check at
// a time.
#include <atomic>
#include <string_view>
#include <thread>

#include "system/SecretPage.h"

class PasswordCheckJob {
public:
    PasswordCheckJob();
    // Waits for a check that still runs.
    ~PasswordCheckJob();
    PasswordCheckJob(const PasswordCheckJob&) = delete;
    PasswordCheckJob& operator=(const PasswordCheckJob&) = delete;

    // Starts checking `typed`; false (nothing started) while a check runs.
    // A store that cannot be read gives a wrong verdict, and says why on
    // stderr.
    bool Start(std::string_view typed);
    bool Running() const { return running_; }
    // Readable once the running check is done.
    int Descriptor() const { return event_; }
    // The verdict of a check that is done: true for the right password.
    // Call once Descriptor() is readable; false when no check was done.
    bool TakeVerdict(bool& right);

private:
    void Check();

    SecretPage typed_;
    size_t typedSize_ = 0;
    std::thread worker_;
    std::atomic<bool> done_{false};
    std::atomic<bool> right_{false};
    bool running_ = false;
    int event_ = -1;  // an eventfd, written when the check is done
};
