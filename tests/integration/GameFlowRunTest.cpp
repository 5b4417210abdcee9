// The way through the game on a real X display (Xvfb in CI), as a player takes it: the
// splash screen, the title menu without "Continue" on a first start, every level of the
// chain by its route (LevelRoutes.h), the in-game menu, each goal that saves the progress
// and leads to the next level; started again, "Continue" into the next level, and the
// keeper's way back to the menu. And what the menus show over a level and after one.
//
// Every wait wakes up on what the game logs or draws and is bounded by a generous deadline
// in the game's own time, so a slow machine only makes a run slower.
#include "nox/Config.h"
#include "support/TestSupport.h"

#include "platform/WindowSystem.h"

#include <algorithm>
#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "DisplayRunTest.h"
#include "DisplaySupport.h"
#include "GameProcess.h"
#include "LevelRoutes.h"
#include "XRequests.h"

namespace
{
// The program that starts as the shipping build does, on the splash screen.
#if NOX_EDITOR
const char* const kSplashProgram = NOX_SPLASH_LAUNCHER;
#else
const char* const kSplashProgram = NOX_GAME_BINARY;
#endif

// One run of a game program with a profile and temporary folder of its own, kept from one
// run to the next of the same name.
using GameRun = test::GameProcess;

int Distance(const test::ScreenColor& a, const test::ScreenColor& b)
{
    return std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)});
}

int Brightness(const test::ScreenColor& c)
{
    return c.r + c.g + c.b;
}

class GameFlowRunTest : public test::DisplayRunTest
{
protected:
    // The screen pixel under the UI-space point (the window fills the display; UI space has
    // its origin at the centre and y upwards).
    test::ScreenColor At(int x, int y) const
    {
        const std::vector<test::ScreenColor> pixel = test::ReadScreen(mWidth / 2 + x, mHeight / 2 - y, 1, 1);
        return pixel.empty() ? test::ScreenColor() : pixel[0];
    }

    // Lit as a menu button is once it has had the pointer for a quarter of a second.
    static bool Lit(const test::ScreenColor& c) { return Distance(c, test::ScreenColor{96, 170, 230}) <= 12; }

    // A menu button (300 x 56) at the UI-space point shows fully lit.
    bool LitAt(int x, int y) const { return Lit(At(x, y)); }
    // A small square button (48 x 48) centred on the UI-space point has grown under the
    // pointer: just beyond its resting right edge the screen shows what it shows inside it,
    // and beyond its grown edge something else (where a wide button of the page before
    // may still show).
    bool GrownAt(int x, int y) const
    {
        const test::ScreenColor inside = At(x + 18, y);
        return Distance(At(x + 27, y), inside) <= 12 && Distance(At(x + 40, y), inside) > 40;
    }

    // Moves the pointer onto the UI-space point and waits until the button there has had the
    // pointer for long enough to take a press: it shows its hover (`hovered`, a menu button
    // fully lit when none is given), which it reaches only some steps after the one it entered in, which takes
    // no press. Its enter sound alone would not tell: a page that opens or closes lets the
    // button it finds under the pointer's old place play one as well, and on a slow machine
    // that may come only after the pointer was moved on. A button that had the pointer all
    // along (a level holds the pointer at the centre, where a button of its menu stands)
    // shows its hover without a new sound.
    bool PointAt(GameRun& run, int x, int y, const std::function<bool()>& hovered = nullptr)
    {
        test::Shell("xdotool mousemove " + std::to_string(mWidth / 2 + x) + " " + std::to_string(mHeight / 2 - y));
        if (run.WaitFor([&] { return hovered ? hovered() : LitAt(x, y); }))
            return true;
        ADD_FAILURE() << "the button at (" << x << ", " << y
                      << ") did not take the pointer: " << test::Describe(At(x, y));
        return false;
    }

    // The pixels of a UI-space rectangle (left, top, width, height) that are nearly white, as
    // menu text is, by their screen offsets.
    std::vector<int> WhitePixels(int left, int top, int width, int height) const
    {
        const std::vector<test::ScreenColor> pixels =
            test::ReadScreen(mWidth / 2 + left, mHeight / 2 - top, width, height);
        std::vector<int> white;
        for (size_t i = 0; i < pixels.size(); ++i)
            if (pixels[i].r > 190 && pixels[i].g > 190 && pixels[i].b > 190)
                white.push_back(static_cast<int>(i));
        return white;
    }

    // Presses the left button, waits until the button under the pointer has taken the press
    // (its click sound), then lets go.
    bool Click(GameRun& run)
    {
        const size_t clicks = run.Count("PlayUISound | UIClick.xml");
        test::Shell("xdotool mousedown 1");
        const bool taken = run.WaitFor([&] { return run.Count("PlayUISound | UIClick.xml") > clicks; });
        test::Shell("xdotool mouseup 1");
        return taken;
    }

    static bool Key(GameRun& run, const std::string& key) { return test::TapKey(run, key); }

    // The title menu is drawn: the New game button (right half of its panel) stands out
    // from the background beside it.
    bool TitleMenuShown(GameRun& run)
    {
        return run.WaitFor([&] { return Distance(At(120, 30), At(-400, 30)) > 20; });
    }

    bool ContinueShown() { return Distance(At(120, 110), At(-400, 110)) > 20; }

    // Points of the title menu away from its title and buttons.
    struct Point
    {
        int x;
        int y;
    };
    static constexpr Point kBackground[] = {{-450, 250}, {-450, 0}, {-450, -250}, {-300, 250}, {-300, 0}, {-300, -250},
                                            {300, 250},  {300, 0},  {300, -250},  {450, 250},  {450, 0},  {450, -250}};

    std::vector<test::ScreenColor> LookAtBackground() const
    {
        std::vector<test::ScreenColor> colours;
        for (const Point& point : kBackground)
            colours.push_back(At(point.x, point.y));
        return colours;
    }

    // The title menu's colours at those points once its fade-in is over: for a second of the
    // game's time, four looks a quarter of a second apart agree (software drawing may leave
    // a frame on the screen for a good part of a second; each look comes after a frame the
    // game has drawn since the last).
    std::vector<test::ScreenColor> Background(GameRun& run) const
    {
        std::vector<test::ScreenColor> now = LookAtBackground();
        int steady = 0;
        run.WaitFor(
            [&]
            {
                const std::vector<test::ScreenColor> before = now;
                run.RunFor(250);
                now = LookAtBackground();
                bool same = true;
                for (size_t i = 0; i < now.size(); ++i)
                    same = same && Distance(now[i], before[i]) <= 2;
                steady = same ? steady + 1 : 0;
                return steady >= 4;
            });
        return now;
    }
};
} // namespace

// The whole game as a player takes it on a first start: the splash screen, the title menu
// without Continue, New game, and every level of the chain played by the rewind it asks for
// (each level's route, shared with its own run), the keeper last. Each goal saves the
// progress before the next level loads. After each goal the game is ended (after level1
// from the in-game menu's Quit, after the others as a closed terminal ends it) and started
// again: the title menu offers Continue, which leads into the next level. The keeper's end
// leads back to the title menu, which has nothing more to continue with, then or started
// again.
TEST_F(GameFlowRunTest, TheWholeChainFromTheSplashScreenThroughTheKeeperBackToTheMenuContinuingAfterEachGoal)
{
    GameRun run("flow-through", kSplashProgram);
    test::TurnOnStepLines(run);
    ASSERT_TRUE(run.Start());
    ASSERT_TRUE(run.WaitForLog("SplashScreenState::SplashScreenState | Constructing SplashScreenState"))
        << run.StderrText();
    // The first logo fades in over the screen's clear colour.
    const test::ScreenColor empty = At(-400, 0);
    test::ScreenColor logo;
    EXPECT_TRUE(run.WaitFor(
        [&]
        {
            logo = At(0, 0);
            return Distance(logo, empty) > 60;
        }))
        << "no logo over " << test::Describe(empty) << ": " << test::Describe(logo);

    // Unskipped, the menu follows the logos.
    ASSERT_TRUE(TitleMenuShown(run)) << run.LogText();
    EXPECT_FALSE(ContinueShown()) << "nothing to continue on a first start";
    ASSERT_TRUE(PointAt(run, 120, 30)) << run.LogText();
    ASSERT_TRUE(Click(run)) << run.LogText();
    ASSERT_TRUE(run.WaitForLog("GamePlayState::Init | Done Initing")) << run.LogText();

    struct Level
    {
        const char* name;
        bool (*play)(test::GameProcess&);
        const char* next;
    };
    const Level chain[] = {{"level1.xml", &test::PlayLevel1, "level2.xml"},
                           {"level2.xml", &test::PlayLevel2, "level3.xml"},
                           {"level3.xml", &test::PlayLevel3, "levelboss.xml"},
                           {"levelboss.xml", &test::PlayLevelBoss, "MenuMain.xml"}};
    for (const Level& level : chain)
    {
        SCOPED_TRACE(level.name);
        ASSERT_TRUE(level.play(run));
        const std::string saved = std::string("<LastCompletedLevel>") + level.name + "</LastCompletedLevel>";
        EXPECT_NE(std::string::npos, run.Settings().find(saved)) << run.Settings();
        if (std::string(level.next) == "MenuMain.xml")
            break;
        // The next level follows by itself.
        ASSERT_TRUE(run.WaitForLog("GamePlayState::Init | Done Initing", 2)) << run.LogText();
        if (&level == &chain[0])
        {
            // Quit from the in-game menu. The level lets go of the pointer in the step after
            // the page shows, at the centre, where Options then lights: a move before that
            // would be undone as the pointer is let go.
            ASSERT_TRUE(Key(run, "Escape"));
            ASSERT_TRUE(run.WaitForLog("InGameMenuState::Init | Initing Level")) << run.LogText();
            ASSERT_TRUE(run.WaitFor([&] { return LitAt(120, -10); }))
                << "Options under the pointer let go at the centre: " << test::Describe(At(120, -10));
            ASSERT_TRUE(PointAt(run, 120, -170)) << run.LogText();
            ASSERT_TRUE(Click(run)) << run.LogText();
            ASSERT_TRUE(run.WaitFor([&] { return run.Exited(); })) << run.LogText();
        }
        EXPECT_EQ(0, run.Stop()) << run.StderrText();
        EXPECT_EQ(std::string::npos, run.StderrText().find("[Error]")) << run.StderrText();
        EXPECT_NE(std::string::npos, run.Settings().find(saved)) << "kept at the end: " << run.Settings();

        // Started again, Continue leads into the next level (its route ends at its own goal).
        ASSERT_TRUE(run.Start());
        ASSERT_TRUE(run.WaitForLog("GameState::Init | Initing Level")) << run.StderrText();
        ASSERT_TRUE(Key(run, "space"));
        ASSERT_TRUE(TitleMenuShown(run)) << run.LogText();
        ASSERT_TRUE(run.WaitFor([&] { return ContinueShown(); })) << "Continue after " << level.name;
        ASSERT_TRUE(PointAt(run, 120, 110)) << run.LogText();
        ASSERT_TRUE(Click(run)) << run.LogText();
        ASSERT_TRUE(run.WaitForLog("GamePlayState::Init | Done Initing")) << run.LogText();
    }

    // The keeper's end leads back to the title menu, with nothing further to continue: the
    // splash screen, the menu, the keeper's arena and the menu again.
    ASSERT_TRUE(run.WaitForLog("GameState::Init | Initing Level", 4)) << run.LogText();
    ASSERT_TRUE(TitleMenuShown(run)) << run.LogText();
    EXPECT_FALSE(ContinueShown()) << "the last level leads nowhere further";
    EXPECT_EQ(0, run.Stop()) << run.StderrText();
    EXPECT_EQ(std::string::npos, run.StderrText().find("[Error]")) << run.StderrText();

    // Started again: still nothing to continue. The menu is initialised before the screen
    // is read, which till then may show the last run's.
    ASSERT_TRUE(run.Start());
    ASSERT_TRUE(run.WaitForLog("GameState::Init | Initing Level")) << run.StderrText();
    ASSERT_TRUE(Key(run, "space"));
    ASSERT_TRUE(run.WaitForLog("GameState::Init | Initing Level", 2)) << run.LogText();
    ASSERT_TRUE(TitleMenuShown(run)) << run.LogText();
    EXPECT_FALSE(ContinueShown());
    EXPECT_EQ(0, run.Stop()) << run.StderrText();
    EXPECT_NE(std::string::npos, run.Settings().find("<LastCompletedLevel>levelboss.xml</LastCompletedLevel>"));
}

// A settings file naming a level outside the levels folder offers nothing to continue.
TEST_F(GameFlowRunTest, AContinueLevelOutsideTheLevelsFolderIsRefused)
{
    GameRun run("flow-hostile", NOX_MAIN_MENU_LAUNCHER);
    run.StoreSettings("<LastCompletedLevel>../../../../etc/passwd</LastCompletedLevel>\n");
    ASSERT_TRUE(run.Start());
    // The menu asks for the level before it is drawn; until this run draws, the screen can
    // still show the title menu of the run before.
    const std::string refused = "SaveManager::GetContinueLevel | LastCompletedLevel \"../../../../etc/passwd\" names "
                                "no level of the levels folder";
    ASSERT_TRUE(run.WaitForLog(refused)) << run.LogText();
    ASSERT_TRUE(TitleMenuShown(run)) << run.LogText();
    EXPECT_FALSE(ContinueShown());
    EXPECT_EQ(1u, run.Count(refused)) << run.LogText();
    EXPECT_EQ(0, run.Stop()) << run.StderrText();
}

// A page shows only itself over the level: after the options page's Fullscreen switch the
// in-game menu's buttons under it stay hidden. And the title menu reached from the level
// shows nothing of it.
TEST_F(GameFlowRunTest, PagesShowOnlyThemselvesOverTheLevelAndTheTitleMenuNothingOfIt)
{
    GameRun run("flow-pages", NOX_LEVEL_LAUNCHER);
    ASSERT_TRUE(run.Start());
    ASSERT_TRUE(run.WaitForLog("GamePlayState::Init | Done Initing")) << run.StderrText();
    ASSERT_TRUE(Key(run, "Escape"));
    ASSERT_TRUE(run.WaitForLog("InGameMenuState::Init | Initing Level")) << run.LogText();
    // The labels of the in-game menu's Main menu and Quit buttons, where the options page
    // has nothing of its own (between its rows, right of its labels, left of its values).
    struct Label
    {
        const char* name;
        int top;
        std::vector<int> white;
    };
    std::vector<Label> labels = {{"Main menu", -78, {}}, {"Quit", -158, {}}};
    ASSERT_TRUE(run.WaitFor(
        [&]
        {
            bool drawn = true;
            for (Label& label : labels)
            {
                label.white = WhitePixels(-125, label.top, 135, 20);
                drawn = drawn && label.white.size() > 20;
            }
            return drawn;
        }))
        << "the in-game menu's labels are not drawn: " << labels[0].white.size() << " and " << labels[1].white.size()
        << " white pixels; at the first " << test::Describe(At(-110, -85));

    ASSERT_TRUE(PointAt(run, 120, -10)) << run.LogText();
    ASSERT_TRUE(Click(run)) << run.LogText();
    ASSERT_TRUE(run.WaitForLog("InGameMenuState::Init | Initing Level", 2)) << run.LogText();
    const size_t targets = run.Count("Frame Buffer successfully created!");
    ASSERT_TRUE(PointAt(run, 60, 140, [&] { return GrownAt(60, 140); })) << run.LogText();
    ASSERT_TRUE(Click(run)) << run.LogText();
    ASSERT_TRUE(run.WaitFor([&] { return run.Count("Frame Buffer successfully created!") > targets; }))
        << "the window did not switch: " << run.LogText();
    // The page is drawn (its Back button) and nothing of the page below it.
    ASSERT_TRUE(run.WaitFor([&] { return Distance(At(120, -300), At(250, -300)) > 20; })) << run.LogText();
    for (const Label& label : labels)
    {
        const std::vector<int> now = WhitePixels(-125, label.top, 135, 20);
        std::vector<int> through;
        std::set_intersection(label.white.begin(), label.white.end(), now.begin(), now.end(),
                              std::back_inserter(through));
        EXPECT_TRUE(through.empty()) << "the in-game menu's " << label.name << " shows through the options page at "
                                     << through.size() << " of its " << label.white.size() << " pixels";
    }

    // Back to the in-game menu, then to the title menu.
    const size_t pages = run.Count("GameState::UnInit | UnIniting Level");
    ASSERT_TRUE(Key(run, "Escape"));
    ASSERT_TRUE(run.WaitForLog("GameState::UnInit | UnIniting Level", pages + 1)) << run.LogText();
    ASSERT_TRUE(PointAt(run, 120, -90)) << run.LogText();
    ASSERT_TRUE(Click(run)) << run.LogText();
    ASSERT_TRUE(TitleMenuShown(run)) << run.LogText();
    // Away from the title and the buttons the screen shows the menu's own still scene, as
    // the title menu started afresh in the same window (Shift+O) does.
    const std::vector<test::ScreenColor> shown = Background(run);
    const size_t inits = run.Count("GameState::Init | Initing Level");
    ASSERT_TRUE(Key(run, "shift+o"));
    ASSERT_TRUE(run.WaitForLog("GameState::Init | Initing Level", inits + 1)) << run.LogText();
    // The restarted menu fades in from black: the screen turns darker than the menu was. The
    // white loading screen before it can stand still for a good while on a slow machine and
    // must not be taken for the menu's scene.
    ASSERT_TRUE(run.WaitFor(
        [&]
        {
            const std::vector<test::ScreenColor> now = LookAtBackground();
            for (size_t i = 0; i < now.size(); ++i)
                if (Distance(now[i], shown[i]) > 8 && Brightness(now[i]) < Brightness(shown[i]))
                    return true;
            return false;
        }))
        << "the restarted menu does not fade in: " << test::Describe(LookAtBackground()[0]);
    // Once faded in, it shows what the menu reached from the level showed. Frames come slowly
    // on a loaded machine, so a still screen is no sign that the fade is over: the wait ends
    // when the two agree, and only the deadline tells that they never do.
    std::vector<test::ScreenColor> own;
    const bool agree = run.WaitFor(
        [&]
        {
            own = LookAtBackground();
            for (size_t i = 0; i < own.size(); ++i)
                if (Distance(shown[i], own[i]) > 12)
                    return false;
            return true;
        });
    for (size_t i = 0; i < own.size() && !agree; ++i)
        EXPECT_LE(Distance(shown[i], own[i]), 12)
            << "the level shows at (" << kBackground[i].x << ", " << kBackground[i].y
            << "): " << test::Describe(shown[i]) << " where " << test::Describe(own[i]) << " belongs";
    EXPECT_EQ(0, run.Stop()) << run.StderrText();
}
