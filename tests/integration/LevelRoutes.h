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

#include <cstdio>
#include <map>
#include <string>
#include <utility>
#include <vector>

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

// The height of each landing of the hero the log holds, in order.
inline std::vector<float> LandingHeights(const GameProcess& run)
{
    const std::string lands = "HeroControlComponent::Land | 'Hero' lands at (";
    std::vector<float> heights;
    for (const std::string& line : LinesStartingWith(Lines(run.LogText()), lands))
    {
        float x = 0.0f;
        float y = 0.0f;
        if (std::sscanf(line.c_str() + lands.size(), "%f, %f", &x, &y) == 2)
            heights.push_back(y);
    }
    return heights;
}

// Holds a key (or "w a" and the like) until the hero lands on the floor at `height` (its
// origin stands about one unit above a floor); landings elsewhere on the way do not count.
inline bool HoldKeysUntilLandingOn(GameProcess& run, const std::string& keys, float height)
{
    const size_t before = LandingHeights(run).size();
    if (!FocusGame(run))
        return false;
    Shell("xdotool keydown " + keys);
    const bool landed = run.WaitFor(
        [&]
        {
            const std::vector<float> heights = LandingHeights(run);
            for (size_t i = before; i < heights.size(); ++i)
                if (heights[i] > height - 0.5f && heights[i] < height + 1.5f)
                    return true;
            return false;
        });
    Shell("xdotool keyup " + keys);
    return landed;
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

// The kind of line a log holds most often (its numbers taken out), and how often. A line
// that comes with an event (a hold, a point lost, a landing) stands a few dozen times in a
// level's run; one written every step, or every few steps, hundreds of times.
inline std::pair<std::string, size_t> MostRepeatedLine(const std::string& log)
{
    std::map<std::string, size_t> counts;
    std::pair<std::string, size_t> most;
    for (const std::string& line : Lines(log))
    {
        const std::string shape = KindOf(line);
        if (++counts[shape] > most.second)
            most = {shape, counts[shape]};
    }
    return most;
}

// The keeper's health lines of a run's log that tell a point lost, in order.
inline std::vector<std::string> KeeperHealthFalls(const GameProcess& run)
{
    return KeeperHealthFalls(Lines(run.LogText()));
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
// In the keeper's arena once the keeper has fallen: down into the sunken lane and along it
// with the stream gun's button held until the gun takes the obelisk and the level ends;
// false (with a failure added) where a step of that was not reached.
bool TakeTheObelisk(GameProcess& run);

// In the keeper's arena, with the hero on its floor and the aim level before the keeper:
// holds the left button on one charge after another until it has gone back into the keeper
// and the log holds "HP: <health>" (0 when the keeper falls); false when the gun took no
// charge.
bool SendBackChargesUntil(GameProcess& run, int health);
} // namespace test
