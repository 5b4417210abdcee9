// Level1 on a real display, played as a player first plays it: W runs the hero over the first
// pad, which sinks the gate, past the memory, which speaks, over the second pad, which raises
// a second gate before the first, and down into the pit; Q plays time back to the start; W
// runs the hero over the first pad again, which sinks the gate anew, over the spent second
// pad and through the gates to the goal.
#include "nox/Config.h"

#include <gtest/gtest.h>

#include <string>

#include "LevelRoutes.h"

namespace
{
const char* const kLands = "HeroControlComponent::Land | 'Hero' lands at";
const char* const kLevel1Done = "GameplayState::OnLevelComplete | level1.xml completed, next level2.xml";

// A step of the way: false, with a failure naming it, when its line did not come.
bool Reached(bool reached, test::GameProcess& run, const char* step)
{
    if (!reached)
        ADD_FAILURE() << "level1: " << step << " was not reached\n" << run.LogText();
    return reached;
}
} // namespace

bool test::PlayLevel1(GameProcess& run)
{
    // Straight on: both pads, the memory between them, and the drop into the pit.
    if (!Reached(HoldKeyUntil(run, "w", kLands), run, "the drop into the pit"))
        return false;
    if (!Reached(run.LogContains("DoorComponent::Update | Gate is open") &&
                     run.LogContains("ActivateComponent::OnTriggerRegionMessage | WayMemory throws its switches") &&
                     run.LogContains("UITriggerComponent::OnTriggerRegionMessage | \"RewindSign\" fades in") &&
                     run.WaitForLog("DoorComponent::Update | ShutGate is open"),
                 run, "the gate sunk, the memory spoken, and the second gate risen under the rewind sign"))
        return false;
    // Q, all the way back to the start.
    if (!Reached(HoldKeyUntil(run, "q", "TimeRewindManager::UpdateRewinding | The oldest snapshot is reached"), run,
                 "the start, played back"))
        return false;
    // W: the first pad sinks the gate again, the spent second pad keeps still, the gates
    // are open.
    if (!Reached(HoldKeyUntil(run, "w", "DoorComponent::Update | Gate is open"), run, "the gate sunk anew"))
        return false;
    if (!Reached(HoldKeyUntil(run, "w", kLevel1Done), run, "the goal through the open gates"))
        return false;
    return Reached(run.Count("DoorComponent::Update | ShutGate is open") == 1, run, "the second gate risen once only");
}

namespace
{
class RouteLevel1 : public test::DisplayRunTest
{
};
} // namespace

TEST_F(RouteLevel1, TheRewindPastTheSpentPadLeadsThroughTheGatesToTheGoal)
{
    test::GameProcess run("route-level1", NOX_LEVEL_LAUNCHER, {"level1.xml"});
    ASSERT_TRUE(run.Start());
    ASSERT_TRUE(run.WaitForLog("GamePlayState::Init | Done Initing")) << run.StderrText();
    ASSERT_TRUE(test::FocusGame(run));

    ASSERT_TRUE(test::PlayLevel1(run));
    EXPECT_EQ(1u, run.Count("TimeRewindManager::Resume | Time resumes")) << run.LogText();
    EXPECT_TRUE(run.WaitFor([&] { return run.Settings().find("<LastCompletedLevel>level1.xml</LastCompletedLevel>") !=
                                         std::string::npos; }))
        << run.Settings();
    EXPECT_EQ(0, run.Stop()) << run.StderrText();
    EXPECT_EQ(std::string::npos, run.StderrText().find("[Error]")) << run.StderrText();
}
