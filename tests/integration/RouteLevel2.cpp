// Level2 on a real display, played as a player first plays it: W runs the hero over the
// switch, across the turning disc and past the guard onto the lift, which carries it past
// the shut doorway, high above which the doorway's shutter opens, and on into the spikes
// under the shaft's ceiling, where the hero dies and the rewind starts; Q plays the hero
// back to life and the lift back down below the doorway (the shutter stays open), E
// forward again until the hero stands level with it (the rewind's lines in the log say
// where the hero stands as the playback passes), and D walks the hero out, time running
// again, onto the ledge and into the goal.
#include "nox/Config.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "LevelRoutes.h"

namespace
{
const char* const kLevel2Done = "GameplayState::OnLevelComplete | level2.xml completed, next level3.xml";
const char* const kPlayingBack = "TimeRewindManager::UpdateRewinding | Playing back";
const char* const kShutterOpen = "DoorComponent::Update | Shutter is open";
const char* const kKilled = "KillOnTouchComponent::OnCollision | SpikesCeiling kills Hero";
// The ledge beyond the lift's doorway stands this high; the doorway is 40 high above it.
constexpr float kLedge = 40.0f;

// The hero's height in the last playback line of the log (the hero is the level's first
// rewindable object, so its place comes first), or NaN before there is one.
float PlayedBackHeight(const std::string& log)
{
    const std::vector<std::string> lines = test::Lines(log);
    for (size_t i = lines.size(); i-- > 1;)
    {
        if (lines[i - 1].compare(0, std::string(kPlayingBack).size(), kPlayingBack) != 0)
            continue;
        unsigned id = 0;
        float x = 0.0f;
        float y = 0.0f;
        if (std::sscanf(lines[i].c_str(), "TimeRewindManager | Positions: %u (%f, %f", &id, &x, &y) == 3)
            return y;
    }
    return std::nanf("");
}

// Holds `key` until the hero's played-back height passes `height` (upwards when `up`).
bool HoldKeyUntilHeight(test::GameProcess& run, const std::string& key, float height, bool up)
{
    if (!test::FocusGame(run))
        return false;
    test::Shell("xdotool keydown " + key);
    const bool reached = run.WaitFor([&] {
        const float y = PlayedBackHeight(run.LogText());
        return up ? y > height : y < height;
    });
    test::Shell("xdotool keyup " + key);
    return reached;
}

bool Reached(bool reached, test::GameProcess& run, const char* step)
{
    if (!reached)
        ADD_FAILURE() << "level2: " << step << " was not reached\n" << run.LogText();
    return reached;
}
} // namespace

bool test::PlayLevel2(GameProcess& run)
{
    const size_t completed = run.Count(kLevel2Done);
    const size_t opened = run.Count(kShutterOpen);
    const size_t killed = run.Count(kKilled);
    if (!Reached(HoldKeyUntil(run, "w", "TimeRewindManager::StartRewind | Rewinding"), run,
                 "the top of the lift, the hero dead and the rewind started"))
        return false;
    // W alone ends in the spikes at the top, the shutter below open, the goal out of reach.
    const std::string log = run.LogText();
    if (run.Count(kLevel2Done) != completed || run.Count(kKilled) == killed ||
        run.Count(kShutterOpen) == opened || log.rfind(kShutterOpen) > log.rfind(kKilled))
    {
        ADD_FAILURE() << "level2: W alone did not end in the spikes with the shutter open\n" << log;
        return false;
    }
    // The lift passes the doorway in about two seconds of its rise, from 25 below the ledge
    // (the hero walks into the ledge's face until the lift lifts it through) to 16 above:
    // E stops early in that moment, so that a machine slow to let go of E stays inside it.
    if (!Reached(HoldKeyUntilHeight(run, "q", kLedge - 30.0f, false), run, "the lift played back below the doorway"))
        return false;
    if (!Reached(HoldKeyUntilHeight(run, "e", kLedge - 25.0f, true), run, "the lift played forward to the doorway"))
        return false;
    return Reached(HoldKeyUntil(run, "d", kLevel2Done), run, "the goal on the ledge");
}

namespace
{
class RouteLevel2 : public test::DisplayRunTest
{
};
} // namespace

TEST_F(RouteLevel2, TheRewindAndEForwardStopTheLiftAtTheDoorwayToTheGoal)
{
    test::GameProcess run("route-level2", NOX_LEVEL_LAUNCHER, {"level2.xml"});
    test::TurnOnStepLines(run);
    ASSERT_TRUE(run.Start());
    ASSERT_TRUE(run.WaitForLog("GamePlayState::Init | Done Initing")) << run.StderrText();
    ASSERT_TRUE(test::FocusGame(run));

    ASSERT_TRUE(test::PlayLevel2(run));
    EXPECT_EQ(1u, run.Count("TimeRewindManager::Resume | Time resumes")) << run.LogText();
    EXPECT_TRUE(run.WaitFor([&] { return run.Settings().find("<LastCompletedLevel>level2.xml</LastCompletedLevel>") !=
                                         std::string::npos; }))
        << run.Settings();
    EXPECT_EQ(0, run.Stop()) << run.StderrText();
    EXPECT_EQ(std::string::npos, run.StderrText().find("[Error]")) << run.StderrText();
}
