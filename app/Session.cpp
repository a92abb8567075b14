#include "app/Session.h"

#include "app/HolderLink.h"
#include "controlpanel/ControlPanel.h"
#include "display/ScreenCovers.h"
#include "display/ScreenHold.h"
#include "password/PasswordWindow.h"
#include "saver/SaverWindow.h"

Session::Session() = default;

Session::~Session() {
    FreeWindows();
    LeaveWorkingFolder();
}

void Session::FreeWindows() {
    screenHold.reset();
    screenCovers.reset();
    saverWindow.reset();
    controlPanel.reset();
    passwordWindow.reset();
}

void Session::LeaveWorkingFolder() {
    run.WorkingFolder.reset();
}
