// level3 on a real display (Xvfb in CI), as a player takes it: W runs the hero north with
// the camera behind it, so whatever stands across the way stands where the stream gun aims.
// The way asks for the stream gun (the slab that falls across the hall, held, goes back up)
// and for the rewind the time bomb grants (the plank that a blast breaks under the hero is
// mended by turning time back to before the blast fell; the line that let it fall keeps no
// history and springs once only). And before the time bomb, where the rewind is still
// locked and a sign says so, running into every wall and back and forth over the line that
// drops the slabs kills nobody, and Q turns nothing back. The log names each sign as it
// shows, and each hint with its words.
//
// Every step waits for a line the game logs, never for a fixed time.
#include <gtest/gtest.h>

#include <string>
#include <vector>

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
// The signs as they show.
const std::string kLockedSign = "UITriggerComponent::OnTriggerRegionMessage | \"RewindLockedSign\" fades in";
const std::string kRewindSign = "UITriggerComponent::OnTriggerRegionMessage | \"RewindSign\" fades in";
const std::string kDeathText = "GameplayState::UpdateDeath | DeathText.xml shows \"Lost in time: hold Q\"";

// The words of every hint the log says showed in `log`.
std::vector<std::string> ShownWords(const std::string& log)
{
    std::vector<std::string> words;
    const std::string mark = " shows \"";
    for (const std::string& line : test::Lines(log))
    {
        const size_t at = line.find(mark);
        if (at != std::string::npos)
            words.push_back(line.substr(at + mark.size()));
    }
    return words;
}

bool Failed(test::GameProcess& run, const std::string& step)
{
    ADD_FAILURE() << "level3: " << step << "\n" << run.LogText();
    return false;
}
} // namespace

namespace
{
// North over the line before the slabs: the stone slab falls across the hall, into the
// camera's view. The held button takes it as soon as it stands where the gun aims; held on,
// it goes back up along its fall and stays up while the hero, W still held, runs on beneath
// it: over the pad whose turret's bullet lifts the glass slab, into the time bomb, and, on
// a first pass, onto the plank, where the line lets the blast fall, or else to the goal.
// With W and the button let go, whether the line the pass waited for came; where it did not,
// `failure` names the step missed.
bool RunUnderTheSlab(test::GameProcess& run, const std::string& until, const char*& failure)
{
    const size_t falls = run.Count(kSlabFalls);
    const size_t held = run.Count(kSlabHeld);
    const size_t reached = run.Count(until);
    test::Shell("xdotool keydown w");
    if (!run.WaitForLog(kSlabFalls, falls + 1))
    {
        test::Shell("xdotool keyup w");
        failure = "the slab's fall";
        return false;
    }
    test::Shell("xdotool mousedown 1");
    const bool taken = run.WaitForLog(kSlabHeld, held + 1);
    const bool done = taken && run.WaitForLog(until, reached + 1);
    test::Shell("xdotool keyup w mouseup 1");
    failure = !taken ? "the fallen slab taken by the stream gun" : "the end of the run under the slab";
    return done;
}
} // namespace

bool test::PlayLevel3(GameProcess& run)
{
    if (!FocusGame(run))
        return Failed(run, "the game's window does not take the keyboard");
    const char* failure = "";
    // The blast breaks the plank under the hero, who falls to its death: time stops. The
    // deaths and the death texts are counted before the pass: on a slow machine the death
    // may be in the log already when the test reads the plank's break. A death before the
    // plank (none is meant) takes the run back to the start for another pass.
    size_t deaths = 0;
    size_t stopped = 0;
    const auto toThePlank = [&]
    {
        deaths = run.Count(kHeroKilled);
        stopped = run.Count(kDeathText);
        const bool broke = RunUnderTheSlab(run, kPlankBreaks, failure);
        return test::StepReached(run, broke, "level3", failure);
    };
    if (!PlayOn(run, "level3", toThePlank, [&] { return RewindToTheStart(run); }))
        return false;
    if (!run.WaitForLog(kHeroKilled, deaths + 1))
        return Failed(run, "the hero did not fall to its death with the plank");
    // Time stops a second later, and the screen says what to do.
    if (!run.WaitForLog(kDeathText, stopped + 1))
        return Failed(run, "time did not stop with the death text");

    // Time turned back all the way to the level's start mends the plank. Moving again, the
    // hero runs the level once more: the slabs fall again as it crosses the line before
    // them, and the stream gun lifts the stone one again; the blast line keeps no history
    // and lets nothing fall, and the plank bears the hero to the goal. After a death on the
    // way, the same again from the stopped time.
    const auto toTheGoal = [&]
    {
        if (!test::StepReached(run, HoldKeyUntil(run, "shift q", kOldest), "level3", "the level's start, played back"))
            return false;
        const bool completed = RunUnderTheSlab(run, kCompleted, failure);
        return test::StepReached(run, completed, "level3", std::string(failure) + " on the second pass");
    };
    return PlayOn(run, "level3", toTheGoal, [] { return true; });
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
    EXPECT_EQ(test::Deaths(run) + 1, run.Count(kSlabHeld)) << "the slab is taken on each pass";
    EXPECT_EQ(1u, run.Count(kPlankBreaks)) << "and the plank broken once";
    // From the blast to the hero back at the level's start, the screen said to hold Q, and
    // nothing of E, which has nothing to play forward to from a death.
    const std::string log = run.LogText();
    const size_t blast = log.find(kPlankBreaks);
    const size_t back = log.find(kOldest, blast);
    ASSERT_NE(std::string::npos, back) << log;
    const std::string dead = log.substr(0, back);
    EXPECT_EQ(1u, test::Count(dead, kRewindSign)) << dead;
    EXPECT_EQ(1u, test::Count(dead, kDeathText)) << dead;
    for (const std::string& words : ShownWords(log.substr(blast, back - blast)))
        EXPECT_EQ(std::string::npos, words.find(" E ")) << words;
    EXPECT_EQ(0, run.Stop()) << run.StderrText();
    EXPECT_EQ(std::string::npos, run.StderrText().find("[Error]")) << run.StderrText();
}

// The hall before the time bomb has no edge and no hazard: the sign that the rewind is not
// yet earned shows there from the start, and Q turns nothing back; the hero runs into its
// west, east and south walls, north into the slab that falls, south again over the line and
// back north into the fresh slab it drops, each for two balls' time, and is never killed,
// nor is the rewind ever started, which could not be turned back yet.
TEST_F(Level3RunTest, BeforeTheTimeBombASignSaysTheRewindIsNotYetEarnedAndRunningIntoEachWallKillsNobody)
{
    test::GameProcess run("level3-walls", NOX_LEVEL_LAUNCHER, {"level3.xml"});
    ASSERT_TRUE(StartLevel3(run)) << run.StderrText() << run.LogText();
    ASSERT_TRUE(run.WaitForLog(kLockedSign)) << run.LogText();
    ASSERT_TRUE(test::TapKey(run, "q"));
    for (const char* key : {"a", "d", "s", "w", "s", "w"})
    {
        SCOPED_TRACE(key);
        const size_t eaten = run.Count(kBallEaten);
        ASSERT_TRUE(test::FocusGame(run));
        test::Shell(std::string("xdotool keydown ") + key);
        const bool ran = run.WaitForLog(kBallEaten, eaten + 2);
        test::Shell(std::string("xdotool keyup ") + key);
        ASSERT_TRUE(ran) << run.LogText();
        EXPECT_EQ(0u, run.Count(kHeroKilled)) << run.LogText();
        EXPECT_EQ(0u, run.Count(test::kRewinding)) << run.LogText();
    }
    // Each crossing draws in both catches of the stone slab.
    EXPECT_EQ(2u * 3u, run.Count(kSlabFalls)) << "the hero crossed the line three times";
    EXPECT_EQ(0u, run.Count(kCompleted));
    EXPECT_EQ(0, run.Stop()) << run.StderrText();
}
