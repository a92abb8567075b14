/*
 * Tears a session down. main() may already have run both steps when the destructor repeats them;
 * resetting an empty pointer does nothing.
 */
#include "app/Session.h"

#include <QWidget>

#include "controlpanel/ControlPanel.h"
#include "lock/HolderLink.h"
#include "display/HostWindow.h"
#include "display/ScreenCovers.h"
#include "lock/ScreenHold.h"
#include "password/PasswordWindow.h"
#include "saver/SaverWindow.h"
#include "system/InstanceLock.h"

Session::Session() = default;

Session::~Session() {
    FreeWindows();
    LeaveWorkingFolder();
}

bool Session::LeavesScreenToHolder() const {
    return holderLink && holderLink->Linked();
}

void Session::FreeWindows() {
    // The hold was made on the saver window or the failure cover, so it goes before either.
    screenHold.reset();
    startFailureCover.reset();
    screenCovers.reset();
    saverWindow.reset();
    hostWindow.reset();
    controlPanel.reset();
    passwordWindow.reset();
}

void Session::LeaveWorkingFolder() {
    run.WorkingFolder.reset();
}
