#pragma once
// How the windows reach one another: the actions each handler module gets
// of the rest of the program, made here from the windows of the session, so
// no window reaches for a window or record of a library beside or above its
// own.
#include <functional>

#include "password/PasswordWindowActions.h"
#include "saver/UserActivity.h"

class SaverWindow;
class ScreenCovers;
struct Session;

// The saver window's reaction to the user: the password window's state and
// showing, and the end of the saver run.
UserActivityActions SaverActivityActions(Session& session);

// The password window's reach: the end of the saver run, the settings
// store, and the saver's grace timer. In the set-password mode no saver
// runs, and its two saver actions do nothing.
PasswordWindowActions PasswordActions(Session& session);

// The end of the host's window in a hosted run: the end of the run.
std::function<void()> HostGoneAction(Session& session);

// The covers of the other screens hand their input to the saver window's
// drawing area: the same mouse filter, grace period and password window.
void ForwardCoverInput(ScreenCovers& covers, SaverWindow& saver);
