// The way through each level of the game's chain as a player takes it on a real display,
// one function a level, so that a run of one level and the run of the whole chain play it
// the same way. Each starts once the level's gameplay state has logged "Done Initing" and
// returns once the level's goal has logged its completion line, false (with a failure
// added) where a step of the way was not reached.
//
// The small input helpers a route is made of sit here too: they press and hold keys and
// buttons as a player does and wake up on what the game logs, never on a fixed sleep.
#pragma once

#include "DisplayRunTest.h"
#include "DisplaySupport.h"
#include "GameProcess.h"

#include <string>

namespace test
{
// A key as a player taps it (xdotool's key names), once the game's window has the keyboard.
inline bool TapKey(GameProcess& run, const std::string& key)
{
    const bool focused = FocusGame(run);
    Shell("xdotool key " + key);
    return focused;
}

// Holds a key (or "shift q" and the like) until the log holds `line` once more than now.
inline bool HoldKeyUntil(GameProcess& run, const std::string& key, const std::string& line)
{
    const size_t before = run.Count(line);
    if (!FocusGame(run))
        return false;
    Shell("xdotool keydown " + key);
    const bool reached = run.WaitForLog(line, before + 1);
    Shell("xdotool keyup " + key);
    return reached;
}

// Holds the left mouse button (the stream gun) until the log holds `line` once more.
inline bool HoldButtonUntil(GameProcess& run, const std::string& line)
{
    const size_t before = run.Count(line);
    if (!FocusGame(run))
        return false;
    Shell("xdotool mousedown 1");
    const bool reached = run.WaitForLog(line, before + 1);
    Shell("xdotool mouseup 1");
    return reached;
}

// The game's step lines on for a run (before its start): a route that follows the
// playback frame by frame reads them (see core/Logger.h).
inline void TurnOnStepLines(GameProcess& run)
{
    run.SetEnv("NOX_STEP_LINES", "1");
}

// Each level of the chain, started in it and played to its goal. PlayLevel2 follows the
// lift's playback in the step lines: its run has them on.
bool PlayLevel1(GameProcess& run);
bool PlayLevel2(GameProcess& run);
bool PlayLevel3(GameProcess& run);
bool PlayLevelBoss(GameProcess& run);
} // namespace test
