// The way through each level of the game's chain as a player takes it on a real display,
// one function a level, so that a run of one level and the run of the whole chain play it
// the same way. Each starts once the level's gameplay state has logged "Done Initing" and
// returns once the level's goal has logged its completion line, false (with a failure
// added) where a step of the way was not reached.
//
// The small input helpers a route is made of sit here too: they press and hold keys and
// buttons as a player does and wake up on what the game logs, never on a fixed sleep.
//
// A route plays as a player does where the hero may die on the way: after a death it turns
// time back and tries that stretch again (PlayOn), a bounded number of times. Keys reach the
// game between its steps at moments that vary with the machine's speed, so a hazard that
// misses the hero on one machine may catch it on another; the speed changes how often a
// route tries, never whether the level can be finished.
#pragma once

#include "DisplayRunTest.h"
#include "DisplaySupport.h"
#include "GameProcess.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <iostream>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace test
{
// The lines of a death, which stops time with the death text a second after the hero is
// gone, and of the rewind bringing the hero back.
inline const char* const kDeathShown = "GameplayState::UpdateDeath | DeathText.xml shows";
inline const char* const kHeroBack = "GameplayState::UpdateDeath | Hero is back";
inline const char* const kOldestReached = "TimeRewindManager::UpdateRewinding | The oldest snapshot is reached";
inline const char* const kTimeResumes = "TimeRewindManager::Resume | Time resumes";

// The hero's deaths in the run so far.
inline size_t Deaths(const GameProcess& run)
{
    return run.Count(kDeathShown);
}

// How often a route plays a stretch of its way on which the hero may die before it gives up:
// a level that kills the hero on every try of a stretch cannot be finished that way.
constexpr int kTries = 5;

// A step of a route: whether it was reached. Where it was not, a failure names the level and
// the step, unless the hero died on the way: then the stretch is played again (PlayOn).
inline bool StepReached(GameProcess& run, bool reached, const std::string& level, const std::string& step)
{
    if (!reached && !run.WaitsEnded())
    {
        run.Screenshot(level + "-not-reached");
        ADD_FAILURE() << level << ": " << step << " was not reached\n" << run.LogText();
    }
    return reached;
}

// A key as a player taps it (xdotool's key names), once the game's window has the keyboard.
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

// After a death, from the stopped time: Q held until the rewind has brought the hero back,
// and for `further` of the game's own time beyond, which plays back several times as much
// (the rewind speeds up while Q is held), so that what killed the hero is some way off again.
// The next key that moves the hero lets time run again.
inline bool RewindPastTheDeath(GameProcess& run, std::chrono::milliseconds further)
{
    const size_t back = run.Count(kHeroBack);
    if (!FocusGame(run))
        return false;
    Shell("xdotool keydown q");
    const bool returned = run.WaitForLog(kHeroBack, back + 1) && run.RunFor(static_cast<int>(further.count()));
    Shell("xdotool keyup q");
    return returned;
}

// After a death, from the stopped time: Shift and Q, the quickest rewind, held until the
// playback reaches the oldest moment the history holds, the level's start in any level
// played within the history's few minutes.
inline bool RewindToTheStart(GameProcess& run)
{
    return HoldKeyUntil(run, "shift q", kOldestReached);
}

// Plays `stretch` of `level`'s route, one on which the hero may die, as a player plays it:
// after a death on the way (every wait of the stretch ends on it), `rewind` turns time back
// from the stopped time and the stretch is played again from there, kTries times at most.
// True once the stretch arrived; false, with a failure, where a step of it was missed with
// the hero alive, the rewind failed, or the hero died on every try.
inline bool PlayOn(GameProcess& run, const std::string& level, const std::function<bool()>& stretch,
                   const std::function<bool()>& rewind)
{
    for (int attempt = 1;; ++attempt)
    {
        const size_t deaths = Deaths(run);
        run.EndWaitsWhen([&run, deaths] { return Deaths(run) > deaths; });
        const bool arrived = stretch();
        const bool died = run.WaitsEnded();
        run.EndWaitsWhen(nullptr);
        if (arrived)
            return true;
        if (!died)
            return false;
        if (attempt == kTries)
        {
            ADD_FAILURE() << level << ": the hero died on each of " << kTries << " tries\n" << run.LogText();
            return false;
        }
        // Not a failure: the test's output tells whoever compares runs how many tries it took.
        std::cout << level << ": the hero died on try " << attempt << "; rewinding to try again" << std::endl;
        if (!rewind())
        {
            ADD_FAILURE() << level << ": the rewind after a death did not bring the hero back\n" << run.LogText();
            return false;
        }
    }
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
