// The in-game menu opened in the middle of a rewind, on a real X display (Xvfb in CI), as a
// player does it: Q held, the level played back red and swirling, Esc. Under the menu the
// level stands still, and its picture settles as standing time shows it: the swirl dies
// away and the colour goes, instead of the tint and the swirl of the last step played
// growing on with every frame drawn. And the menu opened over a dead hero takes the first
// click on its buttons.
//
// Every wait wakes up on what the game logs or draws and is bounded by a generous deadline.
#include "support/TestSupport.h"

#include "platform/WindowSystem.h"

#include <algorithm>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DisplayRunTest.h"
#include "DisplaySupport.h"
#include "GameProcess.h"
#include "LevelRoutes.h"
#include "XRequests.h"

namespace
{
using GameRun = test::GameProcess;

class PauseRunTest : public test::DisplayRunTest
{
protected:
    // The level's sky beside the menu, at four points clear of its title, buttons and the
    // heads-up clock (UI space: origin at the centre, y upwards).
    std::vector<test::ScreenColor> Sky() const
    {
        std::vector<test::ScreenColor> colours;
        for (const int x : {-450, 450})
            for (const int y : {250, -250})
            {
                const std::vector<test::ScreenColor> pixel = test::ReadScreen(mWidth / 2 + x, mHeight / 2 - y, 1, 1);
                colours.push_back(pixel.empty() ? test::ScreenColor() : pixel[0]);
            }
        return colours;
    }

    std::string DescribeSky() const
    {
        std::string text;
        for (const test::ScreenColor& c : Sky())
            text += test::Describe(c) + " ";
        return text;
    }

    // The level's violet sky runs bluer than red; played back it is tinted red.
    bool SkyRed() const
    {
        const std::vector<test::ScreenColor> sky = Sky();
        return std::all_of(sky.begin(), sky.end(), [](const test::ScreenColor& c) { return c.r > c.b + 5; });
    }

    // The menu button whose panel's right half stands at the UI-space point is lit, as it is
    // under the pointer.
    bool PanelLit(int x, int y) const
    {
        const std::vector<test::ScreenColor> pixel = test::ReadScreen(mWidth / 2 + x, mHeight / 2 - y, 1, 1);
        return !pixel.empty() && pixel[0].r < 150 && pixel[0].g >= 120 && pixel[0].b >= 160;
    }

    // Lit, but without colour, as rewound time standing still shows the level.
    bool SkyGrey() const
    {
        const std::vector<test::ScreenColor> sky = Sky();
        int brightest = 0;
        for (const test::ScreenColor& c : sky)
        {
            if (std::max({c.r, c.g, c.b}) - std::min({c.r, c.g, c.b}) > 8)
                return false;
            brightest = std::max(brightest, c.r + c.g + c.b);
        }
        return brightest > 60;
    }
};
} // namespace

TEST_F(PauseRunTest, EscWhileTheRewindPlaysBackHoldsTheLevelStillAndGreyUnderTheMenu)
{
    GameRun run("pause-rewind", NOX_LEVEL_LAUNCHER, {"level1.xml"});
    ASSERT_TRUE(run.Start());
    ASSERT_TRUE(run.WaitForLog("GamePlayState::Init | Done Initing")) << run.StderrText();
    ASSERT_TRUE(test::FocusGame(run));

    // Q held: the level plays back, red.
    test::Shell("xdotool keydown q");
    const bool rewinding = run.WaitForLog("TimeRewindManager::StartRewind | Rewinding");
    const bool red = rewinding && run.WaitFor([&] { return SkyRed(); });
    // Esc with Q still down; Q goes up once the menu is there.
    if (red)
        test::Shell("xdotool key Escape");
    const bool menu = red && run.WaitForLog("InGameMenuState::Init | Initing Level");
    test::Shell("xdotool keyup q");
    ASSERT_TRUE(rewinding) << run.LogText();
    ASSERT_TRUE(red) << "the level played back is not red: " << DescribeSky();
    ASSERT_TRUE(menu) << run.LogText();

    // Under the menu the level's picture turns grey.
    EXPECT_TRUE(run.WaitFor([&] { return SkyGrey(); })) << "the level under the menu: " << DescribeSky();

    // Closed, the rewind goes on where it stood.
    const size_t closed = run.Count("GameState::UnInit | UnIniting Level");
    ASSERT_TRUE(test::FocusGame(run));
    test::Shell("xdotool key Escape");
    ASSERT_TRUE(run.WaitForLog("GameState::UnInit | UnIniting Level", closed + 1)) << run.LogText();
    EXPECT_EQ(0u, run.Count("TimeRewindManager::Resume | Time resumes")) << run.LogText();
    EXPECT_EQ(0, run.Stop()) << run.StderrText();
    EXPECT_EQ(std::string::npos, run.StderrText().find("[Error]")) << run.StderrText();
}

// Level1: W into the spikes, and while the hero lies dead one click of the left button,
// which resumes time until the dead hero stops it again. Esc opens the menu; the pointer,
// let go at the centre, lights Options. One click on Restart level, pressed as the pointer
// gets there, restarts the level.
TEST_F(PauseRunTest, AClickWhileDeadThenEscAndOneClickOnRestartLevelRestarts)
{
    GameRun run("pause-dead-click", NOX_LEVEL_LAUNCHER, {"level1.xml"});
    ASSERT_TRUE(run.Start());
    ASSERT_TRUE(run.WaitForLog("GamePlayState::Init | Done Initing")) << run.StderrText();
    ASSERT_TRUE(test::FocusGame(run));

    const char* const stands = "TimeRewindManager::StartRewind | Rewinding";
    const size_t stood = run.Count(stands);
    ASSERT_TRUE(test::HoldKeyUntil(run, "w", "KillOnTouchComponent::OnCollision | PitSpikes kills Hero"))
        << run.LogText();
    ASSERT_TRUE(run.WaitForLog(stands, stood + 1)) << run.LogText();
    ASSERT_TRUE(test::FocusGame(run));
    test::Shell("xdotool click 1");
    ASSERT_TRUE(run.WaitForLog("TimeRewindManager::Resume | Time resumes")) << run.LogText();
    ASSERT_TRUE(run.WaitForLog(stands, stood + 2)) << "the dead hero stops time again\n" << run.LogText();

    ASSERT_TRUE(test::TapKey(run, "Escape"));
    ASSERT_TRUE(run.WaitForLog("InGameMenuState::Init | Initing Level")) << run.LogText();
    // Options stands at the centre, 10 pixels below it; Restart level 70 above it.
    ASSERT_TRUE(run.WaitFor([&] { return PanelLit(120, -10); })) << "Options under the pointer let go at the centre";
    const size_t clicks = run.Count("PlayUISound | UIClick.xml");
    test::Shell("xdotool mousemove " + std::to_string(mWidth / 2 + 120) + " " + std::to_string(mHeight / 2 - 70) +
                " click 1");
    ASSERT_TRUE(run.WaitForLog("GamePlayState::Init | Done Initing", 2)) << run.LogText();
    EXPECT_EQ(1u, run.Count("GameStateManager::Restart"));
    EXPECT_EQ(clicks + 1, run.Count("PlayUISound | UIClick.xml")) << "one click, heard once";
    EXPECT_EQ(0, run.Stop()) << run.StderrText();
    EXPECT_EQ(std::string::npos, run.StderrText().find("[Error]")) << run.StderrText();
}
