// The set pieces in the real game on an X display (Xvfb in CI), played with xdotool as a
// player plays them, in either build through the level launcher: on level0's terrace the
// blast breaks the box into pieces and the banner streams, the fireflies swarm to a crate
// the stream gun holds, and the gate fades in the rewind sign and turns the sky to dusk; in
// the keeper's arena, once the hero has run out through the arch, the keeper's own charges,
// sent back with the stream gun, take it to its last phase and its end, and the obelisk
// beyond its wall, sent back up from the sunken lane, completes the level.
//
// Every wait wakes on what the game logs or draws and is bounded by a generous deadline.
// Each moment is kept as a screenshot for a person to look at (NOX_SCREENSHOTS names a
// folder to keep them in).
#include "support/SystemLogLines.h"
#include "support/TestSupport.h"

#include "platform/WindowSystem.h"

#include <algorithm>
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "DisplayRunTest.h"
#include "DisplaySupport.h"
#include "GameProcess.h"
#include "LevelRoutes.h"
#include "XRequests.h"

namespace
{
const char* const kHolding = "TimeRewindStreamGunComponent::Update | Holding ";
const char* const kReleased = "TimeRewindStreamGunComponent::PostUpdate | Released ";

// The level launcher on one level, with a profile and temporary folder of its own.
class LevelRun : public test::GameProcess
{
public:
    LevelRun(const std::string& name, const std::string& level) : test::GameProcess(name, NOX_LEVEL_LAUNCHER, {level})
    {
        Clear();
    }
};

size_t PixelsLike(int x, int y, int width, int height, const std::function<bool(const test::ScreenColor&)>& match)
{
    const std::vector<test::ScreenColor> pixels = test::ReadScreen(x, y, width, height);
    return static_cast<size_t>(std::count_if(pixels.begin(), pixels.end(), match));
}

// The terrace's crates, a cold blue-green in the level's light.
bool IsCrateBlue(const test::ScreenColor& c)
{
    return c.r >= 60 && c.g >= 110 && c.b >= 110 && c.r + 20 < c.g;
}

bool IsWhite(const test::ScreenColor& c)
{
    return c.r >= 220 && c.g >= 220 && c.b >= 220;
}

// The held target's outline: pure red at rest in its past, pure yellow while it moves.
bool IsHeldOutline(const test::ScreenColor& c)
{
    return c.r >= 230 && c.b <= 40 && (c.g <= 40 || c.g >= 230);
}

// The banner's cloth, lit or in shade.
bool IsBannerRed(const test::ScreenColor& c)
{
    return c.r >= 90 && c.g <= 60 && c.b <= 60;
}

// The keeper's wall of light over the sky and the floor.
bool IsWallPink(const test::ScreenColor& c)
{
    return c.r >= 100 && c.r > c.g + 50 && c.b > c.g + 20;
}

class SetPiecesRunTest : public test::DisplayRunTest
{
protected:
    void SetUp() override
    {
        DisplayRunTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // The window opens under the pointer and so has the keyboard; in a level any later
        // motion turns the camera.
        test::Shell("xdotool mousemove " + std::to_string(mWidth / 2) + " " + std::to_string(mHeight / 2));
    }

    // Starts the level and waits until it runs and the window has the keyboard.
    void StartIn(LevelRun& run)
    {
        ASSERT_TRUE(run.Start());
        ASSERT_TRUE(run.WaitForLine("GamePlayState::Init | Done Initing")) << run.LogText() << run.StderrText();
        const std::string window = run.WindowId();
        ASSERT_FALSE(window.empty());
        ASSERT_TRUE(run.WaitFor([&] { return test::FocusedWindowId() == window; }));
    }

    // Turns the camera, and the stream gun's aim with it, by the pointer's motion: 0.0014
    // radians a pixel.
    static void Look(int right, int down)
    {
        test::Shell("xdotool mousemove_relative -- " + std::to_string(right) + " " + std::to_string(down));
    }
};
} // namespace

TEST_F(SetPiecesRunTest, Level0sTerraceBreaksStreamsSwarmsAndTurnsToDusk)
{
    LevelRun run("setpieces-level0", "level0.xml");
    StartIn(run);

    // The blast sinks onto the terrace's box: eight dissolving pieces, and the crates beside
    // it are driven off the edge.
    const int topX = mWidth * 62 / 100;
    const int topY = mHeight * 555 / 1000;
    const int topW = mWidth * 14 / 100;
    const int topH = mHeight * 35 / 1000;
    size_t crates = 0;
    ASSERT_TRUE(run.WaitFor([&] { return (crates = PixelsLike(topX, topY, topW, topH, IsCrateBlue)) > 100; }))
        << "the terrace's crates are in view: " << crates << " pixels";
    ASSERT_TRUE(run.WaitForLine("FractureComponent::Fracture | \"YardBox\" breaks into 8 pieces")) << run.LogText();
    size_t left = crates;
    EXPECT_TRUE(run.WaitFor([&] { return (left = PixelsLike(topX, topY, topW, topH, IsCrateBlue)) < crates / 4; }))
        << left << " pixels of the crates stay on the terrace, " << crates << " before";
    run.Screenshot("level0-blast");

    // The banner beside it streams in the wind: its cloth's pixels keep changing.
    const int bannerX = mWidth * 58 / 100;
    const int bannerY = mHeight * 46 / 100;
    const int bannerW = mWidth * 12 / 100;
    const int bannerH = mHeight * 12 / 100;
    const std::vector<test::ScreenColor> before = test::ReadScreen(bannerX, bannerY, bannerW, bannerH);
    ASSERT_GT(PixelsLike(bannerX, bannerY, bannerW, bannerH, IsBannerRed), 200u) << "the banner is in view";
    size_t changed = 0;
    EXPECT_TRUE(run.WaitFor(
        [&]
        {
            const std::vector<test::ScreenColor> now = test::ReadScreen(bannerX, bannerY, bannerW, bannerH);
            changed = 0;
            for (size_t i = 0; i < now.size() && i < before.size(); ++i)
                changed += IsBannerRed(now[i]) != IsBannerRed(before[i]);
            return changed > 40;
        }))
        << changed << " pixels of the banner changed";
    run.Screenshot("level0-banner");

    // The stream gun takes one of the crates that fell north of the hero's start (430 pixels
    // down and 150 to the right look at the first one); the fireflies go after it.
    const int boxX = mWidth / 2 - 150;
    const int boxY = mHeight / 2 - 150;
    const size_t whiteUp = PixelsLike(boxX, boxY, 300, 300, IsWhite);
    const size_t outlineUp = PixelsLike(0, 0, mWidth, mHeight, IsHeldOutline);
    Look(150, 430);
    ASSERT_TRUE(run.WaitFor([&] { return PixelsLike(boxX, boxY, 300, 300, IsWhite) > whiteUp + 100; }))
        << "no crate's past shows in white where the gun aims";
    test::Shell("xdotool mousedown 1");
    const bool held = run.WaitForLine(kHolding);
    const bool swarmed =
        held && run.WaitForLine("TimeRewindStreamGunComponent::LinkFlocks | 10 flocking objects seek ");
    const bool shown =
        held && run.WaitFor([&] { return PixelsLike(0, 0, mWidth, mHeight, IsHeldOutline) > outlineUp + 500; });
    run.Screenshot("level0-flock");
    test::Shell("xdotool mouseup 1");
    EXPECT_TRUE(held && run.WaitForLine(kReleased)) << run.LogText();
    EXPECT_TRUE(swarmed) << run.LogText();
    EXPECT_TRUE(shown);
    Look(-150, -430);

    // D runs the hero east through the gate: the rewind sign fades in at the top of the
    // screen and the sky turns towards dusk.
    const int signX = mWidth / 2 - 200;
    const int signY = mHeight / 2 - 320;
    const size_t signUp = PixelsLike(signX, signY, 400, 140, IsWhite);
    test::Shell("xdotool keydown d");
    const bool faded = run.WaitForLine("UITriggerComponent::OnTriggerRegionMessage | \"RewindSign\" fades in");
    test::Shell("xdotool keyup d");
    ASSERT_TRUE(faded) << run.LogText();
    EXPECT_TRUE(run.WaitForLine("SkyboxManipulatorComponent::OnTriggerRegionMessage | \"DuskSky\" turns skybox 0"));
    size_t sign = 0;
    EXPECT_TRUE(run.WaitFor([&] { return (sign = PixelsLike(signX, signY, 400, 140, IsWhite)) > signUp + 400; }))
        << "the sign's letters: " << sign << " white pixels, " << signUp << " before";
    run.Screenshot("level0-dusk");
    // The sign goes again after a few seconds; by then the sky has its dusk colour.
    EXPECT_TRUE(run.WaitFor([&] { return PixelsLike(signX, signY, 400, 140, IsWhite) < signUp + sign / 4; }));
    run.Screenshot("level0-dusk-after");

    EXPECT_EQ(0, run.Stop()) << run.StderrText();
}

TEST_F(SetPiecesRunTest, TheKeeperFallsToItsOwnChargesAndTheObeliskEndsItsArena)
{
    LevelRun run("setpieces-keeper", "levelboss.xml");
    test::TurnOnStepLines(run);
    StartIn(run);
    // Out of the yard through the arch, up the ramp and down onto the floor, as the level's
    // route goes: in the open the level aim meets the charges where they hang between the
    // keeper and the hero, and the wall of light across the arena's far end fills a band of
    // the screen just below the middle. Each charge is held until it has gone back into the
    // keeper and blown up there (or for as long as that takes), then the next.
    ASSERT_TRUE(test::OntoTheArenaFloor(run)) << run.LogText();
    const int wallY = mHeight * 47 / 100;
    size_t wall = 0;
    ASSERT_TRUE(run.WaitFor([&] { return (wall = PixelsLike(0, wallY, mWidth, 60, IsWallPink)) > mWidth * 10u; }))
        << "the wall of light stands across the arena: " << wall << " pixels";
    for (int health = 9; health >= 4; --health)
    {
        SCOPED_TRACE(health);
        ASSERT_TRUE(test::SendBackChargesUntil(run, health)) << run.LogText();
        if (health == 9)
            run.Screenshot("keeper-first-hit");
    }
    // Its last phase: the wall is lifted, the deadly ball drops.
    size_t left = wall;
    EXPECT_TRUE(run.WaitFor([&] { return (left = PixelsLike(0, wallY, mWidth, 60, IsWallPink)) < wall / 10; }))
        << left << " pixels of the wall, " << wall << " before";
    run.Screenshot("keeper-last-phase");

    for (int health = 3; health >= 0; --health)
    {
        SCOPED_TRACE(health);
        ASSERT_TRUE(test::SendBackChargesUntil(run, health)) << run.LogText();
    }
    // The keeper gone: down into the sunken lane, and north along its west wall until the
    // aim meets the obelisk on its dais, which ends the level.
    EXPECT_TRUE(test::TakeTheObelisk(run));
    run.Screenshot("keeper-obelisk");
    EXPECT_EQ(10u, test::KeeperHealthFalls(run).size()) << "the keeper lost its ten points";
    EXPECT_EQ(0u, run.LinesStarting("GameObjectManager::MakeInstance | Making instance of non-existing type: DeathText.xml"))
        << "the hero lived through the fight";
    EXPECT_EQ(0, run.Stop()) << run.StderrText();
}
