#pragma once
// What the password window needs of the rest of the program. The saver and
// the settings store sit beside or below the window, so app/ hands these in
// when it sets up a run mode; the window reaches for no global of theirs.
#include <functional>

struct PasswordWindowActions {
    // The right password was typed: the saver run ends.
    std::function<void()> ExitSaver;
    // A new password was set: the whole settings record is written.
    std::function<void()> SaveSettings;
    // Cancel in the unlock mode: the saver's grace timer (graceTimer)
    // runs again, so activity is ignored for its 2000 ms.
    std::function<void()> StartGracePeriod;
};
