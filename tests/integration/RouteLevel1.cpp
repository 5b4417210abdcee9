// Level1 on a real display, played as a player first plays it: W runs the hero over both
// pads, so the gate sinks and rises again, and down into the pit before it; Q plays time
// back to the start; W and A run the hero along the west lane past the memory and down into
// the pit with the gate open; W leads through it to the goal.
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
    // Straight on: both pads, the shut gate, and the drop into the pit.
    if (!Reached(HoldKeyUntil(run, "w", kLands), run, "the drop into the pit"))
        return false;
    if (!Reached(run.LogContains("DoorComponent::Update | Gate is closed") &&
                     run.LogContains("UITriggerComponent::OnTriggerRegionMessage | \"RewindSign\" fades in"),
                 run, "the gate shut again under the rewind sign"))
        return false;
    // Q, all the way back to the start.
    if (!Reached(HoldKeyUntil(run, "q", "TimeRewindManager::UpdateRewinding | The oldest snapshot is reached"), run,
                 "the start, played back"))
        return false;
    // The west lane: past the memory, over the first pad only, down into the pit.
    if (!Reached(HoldKeyUntil(run, "w a", "ActivateComponent::OnTriggerRegionMessage | LaneMemory throws its switches"),
                 run, "the memory in the west lane"))
        return false;
    if (!Reached(HoldKeyUntil(run, "w a", kLands), run, "the pit, by the lane"))
        return false;
    return Reached(HoldKeyUntil(run, "w", kLevel1Done), run, "the goal through the open gate");
}

namespace
{
class RouteLevel1 : public test::DisplayRunTest
{
};
} // namespace

TEST_F(RouteLevel1, TheRewindAndTheWestLaneLeadThroughTheGateToTheGoal)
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
