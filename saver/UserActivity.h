#pragma once
// The saver's reaction to the user: the grace period, the password window,
// and the end of a saver run.
#include <cstdint>

// Mouse moves over the drawing area since start-up; never lowered.
extern int32_t MouseMoveCount;

// A qualifying key or mouse event. Ignored in the grace period and while
// the password window shows; otherwise asks for the password when one is
// required, or ends the saver.
void UserActivity();

// Ends the saver run: deletes the song file, stops the frames and asks the
// application to terminate.
void ExitSaver();
