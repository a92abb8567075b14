#include "saver/UserActivity.h"

#include "archive/ContentSelection.h"
#include "saver/SaverWindow.h"
#include "ui/Application.h"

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

void ExitSaver(const ContentSelection& selection, SaverWindow& window) {
    selection.DeleteExtractedFile(
        selection.CurrentSongFile);  // a failure leaves the file, unreported
    window.StopFrames();
    if (auto* app = Application::Instance()) {
        app->Terminate();
    }
}
