#pragma once
// The set-up of each run mode: its windows made in their order and wired
// to one another, its first steps, and the teardown at the end.
#include "app/RunMode.h"

// Creates the windows of the run mode in their order, hands each its
// actions and runs the mode's start-up. Errors propagate: the caller reports
// them as start-up errors.
void SetUpRunMode(RunMode mode);

// Lets the screen go, takes the covers of the other screens away, then
// frees the saver window, the Control Panel and the password window in this
// order; windows never created are skipped.
void FreeForms();

// Goes back to the folder the program started in and removes the saver
// run's private working folder with whatever is left in it.
void LeaveWorkingFolder();
