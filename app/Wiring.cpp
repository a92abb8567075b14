#include "app/Wiring.h"

#include "lock/HolderLink.h"
#include "app/Session.h"
#include "display/ScreenCovers.h"
#include "password/PasswordWindow.h"
#include "saver/SaverWindow.h"
#include "settings/SettingsStore.h"
#include "ui/ErrorReport.h"
#include "ui/Timer.h"

namespace {

// Ends the saver run: the run's song file goes, the frames stop and the
// loop ends. Nothing happens where no saver runs.
void ExitSaverRun(Session& session) {
    if (session.saverWindow) {
        ExitSaver(session.run.Selection, *session.saverWindow->frameTimer);
    }
}

// Shows the password window over the running saver, which animates on.
void ShowPasswordOverSaver(PasswordWindow& window) {
    window.show();
    window.raise();
    window.activateWindow();
}

}  // namespace

UserActivityActions SaverActivityActions(Session& session) {
    return {
        [&session] { return session.passwordWindow && session.passwordWindow->isVisible(); },
        [&session] { SaverPasswordWindow(session).PrepareToUnlock(); },
        [&session] { ShowPasswordOverSaver(SaverPasswordWindow(session)); },
        [&session] { ExitSaverRun(session); },
    };
}

PasswordWindow& SaverPasswordWindow(Session& session) {
    if (!session.passwordWindow) {
        session.passwordWindow = std::make_unique<PasswordWindow>(session.settings);
        PasswordWindow& password = *session.passwordWindow;
        password.Actions = PasswordActions(session);
        password.SetOwnerWindow(session.saverWindow.get());
        password.hide();
    }
    return *session.passwordWindow;
}

PasswordWindowActions PasswordActions(Session& session) {
    return {
        [&session] {
            // The right password: only this tells the lock holder to end.
            if (session.holderLink) session.holderLink->ReportUnlocked();
            ExitSaverRun(session);
        },
        [&session] { SaveSettings(session.settings); },
        [&session] {
            if (session.saverWindow) session.saverWindow->graceTimer->SetEnabled(true);
        },
    };
}

std::function<void(const std::exception& error)> LateStartFailureAction(Session& session) {
    return [&session](const std::exception& error) {
        if (session.holderLink) session.holderLink->ReportStartFailed();
        ShowStartupError(error);
        session.ExitCode = 1;
        ExitSaverRun(session);
    };
}

std::function<void()> HostGoneAction(Session& session) {
    return [&session] { ExitSaverRun(session); };
}

void ForwardCoverInput(ScreenCovers& covers, SaverWindow& saver) {
    covers.OnMouseMove = [&saver] { saver.OnDisplayMouseMove(); };
    covers.OnKeyPress = [&saver](const std::string&) { saver.OnDisplayKeyPress(); };
}
