// level3 on a real display (Xvfb in CI), as a player takes it: W runs the hero north with
// the camera behind it, so whatever stands across the way stands where the stream gun aims.
// The way asks for the stream gun (the slab that falls across the hall, held, goes back up)
// and for the rewind the time bomb grants (the plank that a blast breaks is mended by
// turning time back to before the blast fell; the line that let it fall keeps no history
// and springs once only). And before
// the time bomb, where the rewind is still locked, running into every wall kills nobody.
//
// Every step waits for a line the game logs, never for a fixed time.
#include <gtest/gtest.h>

#include <string>

#include "LevelRoutes.h"

namespace
{
const std::string kSlabFalls = "DoorComponent::Update | SlabCatch is open";
const std::string kSlabHeld = "TimeRewindStreamGunComponent::Update | Holding DropSlab";
const std::string kPlankBreaks = "FractureComponent::Fracture | \"Plank\" breaks";
const std::string kOldest = "TimeRewindManager::UpdateRewinding | The oldest snapshot is reached";
const std::string kCompleted = "GameplayState::OnLevelComplete | level3.xml completed, next levelboss.xml";
// The spawner beyond the chasm sends a burning ball to the devourer every two seconds of the
// level's time, from its start on, wherever the hero is: a clock the log shows.
const std::string kBallEaten = "EatOnTouchComponent::OnCollision | Devourer eats HazardBallShort.xml";
const std::string kHeroKilled = "kills Hero";
const std::string kRewinding = "TimeRewindManager::StartRewind | Rewinding";

bool Failed(test::GameProcess& run, const std::string& step)
{
    ADD_FAILURE() << "level3: " << step << "\n" << run.LogText();
    return false;
}
} // namespace

bool test::PlayLevel3(GameProcess& run)
{
    if (!FocusGame(run))
        return Failed(run, "the game's window does not take the keyboard");
    const size_t falls = run.Count(kSlabFalls);
    const size_t held = run.Count(kSlabHeld);
    const size_t breaks = run.Count(kPlankBreaks);

    // North over the first line: the slab falls across the hall, into the camera's view.
    Shell("xdotool keydown w");
    if (!run.WaitForLog(kSlabFalls, falls + 1))
    {
        Shell("xdotool keyup w");
        return Failed(run, "the slab did not fall");
    }
    // The held button takes it as soon as it stands where the gun aims; held on, it goes back
    // up along its fall and stays up while the hero, W still held, runs on beneath it: over
    // the pad whose turret's bullet lifts the glass slab, into the time bomb, over the line
    // that lets the blast fall on the plank.
    Shell("xdotool mousedown 1");
    const bool taken = run.WaitForLog(kSlabHeld, held + 1);
    const bool broken = taken && run.WaitForLog(kPlankBreaks, breaks + 1);
    Shell("xdotool keyup w mouseup 1");
    if (!taken)
        return Failed(run, "the stream gun did not take the fallen slab");
    if (!broken)
        return Failed(run, "the blast did not break the plank");

    // Time turned back all the way to the level's start mends the plank (a hero who ran on
    // into the chasm is brought back as well: its death started the rewind, which Q holds
    // on). Moving again, the hero runs the level once more: the lines keep no history and
    // let nothing fall again, the slabs hang where they hung, and the plank bears it.
    if (!HoldKeyUntil(run, "shift q", kOldest))
        return Failed(run, "the rewind did not reach the level's start");
    if (!HoldKeyUntil(run, "w", kCompleted))
        return Failed(run, "the goal was not reached");
    return true;
}

namespace
{
class Level3RunTest : public test::DisplayRunTest
{
protected:
    // The shipping build's way into a level, started with the pointer where the level holds
    // it, so that the window has the keyboard without a motion that would turn the camera.
    bool StartLevel3(test::GameProcess& run)
    {
        test::Shell("xdotool mousemove " + std::to_string(mWidth / 2) + " " + std::to_string(mHeight / 2));
        run.Clear();
        return run.Start() && run.WaitForLog("GamePlayState::Init | Done Initing");
    }
};
} // namespace

TEST_F(Level3RunTest, TheStreamGunAndTheRewindLeadToTheGoal)
{
    test::GameProcess run("level3-route", NOX_LEVEL_LAUNCHER, {"level3.xml"});
    ASSERT_TRUE(StartLevel3(run)) << run.StderrText() << run.LogText();
    ASSERT_TRUE(test::PlayLevel3(run));
    EXPECT_EQ(1u, run.Count(kSlabHeld)) << "the slab is taken once";
    EXPECT_EQ(1u, run.Count(kPlankBreaks)) << "and the plank broken once";
    EXPECT_EQ(0, run.Stop()) << run.StderrText();
    EXPECT_EQ(std::string::npos, run.StderrText().find("[Error]")) << run.StderrText();
}

// The hall before the time bomb has no edge and no hazard: the hero runs into its west, east
// and south walls and north into the slab that falls, each for two balls' time, and is never
// killed, nor is the rewind ever started, which could not be turned back yet.
TEST_F(Level3RunTest, BeforeTheTimeBombRunningIntoEachWallKillsNobody)
{
    test::GameProcess run("level3-walls", NOX_LEVEL_LAUNCHER, {"level3.xml"});
    ASSERT_TRUE(StartLevel3(run)) << run.StderrText() << run.LogText();
    for (const char* key : {"a", "d", "s", "w"})
    {
        SCOPED_TRACE(key);
        const size_t eaten = run.Count(kBallEaten);
        ASSERT_TRUE(test::FocusGame(run));
        test::Shell(std::string("xdotool keydown ") + key);
        const bool ran = run.WaitForLog(kBallEaten, eaten + 2);
        test::Shell(std::string("xdotool keyup ") + key);
        ASSERT_TRUE(ran) << run.LogText();
        EXPECT_EQ(0u, run.Count(kHeroKilled)) << run.LogText();
        EXPECT_EQ(0u, run.Count(kRewinding)) << run.LogText();
    }
    EXPECT_LT(0u, run.Count(kSlabFalls)) << "W took the hero over the line";
    EXPECT_EQ(0u, run.Count(kCompleted));
    EXPECT_EQ(0, run.Stop()) << run.StderrText();
}
