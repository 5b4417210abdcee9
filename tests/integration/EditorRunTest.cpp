// The level editor of the editor-enabled game on a real X display (Xvfb in CI), as a level
// designer meets it on level0: the level plays without bars; backtick freezes it under the
// bars in the Pause colour; a click boxes an object in white, Shift adds another and the
// empty sky clears them; the wheel, an arrow key, a middle-button drag and "o" move the
// view; F1 asks before Stop (Return keeps Pause, OK restarts the level under the Stop
// colour); backtick in Stop asks to save first, and No returns to the game without bars.
//
// The run is interactive, so the questions are real boxes: the test answers them as a
// person does, giving each box the keyboard as a window manager would. Every wait wakes up
// on what the game logs or draws and is bounded by a generous deadline.
#include "nox/Config.h"
#include "support/TestSupport.h"

#include "platform/WindowSystem.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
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

#include "DisplaySupport.h"
#include "GameProcess.h"
#include "XRequests.h"

namespace
{
// One run of the game program with a profile and temporary folder of its own, emptied
// first, allowed to show its boxes.
class EditorRun : public test::GameProcess
{
public:
    explicit EditorRun(const std::string& name) : test::GameProcess(name)
    {
        Clear();
        AllowBoxes();
    }
};

bool Near(const test::ScreenColor& c, int r, int g, int b)
{
    return std::abs(c.r - r) <= 12 && std::abs(c.g - g) <= 12 && std::abs(c.b - b) <= 12;
}

// The editor's selection boxes and debug shapes are drawn in pure white.
bool IsWhite(const test::ScreenColor& c)
{
    return c.r >= 245 && c.g >= 245 && c.b >= 245;
}

// White pixels of a part of the screen: how many, and their centre.
struct WhiteSpot
{
    size_t count = 0;
    double x = 0.0;
    double y = 0.0;
};

class EditorRunTest : public ::testing::Test
{
protected:
    enum class Bars
    {
        None,
        Pause,
        Stop,
        Play
    };

    void SetUp() override
    {
        if (const char* reason = test::WhyNoDisplay())
            GTEST_SKIP() << reason;
        if (test::Shell("command -v xdotool").empty())
            GTEST_SKIP() << "xdotool is not installed";
        ASSERT_TRUE(plat::GetDesktopSize(mWidth, mHeight));
        // The editor camera's focal length in pixels: a 75 degree view over the window's
        // height, which is the display's.
        mFocal = mHeight * 0.5 / std::tan(37.5 * 3.14159265358979 / 180.0);
    }

    // Where a point of level0 stands on the screen while the editor camera has its first
    // place, 150 units in front of the origin looking down -Z.
    int ScreenX(double x, double z) const { return static_cast<int>(std::lround(mWidth / 2 + x * mFocal / (150 - z))); }
    int ScreenY(double y, double z) const
    {
        return static_cast<int>(std::lround(mHeight / 2 - y * mFocal / (150 - z)));
    }

    // The bars whose colour the File bar's title shows at the top left corner.
    Bars ShownBars() const
    {
        const std::vector<test::ScreenColor> title = test::ReadScreen(60, 2, 70, 10);
        const auto share = [&](int r, int g, int b)
        {
            size_t n = 0;
            for (const test::ScreenColor& c : title)
                n += Near(c, r, g, b) ? 1 : 0;
            return n * 2 > title.size();
        };
        if (share(255, 165, 0))
            return Bars::Pause;
        if (share(49, 79, 79))
            return Bars::Stop;
        if (share(128, 128, 128))
            return Bars::Play;
        return Bars::None;
    }

    // The white pixels of the scene in the rectangle (x, y, width, height), without the
    // crosshair at the centre of the screen.
    WhiteSpot White(int x, int y, int width, int height) const
    {
        WhiteSpot spot;
        const std::vector<test::ScreenColor> pixels = test::ReadScreen(x, y, width, height);
        for (size_t i = 0; i < pixels.size(); ++i)
        {
            const int px = x + static_cast<int>(i) % width;
            const int py = y + static_cast<int>(i) / width;
            if (!IsWhite(pixels[i]) || (std::abs(px - mWidth / 2) <= 8 && std::abs(py - mHeight / 2) <= 8))
                continue;
            ++spot.count;
            spot.x += px;
            spot.y += py;
        }
        if (spot.count > 0)
        {
            spot.x /= static_cast<double>(spot.count);
            spot.y /= static_cast<double>(spot.count);
        }
        return spot;
    }

    // The scene between the bars: below the top row and the File bar's column, above the
    // KeyFrame bar's corner.
    WhiteSpot SceneWhite() const { return White(200, 120, mWidth - 210, mHeight - 250); }

    // The white pixels around a point of the scene.
    WhiteSpot WhiteAround(int x, int y) const { return White(x - 40, y - 90, 80, 180); }

    // Gives the game window the keyboard and waits until it has it.
    bool FocusGame(EditorRun& run)
    {
        test::ShownWindow game;
        if (!run.WaitFor([&] { return test::FindShownWindow("Glimmer Wake", game); }))
            return false;
        const std::string id = std::to_string(game.id) + "\n";
        return run.WaitFor(
            [&]
            {
                if (test::Shell("xdotool getwindowfocus") == id)
                    return true;
                test::FocusWindow(game.id);
                return false;
            });
    }

    // The buttons of a box, left to right: the centres of the runs of the box's row through
    // them that differ from its background.
    std::vector<std::pair<int, int>> BoxButtons(const test::ShownWindow& box, size_t expected) const
    {
        const std::vector<test::ScreenColor> pixels = test::ReadScreen(box.x, box.y, box.width, box.height);
        if (pixels.empty())
            return {};
        const test::ScreenColor background = pixels[0];
        const auto differs = [&](const test::ScreenColor& c)
        { return std::abs(c.r - background.r) + std::abs(c.g - background.g) + std::abs(c.b - background.b) > 30; };
        // From the bottom up, the first row that crosses every button.
        for (int row = box.height - 1; row >= box.height / 3; --row)
        {
            std::vector<std::pair<int, int>> buttons;
            int start = -1;
            for (int column = 0; column <= box.width; ++column)
            {
                const bool inside =
                    column < box.width && differs(pixels[static_cast<size_t>(row * box.width + column)]);
                if (inside && start < 0)
                    start = column;
                if (!inside && start >= 0)
                {
                    if (column - start >= 30)
                        buttons.emplace_back(box.x + (start + column) / 2, box.y + row);
                    start = -1;
                }
            }
            if (buttons.size() == expected)
                return buttons;
        }
        return {};
    }

    // Waits for the box of that title and gives it the keyboard.
    bool WaitForBox(EditorRun& run, const std::string& title, test::ShownWindow& box)
    {
        if (!run.WaitFor([&] { return test::FindShownWindow(title, box); }))
            return false;
        return test::FocusWindow(box.id);
    }

    bool BoxGone(EditorRun& run, const std::string& title)
    {
        test::ShownWindow box;
        return run.WaitFor([&] { return !test::FindShownWindow(title, box); });
    }

    // Moves the view with `act` until the white spot of the selection has moved.
    bool ViewMoves(EditorRun& run, const std::function<void()>& act)
    {
        const WhiteSpot before = SceneWhite();
        act();
        return run.WaitFor(
            [&]
            {
                const WhiteSpot now = SceneWhite();
                return now.count > 0 && (std::abs(now.x - before.x) > 5.0 || std::abs(now.y - before.y) > 5.0);
            });
    }

    int mWidth = 0;
    int mHeight = 0;
    double mFocal = 0.0;
};
} // namespace

TEST_F(EditorRunTest, ADesignerFreezesLevel0PicksObjectsFliesTheViewAndChangesModes)
{
#if !NOX_EDITOR
    GTEST_SKIP() << "the shipping build has no level editor";
#else
    EditorRun run("editor");
    ASSERT_TRUE(run.Start());
    ASSERT_TRUE(run.WaitFor([&] { return run.Count("GamePlayState::Init | Done Initing") > 0; })) << run.LogText();
    // The level is drawn once the loading screen's white has gone.
    ASSERT_TRUE(run.WaitFor([&] { return SceneWhite().count < 1000; })) << "the loading screen stays";
    ASSERT_TRUE(FocusGame(run));
    EXPECT_EQ(Bars::None, ShownBars());

    // Backtick: the bars come in the Pause colour over the frozen level.
    test::Shell("xdotool key grave");
    ASSERT_TRUE(run.WaitFor([&] { return ShownBars() == Bars::Pause; })) << run.LogText();
    const size_t unselected = SceneWhite().count;

    // The hero stands at x 30 on the level's floor, the goal's orb at x 104.
    const int heroX = ScreenX(30, 0);
    const int heroY = ScreenY(5, 0);
    const int goalX = ScreenX(104, 0);
    const int goalY = ScreenY(1.5, 0);
    const size_t heroBefore = WhiteAround(heroX, heroY).count;
    const size_t goalBefore = WhiteAround(goalX, goalY).count;
    const auto heroBoxed = [&] { return WhiteAround(heroX, heroY).count > heroBefore + 40; };
    const auto goalBoxed = [&] { return WhiteAround(goalX, goalY).count > goalBefore + 40; };
    test::Shell("xdotool mousemove " + std::to_string(heroX) + " " + std::to_string(heroY) + " click 1");
    EXPECT_TRUE(run.WaitFor(heroBoxed)) << "a click boxes the hero";
    EXPECT_FALSE(goalBoxed());
    // Shift stays down until the click has been taken: its release can reach the game in the
    // same step as the click, and the game reads the modifier as the step ends.
    test::Shell("xdotool keydown shift mousemove " + std::to_string(goalX) + " " + std::to_string(goalY) + " click 1");
    EXPECT_TRUE(run.WaitFor(goalBoxed)) << "Shift adds the goal";
    test::Shell("xdotool keyup shift");
    EXPECT_TRUE(heroBoxed()) << "and keeps the hero";
    // The sky left of the level holds nothing.
    test::Shell("xdotool mousemove " + std::to_string(ScreenX(-80, 0)) + " " + std::to_string(ScreenY(70, 0)) +
                " click 1");
    EXPECT_TRUE(run.WaitFor([&] { return !heroBoxed() && !goalBoxed(); }))
        << "a click on empty space clears the selection";
    EXPECT_LE(SceneWhite().count, unselected + 20);

    // The view moves; the boxed hero shows where it goes.
    test::Shell("xdotool mousemove " + std::to_string(heroX) + " " + std::to_string(heroY) + " click 1");
    ASSERT_TRUE(run.WaitFor(heroBoxed));
    const std::string sceneMiddle = std::to_string(mWidth / 2 - 100) + " " + std::to_string(mHeight / 2 + 150);
    EXPECT_TRUE(ViewMoves(run, [&] { test::Shell("xdotool mousemove " + sceneMiddle + " click 4"); })) << "the wheel";
    // An arrow key flies the view for as long as it is held: a tap that reaches the game
    // within one step moves it by one step's flight, too little to be seen.
    EXPECT_TRUE(ViewMoves(run,
                          [&]
                          {
                              const WhiteSpot before = SceneWhite();
                              test::Shell("xdotool keydown Left");
                              run.WaitFor(
                                  [&]
                                  {
                                      const WhiteSpot now = SceneWhite();
                                      return now.count > 0 && std::abs(now.x - before.x) > 5.0;
                                  });
                              test::Shell("xdotool keyup Left");
                          }))
        << "an arrow key";
    EXPECT_TRUE(ViewMoves(run,
                          [&]
                          {
                              test::Shell("xdotool mousedown 2");
                              // The drag turns the view once the editor holds the pointer.
                              const WhiteSpot before = SceneWhite();
                              run.WaitFor(
                                  [&]
                                  {
                                      test::Shell("xdotool mousemove_relative -- 30 0");
                                      return std::abs(SceneWhite().x - before.x) > 5.0;
                                  });
                              test::Shell("xdotool mouseup 2");
                          }))
        << "a middle-button drag";
    EXPECT_TRUE(ViewMoves(run, [&] { test::Shell("xdotool key o"); })) << "\"o\" looks from the front";
    EXPECT_EQ(Bars::Pause, ShownBars());

    // F1 asks; Return answers the default, Cancel, and Pause stays.
    test::ShownWindow box;
    test::Shell("xdotool key F1");
    ASSERT_TRUE(WaitForBox(run, "Changing to Stop Mode", box)) << test::Shell("xwininfo -root -children");
    test::Shell("xdotool key Return");
    ASSERT_TRUE(BoxGone(run, "Changing to Stop Mode"));
    ASSERT_TRUE(FocusGame(run));
    EXPECT_EQ(Bars::Pause, ShownBars());
    EXPECT_EQ(0u, run.Count("GameStateManager::Restart"));

    // Asked again, OK: the level starts again from its file under the Stop colour.
    test::Shell("xdotool key F1");
    ASSERT_TRUE(WaitForBox(run, "Changing to Stop Mode", box)) << test::Shell("xwininfo -root -children");
    // The box is read once it has been drawn.
    std::vector<std::pair<int, int>> buttons;
    ASSERT_TRUE(run.WaitFor([&] { return (buttons = BoxButtons(box, 2)).size() == 2; })) << "OK and Cancel";
    test::Shell("xdotool mousemove " + std::to_string(buttons[0].first) + " " + std::to_string(buttons[0].second) +
                " click 1");
    ASSERT_TRUE(BoxGone(run, "Changing to Stop Mode"));
    ASSERT_TRUE(FocusGame(run));
    EXPECT_TRUE(run.WaitFor([&] { return run.Count("GameStateManager::Restart") == 1; })) << run.LogText();
    EXPECT_TRUE(run.WaitFor([&] { return ShownBars() == Bars::Stop; }));
    EXPECT_EQ(2u, run.Count("GameState::Init | Initing Level"));

    // Backtick in Stop asks to save first; No returns to the game without bars.
    test::Shell("xdotool key grave");
    ASSERT_TRUE(WaitForBox(run, "Changing Editor Mode", box)) << test::Shell("xwininfo -root -children");
    ASSERT_TRUE(run.WaitFor([&] { return (buttons = BoxButtons(box, 3)).size() == 3; })) << "Yes, No and Cancel";
    test::Shell("xdotool mousemove " + std::to_string(buttons[1].first) + " " + std::to_string(buttons[1].second) +
                " click 1");
    ASSERT_TRUE(BoxGone(run, "Changing Editor Mode"));
    ASSERT_TRUE(FocusGame(run));
    EXPECT_TRUE(run.WaitFor([&] { return ShownBars() == Bars::None; }));
    EXPECT_EQ(1u, run.Count("GameStateManager::Restart")) << "No saves nothing and restarts nothing";

    EXPECT_EQ(0, run.Stop()) << run.StderrText();
    EXPECT_EQ(1u, run.Count("Main | Main loop ended at level clock ")) << run.LogText();
#endif
}
