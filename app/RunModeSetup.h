#pragma once
// The set-up of each run mode: its windows made in their order and wired
// to one another, its first steps.
#include "app/RunMode.h"

struct Session;

// Makes the windows of the run mode in `session`, in their order, hands
// each its actions and runs the mode's start-up. Errors propagate: the
// caller reports them as start-up errors.
void SetUpRunMode(RunMode mode, Session& session);

// The saver run alone, as SetUpRunMode(RunMode::Saver, ...) makes it.
void SetUpSaver(Session& session);
