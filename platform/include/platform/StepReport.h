// The main loop's count of steps, kept in a file for a program that drives the game from
// outside (the real-game tests). Such a program measures what it waits for in the game's
// own time, its steps, rather than in seconds of a machine that may be busy with other
// work, and tells a game that runs slowly from one that stopped.
//
// Only in the builds that have the test programs (NOX_TEST_HOOKS), and there only when the
// environment variable NOX_STEP_FILE names a file: the count is written there as decimal
// text, through a temporary file beside it and a rename, so that a reader never sees half a
// number, at most five times a second. Otherwise nothing is written, and the game a player
// builds does not look at the variable. Nothing is logged either way.
#pragma once

#include "platform/Types.h"

namespace plat
{
// Called by the main loop after every frame with the number of steps it has run.
void ReportSteps(u64 steps);
} // namespace plat
