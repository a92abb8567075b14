/*
 * Builds the callbacks through which the windows of a session act on one another. Those made from
 * the session keep a reference to it and look its windows up when called, so they can be made
 * before those windows exist, but the session must outlive them. User input, the password window,
 * a late failure and a lost host window all end the run through ExitSaverRun.
 */
#include "app/Wiring.h"

#include "lock/HolderLink.h"
#include "app/Session.h"
#include "display/ScreenCovers.h"
#include "password/PasswordWindow.h"
#include "saver/SaverWindow.h"
#include "settings/SettingsStore.h"
#include "ui/ErrorReport.h"

namespace {

// Ends the saver run: the run's song file goes, the frames stop and the
// loop ends. Nothing happens where no saver runs.
void ExitSaverRun(Session& session) {
    if (session.saverWindow) {
        session.saverWindow->EndRun();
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
    // Asking whether the password window shows does not create it; preparing or showing it does,
    // should the step after the first frame not have run yet.
    return {
        .PasswordWindowShowing =
            [&session] { return session.passwordWindow && session.passwordWindow->isVisible(); },
        .PreparePasswordWindow = [&session] { SaverPasswordWindow(session).PrepareToUnlock(); },
        .ShowPasswordWindow = [&session] { ShowPasswordOverSaver(SaverPasswordWindow(session)); },
        .ExitSaver = [&session] { ExitSaverRun(session); },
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
    PasswordWindowActions actions{
        .ExitSaver = [&session] { ExitSaverRun(session); },
        .SaveSettings = [&session] { SaveSettings(session.settings); },
        .StartGracePeriod =
            [&session] {
                if (session.saverWindow) session.saverWindow->StartGracePeriod();
            },
        .AskHolder = nullptr,
    };
    // The link is tested once, when the actions are made, so it must be set before the password
    // window is; SetUpSaver does that first.
    if (!session.holderLink) return actions;
    // Under the lock holder the holder checks, from the stored form it
    // reads itself; its verdict alone ends the lock.
    actions.AskHolder = [&session](const std::string& typed,
                                   std::function<void(HolderVerdict)> answer) {
        session.holderLink->Check(typed, [answer = std::move(answer)](HolderLink::Verdict verdict) {
            // An empty verdict must be caught before the dereference below: it becomes NoHolder,
            // not Wrong.
            if (!verdict) return answer(HolderVerdict::NoHolder);
            answer(*verdict ? HolderVerdict::Right : HolderVerdict::Wrong);
        });
    };
    return actions;
}

std::function<void(const std::exception& error)> LateStartFailureAction(Session& session) {
    return [&session](const std::exception& error) {
        if (session.holderLink) session.holderLink->ReportStartFailure();
        ShowStartupError(error);
        // main() returns this after the loop, provided that the start-up itself gave 0.
        session.ExitCode = 1;
        ExitSaverRun(session);
    };
}

std::function<void()> HostGoneAction(Session& session) {
    return [&session] { ExitSaverRun(session); };
}

void ForwardCoverInput(ScreenCovers& covers, SaverWindow& saver) {
    covers.OnMouseMove = [&saver] { saver.OnDisplayMouseMove(); };
    // The key's text is dropped: the saver learns only that a key was pressed.
    covers.OnKeyPress = [&saver](const std::string&) { saver.OnDisplayKeyPress(); };
}
