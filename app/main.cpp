// Tavrin's Nirra Screen Saver: the entry point. The first argument picks the
// run mode: "/S" runs the saver, "/A" sets a new password, "/P" ends at once,
// anything else opens the Control Panel.
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "app/RunMode.h"
#include "app/RunModeSetup.h"
#include "app/Session.h"
#include "display/DisplayCheck.h"
#include "system/InstanceLock.h"
#include "ui/Application.h"
#include "ui/ErrorReport.h"
#include "ui/TerminationSignals.h"

int main(int argc, char** argv) {
    // A second instance, in any mode, ends before it touches anything.
    InstanceLock lock;
    if (lock.Acquire() == InstanceLock::Result::AlreadyHeld) {
        return 0;
    }

    const RunModeChoice choice = ParseRunMode(argc, argv, std::getenv("XSCREENSAVER_WINDOW"));
    if (!choice.Error.empty()) {
        std::fprintf(stderr, "nirra-saver: %s.\n", choice.Error.c_str());
        return 1;
    }
    const RunMode mode = choice.Mode;
    if (mode == RunMode::Preview || mode == RunMode::Hosted) {
        return 0;
    }

    std::string why;
    if (!CanOpenDisplay(why)) {
        ReportNoDisplay(why, RunModeName(mode));
        return 1;
    }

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
