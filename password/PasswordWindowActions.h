#pragma once
// What the password window needs of the rest of the program. The saver and
// the settings store sit beside or below the window, so app/ hands these in
// when it sets up a run mode; the window reaches for no global of theirs.
#include <functional>
#include <string>

// The lock holder's answer to a typed text.
enum class HolderVerdict {
    Right,     // the holder's own check found the password: the lock ends
    Wrong,     // not the password
    NoHolder,  // the holder ended before it answered: the window checks itself
};

struct PasswordWindowActions {
    // The right password was typed: the saver run ends.
    std::function<void()> ExitSaver;
    // A new password was set: the whole settings record is written.
    std::function<void()> SaveSettings;
    // Cancel in the unlock mode: the saver's grace timer (graceTimer)
    // runs again, so activity is ignored for its 2000 ms.
    std::function<void()> StartGracePeriod;
    // Under the lock holder, only the holder decides: the typed text goes
    // to it, it checks the text against the stored form itself, and its
    // verdict comes later through `answer`, on the GUI thread. Unset where
    // no holder runs; the window then checks the text itself.
    std::function<void(const std::string& typed, std::function<void(HolderVerdict)> answer)>
        AskHolder;
};
