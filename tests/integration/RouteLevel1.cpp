// Level1 on a real display, played as a player first plays it: W runs the hero over the first
// pad, which sinks the gate, past the memory, which speaks, over the red band and down into
// the pit, where the trap raises the spikes under the sign "hold Q" and the hero dies on
// them; once time stands still, Q plays it back to the start; W runs the hero over the first
// pad again, which sinks the gate anew, down into the pit over the spent trap and through the
// gate to the goal. And played as a player tries to get round the rewind: hopping all the
// way, the pit is never cleared.
#include "nox/Config.h"

#include <gtest/gtest.h>

#include <string>

#include "LevelRoutes.h"

namespace
{
const char* const kKilled = "KillOnTouchComponent::OnCollision | PitSpikes kills Hero";
const char* const kStands = "TimeRewindManager::StartRewind | Rewinding";
const char* const kLevel1Done = "GameplayState::OnLevelComplete | level1.xml completed, next level2.xml";
// The beds of spikes covering the pit's floor; each logs its rising.
const size_t kBeds = 20;

// A step of the way: false, with a failure naming it, when its line did not come.
bool Reached(bool reached, test::GameProcess& run, const char* step)
{
    return test::StepReached(run, reached, "level1", step);
}
} // namespace

bool test::PlayLevel1(GameProcess& run)
{
    // Straight on: the first pad, the memory, the red band and the drop onto the spikes.
    const size_t stood = run.Count(kStands);
    if (!Reached(HoldKeyUntil(run, "w", kKilled), run, "the death on the spikes"))
        return false;
    if (!Reached(run.LogContains("DoorComponent::Update | Gate is open") &&
                     run.LogContains("ActivateComponent::OnTriggerRegionMessage | WayMemory throws its switches") &&
                     run.LogContains("UITriggerComponent::OnTriggerRegionMessage | \"RewindSign\" fades in") &&
                     run.LogContains("DoorComponent::Update | PitSpikes is open") && run.WaitForLog(kStands, stood + 1),
                 run, "the gate sunk, the memory spoken, the spikes risen under the rewind sign and time stopped"))
        return false;
    // Q, all the way back to the start.
    if (!Reached(HoldKeyUntil(run, "q", "TimeRewindManager::UpdateRewinding | The oldest snapshot is reached"), run,
                 "the start, played back"))
        return false;
    // W: the first pad sinks the gate again, the spent trap keeps still, the way is open.
    // After a death on the way, back to the start and again.
    const auto toTheGoal = [&]
    {
        return Reached(HoldKeyUntil(run, "w", "DoorComponent::Update | Gate is open"), run, "the gate sunk anew") &&
               Reached(HoldKeyUntil(run, "w", kLevel1Done), run, "the goal over the pit's floor and through the gate");
    };
    if (!PlayOn(run, "level1", toTheGoal, [&] { return RewindToTheStart(run); }))
        return false;
    return Reached(run.Count("DoorComponent::Update | PitSpikes is open") == kBeds && run.Count(kKilled) == 1, run,
                   "the spikes risen once only");
}

namespace
{
class RouteLevel1 : public test::DisplayRunTest
{
};
} // namespace

TEST_F(RouteLevel1, TheRewindPastTheSpentTrapLeadsOverThePitToTheGoal)
{
    test::GameProcess run("route-level1", NOX_LEVEL_LAUNCHER, {"level1.xml"});
    ASSERT_TRUE(run.Start());
    ASSERT_TRUE(run.WaitForLog("GamePlayState::Init | Done Initing")) << run.StderrText();
    ASSERT_TRUE(test::FocusGame(run));

    ASSERT_TRUE(test::PlayLevel1(run));
    EXPECT_EQ(test::Deaths(run), run.Count(test::kTimeResumes)) << "time resumed after each death only\n"
                                                                  << run.LogText();
    EXPECT_TRUE(run.WaitFor(
        [&]
        { return run.Settings().find("<LastCompletedLevel>level1.xml</LastCompletedLevel>") != std::string::npos; }))
        << run.Settings();
    EXPECT_EQ(0, run.Stop()) << run.StderrText();
    EXPECT_EQ(std::string::npos, run.StderrText().find("[Error]")) << run.StderrText();
}

// W held all the way, with a hop every 0.7 s of the game's time, Space tapped or held through
// each hop's rise: the camera's sweep over the pit plays at the first pad, and the hops end
// in the pit, on the spikes, however the last one leaves the red band. Time stops there.
TEST_F(RouteLevel1, NoHopOrRunClearsThePit)
{
    const struct
    {
        const char* what;
        const char* folder;
        int held; // milliseconds of the game's time Space stays down; 0: a tap
    } hops[] = {{"tapped", "route-level1-hops", 0}, {"held through the rise", "route-level1-high-hops", 250}};
    for (const auto& hop : hops)
    {
        SCOPED_TRACE(hop.what);
        test::GameProcess run(hop.folder, NOX_LEVEL_LAUNCHER, {"level1.xml"});
        ASSERT_TRUE(run.Start());
        ASSERT_TRUE(run.WaitForLog("GamePlayState::Init | Done Initing")) << run.StderrText();
        ASSERT_TRUE(test::FocusGame(run));

        const size_t stood = run.Count(kStands);
        const test::GameProcess::Step end = run.StepAfter(test::GameProcess::kDeadline);
        test::Shell("xdotool keydown w");
        while (!run.LogContains(kKilled) && !run.LogContains(kLevel1Done) && !run.Passed(end))
        {
            bool running = true;
            if (hop.held)
            {
                test::Shell("xdotool keydown space");
                running = run.RunFor(hop.held);
                test::Shell("xdotool keyup space");
            }
            else
                test::Shell("xdotool key space");
            if (!running || !run.RunFor(700 - hop.held))
                break;
        }
        test::Shell("xdotool keyup w");
        EXPECT_TRUE(run.LogContains("BSplineComponent::StartCinematic | GateSweep's cinematic starts"))
            << run.LogText();
        EXPECT_TRUE(run.LogContains(kKilled)) << run.LogText();
        EXPECT_TRUE(run.WaitForLog(kStands, stood + 1)) << "time stands still\n" << run.LogText();
        EXPECT_FALSE(run.LogContains(kLevel1Done)) << run.LogText();
        EXPECT_EQ(0, run.Stop()) << run.StderrText();
        EXPECT_EQ(std::string::npos, run.StderrText().find("[Error]")) << run.StderrText();
    }
}
