#pragma once
#include <cstdint>
#include <string>

// Hosted: the saver run drawn into another program's window (xscreensaver's,
// xsecurelock's), which watches the user itself. Preview: the same run,
// silent, drawn into a settings dialog's window; without a window it ends
// at once.
enum class RunMode { Saver, SetPassword, Preview, Settings, Hosted };

// What the command line and the environment ask for: the run mode and,
// for a run drawn into another program's window, that window.
struct RunModeChoice {
    RunMode Mode = RunMode::Settings;
    // The X window a hosted run or a preview draws into; 0 when none was
    // given (the root window, or a preview that ends at once).
    uint32_t Window = 0;
    // Why the window given is no window; the run does not start then.
    std::string Error;
};

// The run mode chosen by the first command-line argument, upper-cased as a
// whole and compared exactly: "/S", "/A", "/P" (followed by the preview's
// window, if any). "--root" (or "-root") draws into the window named by
// XSCREENSAVER_WINDOW, given as `hostWindow`, or else on the root window;
// "--window-id ID" (or "-window-id ID") into the window ID. Anything else,
// also no argument, opens the Control Panel, unless `hostWindow` names a
// window: xscreensaver and xsecurelock start their display modes with it.
// A window is a number, decimal or 0x hex. Further arguments are ignored.
RunModeChoice ParseRunMode(int argc, const char* const* argv, const char* hostWindow = nullptr);

const char* RunModeName(RunMode mode);
