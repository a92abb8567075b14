#include "app/Session.h"

#include "lock/HolderLink.h"
#include "controlpanel/ControlPanel.h"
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

void Session::FreeWindows() {
    screenHold.reset();
    screenCovers.reset();
    saverWindow.reset();
    hostWindow.reset();
    controlPanel.reset();
    passwordWindow.reset();
}

void Session::LeaveWorkingFolder() {
    run.WorkingFolder.reset();
}
