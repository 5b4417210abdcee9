// The keeper's arena on a real display, played as a player plays it: W runs the hero from the
// yard behind the wall through the arch, up the ramp and down onto the arena floor, in the
// open before the keeper; there the left button, held on each charge the stream gun aims at
// (the camera looks north, level, and the charges hover at that height), sends the charges
// back into the keeper until it falls; A drops the hero into the sunken lane against its west
// wall, and W with the left button held runs it north along that wall until the gun's aim
// meets the obelisk on its dais and sends it back up, which ends the level.
//
// The mouse is never moved once the level runs: any motion would turn the camera and the
// aim with it.
#include "nox/Config.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <utility>
#include <vector>

#include "LevelRoutes.h"

namespace
{
const char* const kHolding = "TimeRewindStreamGunComponent::Update | Holding ";
const char* const kBossDone = "GameplayState::OnLevelComplete | levelboss.xml completed, next MenuMain.xml";

// Held, a charge goes back along its flight into the keeper within half its life of ten
// seconds, in the game's own time. One that does not: the keeper moved since it fired it (it
// goes back to where the keeper was), or it met the next charge the keeper fired on its way
// and both blew up. Either way the button is let go and the next charge taken.
constexpr std::chrono::seconds kChargeBack(8);
// Long enough for the game to run a frame between a release and the next press, so that it
// does not see the two as one held button.
constexpr int kButtonUp = 500;
// How long, in the game's own time, the hero runs aside out of the ball's way.
constexpr int kStepAside = 400;

// A step of the way: false, with a failure naming it, when it was not reached.
bool Reached(bool reached, test::GameProcess& run, const char* step)
{
    return test::StepReached(run, reached, "levelboss", step);
}

} // namespace

bool test::SendBackChargesUntil(GameProcess& run, int health)
{
    // A line logged before this call may belong to time a rewind has since taken back.
    const std::string last = "HP: " + std::to_string(health);
    const auto lines = [&] { return test::Count(run.LogText(), "\n" + last + "\n"); };
    const size_t before = lines();
    const auto reached = [&] { return lines() > before; };
    for (int attempt = 0; attempt < 60 && !reached(); ++attempt)
    {
        const size_t holds = run.LinesStarting(kHolding);
        const size_t hits = run.LinesStarting("HP: ");
        if (!FocusGame(run))
            return false;
        Shell("xdotool mousedown 1");
        const bool held = run.WaitFor([&] { return run.LinesStarting(kHolding) > holds; });
        if (held)
            run.WaitFor([&] { return run.LinesStarting("HP: ") > hits; }, kChargeBack);
        Shell("xdotool mouseup 1");
        // The game sees the button up before the next press: a gun that a blast has blocked
        // takes nothing more until then.
        run.RunFor(kButtonUp);
        if (!held)
            return false;
    }
    return reached();
}

bool test::PlayLevelBoss(GameProcess& run)
{
    // Out through the arch, up the ramp and down onto the arena floor, in the open before
    // the keeper; after a death on the way (none is meant), again from the start.
    const auto toTheFloor = [&]
    { return Reached(HoldKeysUntilLandingOn(run, "w", 0.0f), run, "the arena floor up the ramp"); };
    if (!PlayOn(run, "levelboss", toTheFloor, [&] { return RewindToTheStart(run); }))
        return false;
    // Its own charges, sent back, until it falls, and the obelisk. The deadly ball of its
    // last phase rolls where the blasts push it, and a fight that takes long may see it roll
    // over the hero: after a death, time played back a little past the hero's return puts the
    // ball some way off again, a step aside (east, away from the lane) takes the hero out of
    // its way, and the fight goes on from there until the keeper falls in the time that runs
    // on.
    const auto toTheObelisk = [&]
    { return Reached(SendBackChargesUntil(run, 0), run, "the keeper's end") && TakeTheObelisk(run); };
    const auto stepAside = [&]
    {
        if (!RewindPastTheDeath(run, std::chrono::seconds(1)))
            return false;
        Shell("xdotool keydown d");
        const bool stepped = run.RunFor(kStepAside);
        Shell("xdotool keyup d");
        return stepped;
    };
    return PlayOn(run, "levelboss", toTheObelisk, stepAside);
}

bool test::TakeTheObelisk(GameProcess& run)
{
    // Down into the lane.
    if (!Reached(HoldKeysUntilLandingOn(run, "a", -6.0f), run, "the sunken lane"))
        return false;
    // North along its west wall with the left button held, until the gun's aim, level along
    // the lane, meets the obelisk on its dais and takes it; sent back up it ends the level.
    if (!test::FocusGame(run))
        return Reached(false, run, "the game's window");
    test::Shell("xdotool keydown w");
    test::Shell("xdotool mousedown 1");
    const bool held = run.WaitForLine(std::string(kHolding) + "Obelisk (TimeObelisk.xml)");
    test::Shell("xdotool keyup w");
    const bool done = held && run.WaitForLine(kBossDone);
    test::Shell("xdotool mouseup 1");
    return Reached(held, run, "the obelisk, from the lane") && Reached(done, run, "the obelisk sent back up");
}

namespace
{
class RouteLevelBoss : public test::DisplayRunTest
{
};
} // namespace

TEST_F(RouteLevelBoss, OutThroughTheArchTheKeepersChargesGoBackIntoItAndTheObeliskEndsTheLevel)
{
    // The window opens under the pointer, which then stays put.
    test::Shell("xdotool mousemove " + std::to_string(mWidth / 2) + " " + std::to_string(mHeight / 2));
    test::GameProcess run("route-levelboss", NOX_LEVEL_LAUNCHER, {"levelboss.xml"});
    ASSERT_TRUE(run.Start());
    ASSERT_TRUE(run.WaitForLog("GamePlayState::Init | Done Initing")) << run.StderrText();
    ASSERT_TRUE(test::FocusGame(run));

    ASSERT_TRUE(test::PlayLevelBoss(run));
    std::vector<std::string> points;
    for (int health = 9; health >= 0; --health)
        points.push_back("HP: " + std::to_string(health));
    EXPECT_EQ(points, test::KeeperHealthFalls(run)) << "the keeper lost its points one at a time";
    EXPECT_TRUE(run.LogContains(std::string(kHolding) + "Obelisk (TimeObelisk.xml)")) << run.LogText();
    EXPECT_TRUE(run.WaitFor([&] { return run.Settings().find("<LastCompletedLevel>levelboss.xml</LastCompletedLevel>") !=
                                         std::string::npos; }))
        << run.Settings();
    EXPECT_EQ(0, run.Stop()) << run.StderrText();
    EXPECT_EQ(std::string::npos, run.StderrText().find("[Error]")) << run.StderrText();
    const std::pair<std::string, size_t> most = test::MostRepeatedLine(run.LogText());
    EXPECT_LT(most.second, 100u) << "a line written every step: " << most.first;
}
