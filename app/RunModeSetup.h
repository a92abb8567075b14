#pragma once
// The set-up of each run mode: its windows made in their order and wired
// to one another, its first steps.
#include <cstdint>

#include "app/RunMode.h"

struct Session;

// Makes the windows of the run mode in `session`, in their order, hands
// each its actions and runs the mode's start-up; a hosted run and a preview
// draw into the choice's window. Errors propagate: the caller reports them
// as start-up errors.
void SetUpRunMode(const RunModeChoice& choice, Session& session);

// The saver run alone, as SetUpRunMode(RunMode::Saver, ...) makes it.
void SetUpSaver(Session& session);

// A saver run drawn into another program's window `window` (0 for the root
// window): the saver window alone, without a password window, covers or a
// hold of the screen. A preview plays no music; of the hosted runs beside
// one another only the first plays it.
void SetUpHostedRun(Session& session, uint32_t window, bool preview);
