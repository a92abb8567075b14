#pragma once
// The windows and first steps of each run mode, and their teardown.
#include "app/RunMode.h"

// Creates the windows of the run mode in their order and runs its start-up.
// Errors propagate: the caller reports them as start-up errors.
void SetUpRunMode(RunMode mode);

// Lets the screen go, then frees the saver window, the Control Panel and the
// password window in this order; windows never created are skipped.
void FreeForms();

// Goes back to the folder the program started in and removes the saver
// run's private working folder with whatever is left in it.
void LeaveWorkingFolder();
