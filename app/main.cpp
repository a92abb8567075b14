// Tavrin's Nirra Screen Saver: the entry point. The first argument picks the
// run mode: "/S" runs the saver, "/A" sets a new password, "/P" ends at once,
// anything else opens the Control Panel.
#include <memory>

#include "app/HolderHandOver.h"
#include "app/RunMode.h"
#include "app/RunModeSetup.h"
#include "app/Session.h"
#include "display/DisplayCheck.h"
#include "system/InstanceLock.h"
#include "ui/Application.h"
#include "ui/ErrorReport.h"
#include "ui/TerminationSignals.h"

int main(int argc, char** argv) {
    // A second instance, in any mode, ends before it touches anything. A
    // saver started by the lock holder has the holder's lock.
    InstanceLock lock;
    if (lock.AcquireOrInherit() == InstanceLock::Result::AlreadyHeld) {
        return 0;
    }

    const RunMode mode = ParseRunMode(argc, argv);
    if (mode == RunMode::Preview) {
        return 0;
    }

    std::string why;
    if (!CanOpenDisplay(why)) {
        ReportNoDisplay(why, RunModeName(mode));
        return 1;
    }
    // With a password required, the saver runs under the lock holder.
    if (mode == RunMode::Saver) HandOverToHolder(lock);

    auto displayLoss = std::make_unique<DisplayLossGuard>(RunModeName(mode));
    Application app(argc, argv);
    displayLoss.reset();
    Application::SetTitle("Tavrin's Nirra Screen Saver");
    TerminationSignals stopSignals;

    Session session;
    const int exitCode = RunGuardedStartup([&] { SetUpRunMode(mode, session); });
    if (exitCode == 0) {
        app.Run();
        session.FreeWindows();
    }
    session.LeaveWorkingFolder();
    return exitCode;
}
