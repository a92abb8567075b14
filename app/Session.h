#pragma once
// Everything one run of the program owns: the user's settings, the state of
// a saver run, and the windows its run mode made. main() makes one session
// and app/ hands each part what it uses of it; nothing of it is global, so
// a test makes a fresh one.
#include <memory>

#include "saver/SaverRun.h"
#include "settings/Settings.h"

class ControlPanel;
class HolderLink;
class HostWindow;
class InstanceLock;
class PasswordWindow;
class QWidget;
class SaverWindow;
class ScreenCovers;
class ScreenHold;

struct Session {
    Session();
    // Frees what is left, in the order of FreeWindows.
    ~Session();
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    // Lets the screen go, takes the covers of the other screens away, then
    // frees the saver window, the window it was drawn into, the Control
    // Panel and the password window in this order; windows never made are
    // skipped.
    void FreeWindows();
    // Removes the saver run's private working folder with whatever is left
    // in it.
    void LeaveWorkingFolder();
    // Whether the run's end leaves the screen to the lock holder: a holder
    // that is still there takes the grabs over from the saver's connection
    // (or ends the lock). The windows and grabs then stay until the
    // process's end; freeing them first would leave the input free for a
    // moment.
    bool LeavesScreenToHolder() const;

    // The user's settings, loaded by the run mode that needs them.
    Settings settings;
    // The state of the saver run; untouched in the other run modes.
    SaverRun run;
    // The windows of the run mode, each null until it is made.
    std::unique_ptr<SaverWindow> saverWindow;
    std::unique_ptr<ControlPanel> controlPanel;
    std::unique_ptr<PasswordWindow> passwordWindow;
    // Black windows over the screens the saver does not draw on.
    std::unique_ptr<ScreenCovers> screenCovers;
    // Another program's window a hosted run or a preview draws into.
    std::unique_ptr<HostWindow> hostWindow;
    // Held by the one hosted run that plays the music.
    std::unique_ptr<InstanceLock> musicLock;
    // Held while a saver run asks for a password: the keyboard and the
    // pointer are the saver's, and its window refuses to close.
    std::unique_ptr<ScreenHold> screenHold;
    // Under the lock holder, the black window under a failed start-up's
    // box, which holds the screen for it.
    std::unique_ptr<QWidget> startFailureCover;
    // The program's exit code once the loop ends: 1 after a part of the
    // start-up that ran late failed, else 0.
    int ExitCode = 0;
    // The link to the lock holder that started this saver; null when none
    // did (no password required, or not a saver run).
    std::unique_ptr<HolderLink> holderLink;
};
