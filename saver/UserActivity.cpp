#include "saver/UserActivity.h"

void UserActivity(bool gracePeriod, bool passwordRequired, const UserActivityActions& actions) {
    if (gracePeriod || actions.PasswordWindowShowing()) {
        return;
    }
    actions.PreparePasswordWindow();
    if (passwordRequired) {
        // The saver animates on behind the window until the password is
        // typed; the window's own checking joins here.
        actions.ShowPasswordWindow();
    } else {
        actions.ExitSaver();
    }
}
