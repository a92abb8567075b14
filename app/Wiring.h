#pragma once
// How the windows reach one another: the actions each handler module gets
// of the rest of the program, made here from the windows of the session, so
// no window reaches for a window or record of a library beside or above its
// own.
#include <exception>
#include <functional>

#include "password/PasswordWindowActions.h"
#include "saver/UserActivity.h"

class PasswordWindow;
class SaverWindow;
class ScreenCovers;
struct Session;

// The saver window's reaction to the user: the password window's state and
// showing, and the end of the saver run.
UserActivityActions SaverActivityActions(Session& session);

// The saver run's password window, made at the first call: wired, owned by
// the saver window and hidden.
PasswordWindow& SaverPasswordWindow(Session& session);

// The password window's reach: the end of the saver run, the settings
// store, and the saver's grace timer. In the set-password mode no saver
// runs, and its two saver actions do nothing.
PasswordWindowActions PasswordActions(Session& session);

// A part of the saver's start-up that waited for the first frame failed:
// the run ends as a failed start-up does. The lock holder hears of it, the
// "Application Error" box shows the error, and the program's exit code is 1.
std::function<void(const std::exception& error)> LateStartFailureAction(Session& session);

// The end of the host's window in a hosted run: the end of the run.
std::function<void()> HostGoneAction(Session& session);

// The covers of the other screens hand their input to the saver window's
// drawing area: the same mouse filter, grace period and password window.
void ForwardCoverInput(ScreenCovers& covers, SaverWindow& saver);
