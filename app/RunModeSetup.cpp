#include "app/RunModeSetup.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <memory>

#include "lock/HolderLink.h"
#include "app/Session.h"
#include "app/Wiring.h"
#include "controlpanel/ControlPanel.h"
#include "display/BlackScreenWindow.h"
#include "display/HostWindow.h"
#include "display/ScreenCovers.h"
#include "lock/ScreenHold.h"
#include "password/PasswordWindow.h"
#include "saver/SaverWindow.h"
#include "saver/StartSaver.h"
#include "settings/SettingsStore.h"
#include "system/InstanceLock.h"
#include "system/PrivateWorkDir.h"
#include "ui/MessageBox.h"

namespace {

void SetUpPasswordSetting(Session& session) {
    session.passwordWindow = std::make_unique<PasswordWindow>(session.settings);
    PasswordWindow& window = *session.passwordWindow;
    window.Actions = PasswordActions(session);
    window.promptLabel->setText("Please Enter a Password :");
    LoadSettings(session.settings);
    session.settings.PasswordEnabled = true;
    window.Mode = PasswordWindowMode::SetPassword;
}

void SetUpSettings(Session& session) {
    session.controlPanel = std::make_unique<ControlPanel>(session.settings);
}

// Extracted pictures, backgrounds and songs land in the run's private
// folder, never among the user's own files.
void EnterWorkingFolder(SaverRun& run) {
    run.WorkingFolder = std::make_unique<PrivateWorkDir>();
    run.Selection.WorkingFolder = run.WorkingFolder->Path();
}

// The saver's windows, its start-up, the covers of the other screens and,
// with a password required, the hold of the screen.
void SetUpSaverRun(Session& session) {
    EnterWorkingFolder(session.run);
    if (session.holderLink)
        session.holderLink->ReportWorkingFolder(session.run.WorkingFolder->Path());
    session.saverWindow = std::make_unique<SaverWindow>(session.settings, session.run);
    SaverWindow& saver = *session.saverWindow;
    saver.Activity = SaverActivityActions(session);
    // The password window's fonts take longer to load than the first frame
    // takes to draw: it is made once that frame has shown, or at its first
    // need should that come first.
    saver.AfterFirstFrame([&session] { SaverPasswordWindow(session); });
    saver.OnLateStartFailure = LateStartFailureAction(session);
    saver.move(0, 0);
    StartSaver(saver, session.settings, session.run);
    session.screenCovers = std::make_unique<ScreenCovers>(&saver);
    ForwardCoverInput(*session.screenCovers, saver);
    // Under the lock holder the run always asks for the password, should
    // the flag have changed since the holder read it: only the holder's own
    // check ends the lock.
    if (session.holderLink) session.settings.PasswordEnabled = true;
    if (session.settings.PasswordEnabled) {
        session.screenHold = std::make_unique<ScreenHold>(&saver);
    }
}

// Under the lock holder, a failed start-up's box gets the input, and only
// the box: a black window of its own under it takes the holder's grabs over
// as soon as it is on the screen.
void HoldForStartFailure(Session& session) {
    if (!session.holderLink) return;
    // Without a screen no box shows: the error goes to stderr and the
    // holder, told at once, keeps its grabs.
    if (!MessageBoxOpens()) return session.holderLink->ReportStartFailure();
    session.startFailureCover = std::make_unique<QWidget>();
    QWidget& cover = *session.startFailureCover;
    MakeBlackScreenWindow(cover);
    if (QScreen* screen = QGuiApplication::primaryScreen()) cover.setGeometry(screen->geometry());
    cover.show();
    session.screenHold = std::make_unique<ScreenHold>(&cover);
    session.holderLink->HoldForStartFailure(*session.screenHold);
}

}  // namespace

void SetUpSaver(Session& session) {
    session.holderLink = HolderLink::FromEnvironment();
    try {
        SetUpSaverRun(session);
    } catch (...) {
        session.screenHold.reset();
        HoldForStartFailure(session);
        throw;
    }
    if (session.holderLink) session.holderLink->HoldScreenWith(*session.screenHold);
}

void SetUpHostedRun(Session& session, uint32_t window, bool preview) {
    // No window of our own opens, a box neither: errors go to the host's
    // log alone (the standard error, where the error report writes too).
    SetMessageBoxHook([](const std::string&, const std::string&, MessageIcon) {});
    if (preview) {
        session.run.PlaysMusic = false;
    } else {
        // xscreensaver starts one run a monitor; the music is one for all.
        session.musicLock = std::make_unique<InstanceLock>("TavrinsNirraScreenSaverMusic");
        session.run.PlaysMusic = session.musicLock->Acquire() != InstanceLock::Result::AlreadyHeld;
    }
    session.hostWindow = std::make_unique<HostWindow>(window);
    session.hostWindow->OnGone = HostGoneAction(session);
    EnterWorkingFolder(session.run);
    session.saverWindow = std::make_unique<SaverWindow>(session.settings, session.run);
    SaverWindow& saver = *session.saverWindow;
    // In a settings dialog the pointer stays visible over the preview; a
    // screen saver host hides it.
    if (preview) saver.ShowPointer();
    saver.DrawInto(*session.hostWindow);
    saver.OnLateStartFailure = LateStartFailureAction(session);
    StartSaver(saver, session.settings, session.run);
}

void SetUpRunMode(const RunModeChoice& choice, Session& session) {
    switch (choice.Mode) {
    case RunMode::Saver: SetUpSaver(session); break;
    case RunMode::SetPassword: SetUpPasswordSetting(session); break;
    case RunMode::Settings: SetUpSettings(session); break;
    case RunMode::Hosted: SetUpHostedRun(session, choice.Window, false); break;
    case RunMode::Preview: SetUpHostedRun(session, choice.Window, true); break;
    }
}
