// A route's stretch on which the hero dies is played again after a rewind, as a player plays
// it, and still fails where every try dies: how often it is tried may change with the
// machine's speed, never the verdict.
#include "nox/Config.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>

#include "LevelRoutes.h"

namespace
{
const char* const kLevel1Done = "GameplayState::OnLevelComplete | level1.xml completed, next level2.xml";

class RouteRetryRunTest : public test::DisplayRunTest
{
protected:
    static void StartIn(test::GameProcess& run)
    {
        ASSERT_TRUE(run.Start());
        ASSERT_TRUE(run.WaitForLog("GamePlayState::Init | Done Initing")) << run.StderrText();
        ASSERT_TRUE(test::FocusGame(run));
    }
};

// The run the stretch that always dies plays: gtest's check for the failure it adds takes
// no local variables.
test::GameProcess* sDoomed = nullptr;
} // namespace

// W alone towards level1's goal: the first try dies on the pit's spikes; the rewind to the
// start and a second try over the spent trap reach the goal.
TEST_F(RouteRetryRunTest, AStretchTheHeroDiesOnIsPlayedAgainAfterTheRewind)
{
    test::GameProcess run("route-retry", NOX_LEVEL_LAUNCHER, {"level1.xml"});
    StartIn(run);
    int tries = 0;
    const auto toTheGoal = [&]
    {
        ++tries;
        return test::StepReached(run, test::HoldKeyUntil(run, "w", kLevel1Done), "level1", "the goal");
    };
    EXPECT_TRUE(test::PlayOn(run, "level1", toTheGoal, [&] { return test::RewindToTheStart(run); }));
    EXPECT_EQ(2, tries);
    EXPECT_EQ(1u, test::Deaths(run)) << run.LogText();
    EXPECT_EQ(1u, run.Count(test::kHeroBack)) << "the rewind brought the hero back\n" << run.LogText();
    EXPECT_EQ(1u, run.Count(test::kTimeResumes)) << run.LogText();
    EXPECT_FALSE(run.WaitsEnded()) << "a death ends no wait after the stretch";
    EXPECT_EQ(0, run.Stop()) << run.StderrText();
}

// In level0 W runs the hero from the start over the yard's north edge; played back to just
// past the hero's return, it runs off again, every time.
TEST_F(RouteRetryRunTest, AStretchTheHeroDiesOnAtEveryTryFails)
{
    test::GameProcess run("route-retry-doomed", NOX_LEVEL_LAUNCHER, {"level0.xml"});
    StartIn(run);
    sDoomed = &run;
    EXPECT_NONFATAL_FAILURE(test::PlayOn(
                                *sDoomed, "level0",
                                [] {
                                    return test::StepReached(*sDoomed, test::HoldKeyUntil(*sDoomed, "w", "never logged"),
                                                             "level0", "the far side of the north edge");
                                },
                                [] { return test::RewindPastTheDeath(*sDoomed, std::chrono::milliseconds(500)); }),
                            "level0: the hero died on each of");
    sDoomed = nullptr;
    EXPECT_EQ(static_cast<size_t>(test::kTries), test::Deaths(run)) << run.LogText();
    EXPECT_EQ(static_cast<size_t>(test::kTries - 1), run.Count(test::kHeroBack)) << run.LogText();
    EXPECT_EQ(0, run.Stop()) << run.StderrText();
}

// In the keeper's arena a run west into the sunken lane takes the hero out of the line of the
// keeper's charges, which then hang east of its aim: the press that takes nothing is let go,
// the hero brought back into its place in the line before the keeper, and the next press
// takes a charge into it.
TEST_F(RouteRetryRunTest, AHeroOutOfTheKeepersLineIsBroughtBackIntoItAndTakesItsCharges)
{
    test::GameProcess run("route-retry-keeper", NOX_LEVEL_LAUNCHER, {"levelboss.xml"});
    test::TurnOnStepLines(run);
    StartIn(run);
    ASSERT_TRUE(test::OntoTheArenaFloor(run));
    const std::optional<test::LoggedPlace> fighting = test::WhereTheHeroStands(run);
    ASSERT_TRUE(fighting) << run.LogText();
    // A while in its place, which the rewind keeps; then west until it has come down into the
    // lane, whose west wall stops it however late the key's release reaches the game.
    ASSERT_TRUE(run.RunFor(5000));
    ASSERT_TRUE(test::HoldKeysUntilLandingOn(run, "a", -6.0f)) << run.LogText();
    const std::optional<test::LoggedPlace> aside = test::WhereTheHeroStands(run);
    ASSERT_TRUE(aside) << run.LogText();
    ASSERT_LT(aside->x, fighting->x - 8.0f) << "out of the charges' line";

    EXPECT_TRUE(test::SendBackChargesUntil(run, 9));
    const std::optional<test::LoggedPlace> back = test::WhereTheHeroStands(run);
    ASSERT_TRUE(back) << run.LogText();
    EXPECT_NEAR(fighting->x, back->x, 4.0f) << "back in the line";
    EXPECT_EQ(0u, test::Deaths(run)) << run.LogText();
    EXPECT_EQ(0, run.Stop()) << run.StderrText();
}
