// Tavrin's Nirra Screen Saver: the entry point. The first argument picks the
// run mode: "/S" runs the saver, "/A" sets a new password, "/P" alone ends
// at once, "/P ID" shows a preview in the window ID, "--root" and
// "--window-id ID" (or XSCREENSAVER_WINDOW) run the saver in another
// program's window, anything else opens the Control Panel.
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <unistd.h>

#include "lock/HolderHandOver.h"
#include "app/RunMode.h"
#include "app/RunModeSetup.h"
#include "app/Session.h"
#include "display/DisplayCheck.h"
#include "system/InstanceLock.h"
#include "system/RuntimeFolder.h"
#include "system/SessionBus.h"
#include "ui/Application.h"
#include "ui/ErrorReport.h"
#include "ui/TerminationSignals.h"

int main(int argc, char** argv) {
    // A write to a display connection or pipe whose other end has gone must
    // fail with EPIPE, which the writer handles (a lost display gives the one
    // no-display line), instead of ending the process before it can say why.
    std::signal(SIGPIPE, SIG_IGN);
    // Before Qt or a sound library asks for it, and before the instance
    // lock, which keeps its place for a program started without one.
    RuntimeFolder runtimeFolder;
    // Before Qt starts, and once the runtime folder is known (a user bus
    // listens there): without a session bus to use, the first look Qt or a
    // plugin takes for one would launch a dbus-daemon that stays after the
    // run, one more for every run of the saver.
    KeepOffUnstartedSessionBus();

    const RunModeChoice choice = ParseRunMode(argc, argv, std::getenv("XSCREENSAVER_WINDOW"));
    if (!choice.Error.empty()) {
        std::fprintf(stderr, "nirra-saver: %s.\n", choice.Error.c_str());
        return 1;
    }
    const RunMode mode = choice.Mode;
    const bool inAnotherWindow = mode == RunMode::Hosted ||
                                 (mode == RunMode::Preview && choice.Window != 0);

    // A second instance ends before it touches anything, unless it draws
    // into another program's window: xscreensaver starts one run a
    // monitor, and a preview may show while the Control Panel is open. A
    // saver started by the lock holder has the holder's lock.
    InstanceLock lock;
    if (!inAnotherWindow && lock.AcquireOrInherit() == InstanceLock::Result::AlreadyHeld) {
        return 0;
    }
    if (mode == RunMode::Preview && !inAnotherWindow) {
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
    const int startCode = RunGuardedStartup([&] { SetUpRunMode(choice, session); });
    if (startCode == 0) app.Run();
    const int exitCode = startCode != 0 ? startCode : session.ExitCode;
    if (session.LeavesScreenToHolder()) {
        session.LeaveWorkingFolder();
        std::fflush(nullptr);
        _exit(exitCode);
    }
    session.FreeWindows();
    session.LeaveWorkingFolder();
    return exitCode;
}
