#pragma once
// The saver's reaction to the user: the grace period, the password window,
// and the end of a saver run.
#include <functional>

// What the reaction to the user needs of the password window and of the
// end of the run. app/ hands it in where it sets up the saver run.
struct UserActivityActions {
    // Whether the password window shows: it is then asking already.
    std::function<bool()> PasswordWindowShowing;
    // Readies the password window to unlock the saver rather than set a new
    // password, with every typed character shown as "*".
    std::function<void()> PreparePasswordWindow;
    // Shows the password window, not modal, above the animating saver.
    std::function<void()> ShowPasswordWindow;
    // Ends the saver run.
    std::function<void()> ExitSaver;
};

// A qualifying key or mouse event. Ignored in the grace period and while
// the password window shows; otherwise asks for the password when one is
// required, or ends the saver.
void UserActivity(bool gracePeriod, bool passwordRequired, const UserActivityActions& actions);
