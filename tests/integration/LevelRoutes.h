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

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <iostream>
#include <map>
#include <optional>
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
// The rewind's start, and the playback's line every tenth frame it plays (with the step
// lines on); each is followed by a line of where the level's first rewindable objects stand.
inline const char* const kRewinding = "TimeRewindManager::StartRewind | Rewinding";
inline const char* const kPlayingBack = "TimeRewindManager::UpdateRewinding | Playing back";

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
inline bool TapKey(GameProcess& run, const std::string& key)
{
    const bool focused = FocusGame(run);
    Shell("xdotool key " + key);
    return focused;
}

// Holds `key` (xdotool's key names, "w+s" for two together) for one of the game's steps,
// `times` times over. Each press goes to the game together with its release, so that however
// late a busy machine delivers them the game holds the key for exactly one step (presses that
// reach it within the same step count as one). Returns once the game has run a moment past
// the last; false when it ended, hung or what ends every wait came meanwhile.
inline bool PressForOneStep(GameProcess& run, const std::string& key, int times = 1)
{
    if (!FocusGame(run))
        return false;
    Shell("xdotool key --delay 0 --repeat " + std::to_string(times) + " --repeat-delay 50 " + key);
    return run.RunFor(100);
}

// A press of Q or E in the game's own time: well short of the second and a half of holding
// in which the playback's speed doubles. And a release, long enough for the game to see it.
constexpr int kPlaybackPress = 500;
constexpr int kLetGo = 150;

// One press of `key` for `milliseconds` of the game's own time, and its release, seen by the
// game before this returns.
inline bool PressKey(GameProcess& run, const std::string& key, int milliseconds)
{
    if (!FocusGame(run))
        return false;
    Shell("xdotool keydown " + key);
    const bool pressed = run.RunFor(milliseconds);
    Shell("xdotool keyup " + key);
    return pressed && run.RunFor(kLetGo);
}

// Presses `key` (Q or E) in short presses until `reached` holds (read from the playback's
// lines). The playback speeds up the longer a key is held, to six times the recorded speed,
// and a test lets go only once it has read the log and its key-up has reached the game, a
// delay a busy machine stretches to a second or more: held on, the playback ran seconds past
// where the test meant to stop it. Each press here starts at the recorded speed, and is let
// go before the playback speeds up; the game sees the key up before the next press, so that
// the next one starts slow again.
inline bool PressKeyUntil(GameProcess& run, const std::string& key, const std::function<bool()>& reached)
{
    const GameProcess::Step end = run.StepAfter(GameProcess::kDeadline);
    while (!run.Passed(end))
    {
        if (!PressKey(run, key, kPlaybackPress))
            return false;
        if (reached())
            return true;
    }
    return false;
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

// Where an object stood as the log tells it: a landing's place, or an entry of a rewind
// event's positions line.
struct LoggedPlace
{
    unsigned id = 0;
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
};

// Each landing of the hero the log holds, in order.
inline std::vector<LoggedPlace> Landings(const GameProcess& run)
{
    const std::string lands = "HeroControlComponent::Land | 'Hero' lands at (";
    std::vector<LoggedPlace> places;
    for (const std::string& line : LinesStartingWith(Lines(run.LogText()), lands))
    {
        LoggedPlace place;
        if (std::sscanf(line.c_str() + lands.size(), "%f, %f, %f", &place.x, &place.y, &place.z) == 3)
            places.push_back(place);
    }
    return places;
}

// The height of each landing of the hero the log holds, in order.
inline std::vector<float> LandingHeights(const GameProcess& run)
{
    std::vector<float> heights;
    for (const LoggedPlace& place : Landings(run))
        heights.push_back(place.y);
    return heights;
}

// The places a rewind event's positions line lists ("TimeRewindManager | Positions: ID (x, y,
// z) ..."), the level's first rewindable objects in the order of their IDs: the hero's first
// while it lives. Empty for any other line.
inline std::vector<LoggedPlace> PlacesIn(const std::string& line)
{
    std::vector<LoggedPlace> places;
    const std::string positions = "TimeRewindManager | Positions:";
    if (line.compare(0, positions.size(), positions) != 0)
        return places;
    const char* at = line.c_str() + positions.size();
    LoggedPlace place;
    int used = 0;
    while (std::sscanf(at, " %u (%f, %f, %f)%n", &place.id, &place.x, &place.y, &place.z, &used) == 4)
    {
        places.push_back(place);
        at += used;
    }
    return places;
}

// The places listed with the last line of the log past its `from`th character that starts
// with `event` and has its positions line after it (the rewind manager writes one after each
// of its lines); empty before there is one.
inline std::vector<LoggedPlace> PlacesAtLast(const std::string& log, const std::string& event, size_t from = 0)
{
    const std::vector<std::string> lines = Lines(log.substr(std::min(from, log.size())));
    for (size_t i = lines.size(); i-- > 1;)
    {
        if (lines[i - 1].compare(0, event.size(), event) != 0)
            continue;
        const std::vector<LoggedPlace> places = PlacesIn(lines[i]);
        if (!places.empty())
            return places;
    }
    return {};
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
// lift's playback in the step lines, and PlayLevelBoss the hero's: their runs have them on.
bool PlayLevel1(GameProcess& run);
bool PlayLevel2(GameProcess& run);
bool PlayLevel3(GameProcess& run);
bool PlayLevelBoss(GameProcess& run);
// In the keeper's arena from its start: out of the yard and up the ramp onto the floor, the
// hero standing near where it came down, in the open before the keeper (the run has the step
// lines on); false (with a failure added) where a step of that was not reached, and false
// when the hero died on the way.
bool OntoTheArenaFloor(GameProcess& run);
// Where the hero stands, read from the rewind's lines: time stopped with a tap of Q, and run
// on with W and S tapped together, which move the hero neither way. Empty when the hero is
// gone (the wait then lasts until the death shows) or time did not stop or run on.
std::optional<LoggedPlace> WhereTheHeroStands(GameProcess& run);
// In the keeper's arena once the keeper has fallen: down into the sunken lane and along it
// with the stream gun's button held until the gun takes the obelisk and the level ends;
// false (with a failure added) where a step of that was not reached.
bool TakeTheObelisk(GameProcess& run);

// In the keeper's arena, with the hero on its floor and the aim level before the keeper:
// holds the left button on one charge after another until it has gone back into the keeper
// and the log holds "HP: <health>" (0 when the keeper falls). A press that takes nothing is
// let go, the hero brought back into the line of the keeper's charges where it stands out of
// it, and the press tried again, a few times; false when the gun took no charge in any of
// them (with a failure added) or the hero died.
bool SendBackChargesUntil(GameProcess& run, int health);
} // namespace test
