// What a player sees while the game starts and loads, and where a level that cannot be
// loaded leads, on a real X display (Xvfb in CI). From the start through the splash screen
// to the title menu, and from New game into level1, the screen is read every quarter of a
// second: no frame is plain white (the splash screen's background shows until its logos,
// and a loading screen carries its dots) but the run's very first loading screen, which
// has none yet and stands while the title menu's second dependency is found. The level
// launcher given a level it cannot load ends with a failure status and the error; the game
// whose Continue leads into a broken level goes back to the title menu with the error in
// its log and its progress as it was.
//
// Waits wake on what the game logs or draws and are bounded; the quarter-second looks only
// sample the screen and nothing depends on their timing.
#include "nox/Config.h"
#include "support/AssetTree.h"
#include "support/TestSupport.h"

#include "platform/Files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <filesystem>
#include <functional>
#include <iostream>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "DisplayRunTest.h"
#include "DisplaySupport.h"
#include "GameProcess.h"
#include "XRequests.h"

namespace
{
using Clock = std::chrono::steady_clock;

// The program that starts as the shipping build does, on the splash screen.
#if NOX_EDITOR
const char* const kSplashProgram = NOX_SPLASH_LAUNCHER;
#else
const char* const kSplashProgram = NOX_GAME_BINARY;
#endif

const char* const kStateInit = "GameState::Init | Initing Level";
const char* const kLevelReady = "GamePlayState::Init | Done Initing";
const char* const kClick = "PlayUISound | UIClick.xml";
const char* const kChangeState = "GameStateManager::ChangeState";

int Distance(const test::ScreenColor& a, const test::ScreenColor& b)
{
    return std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)});
}

// Every quarter of a second, when asked, reads the whole screen (the game's window fills
// it) and tells plain white frames from the others. A plain white frame seen while the run's
// first loading screen may stand (`firstLoading`, asked before and after the read) is that
// dot-less screen; the first other one is kept as "white-frame.ppm" in the run's folder for
// whoever reads the failure.
class FrameWatch
{
public:
    FrameWatch(std::string folder, int width, int height)
        : mFolder(std::move(folder)), mWidth(width), mHeight(height), mStart(Clock::now())
    {
    }

    // `firstLoading(true)` before the read and `firstLoading(false)` after it say whether
    // the first loading screen could have been on the screen in between.
    void Look(const std::function<bool(bool before)>& firstLoading)
    {
        const Clock::time_point now = Clock::now();
        if (mFrames + mUnread > 0 && now - mLast < std::chrono::milliseconds(250))
            return;
        mLast = now;
        const bool couldBeFirstBefore = firstLoading(true);
        const std::vector<test::ScreenColor> pixels = test::ReadScreen(0, 0, mWidth, mHeight);
        if (pixels.size() != static_cast<size_t>(mWidth) * static_cast<size_t>(mHeight))
        {
            ++mUnread;
            return;
        }
        ++mFrames;
        const auto white = [](const test::ScreenColor& c) { return c.r >= 250 && c.g >= 250 && c.b >= 250; };
        if (!std::all_of(pixels.begin(), pixels.end(), white))
            return;
        if (couldBeFirstBefore && firstLoading(false))
        {
            ++mFirstLoading;
            return;
        }
        const long at = static_cast<long>(std::chrono::duration_cast<std::chrono::milliseconds>(now - mStart).count());
        mWhite.push_back(std::to_string(at) + " ms");
        if (mWhite.size() == 1)
            Keep(pixels);
    }

    // Frames read, and those that could not be read.
    int Frames() const { return mFrames; }
    int Unread() const { return mUnread; }
    // When the plain white frames were seen, from the watch's start, the first loading
    // screen's aside.
    const std::vector<std::string>& White() const { return mWhite; }
    // Looks that fell on the first loading screen.
    int FirstLoading() const { return mFirstLoading; }

private:
    void Keep(const std::vector<test::ScreenColor>& pixels) const
    {
        std::ofstream out(mFolder + "/white-frame.ppm", std::ios::binary);
        out << "P6\n" << mWidth << " " << mHeight << "\n255\n";
        for (const test::ScreenColor& c : pixels)
            out.put(static_cast<char>(c.r)).put(static_cast<char>(c.g)).put(static_cast<char>(c.b));
    }

    std::string mFolder;
    int mWidth;
    int mHeight;
    Clock::time_point mStart;
    Clock::time_point mLast;
    int mFrames = 0;
    int mUnread = 0;
    int mFirstLoading = 0;
    std::vector<std::string> mWhite;
};

class LoadingRunTest : public test::DisplayRunTest
{
protected:
    // The screen pixel under the UI-space point (origin at the centre, y upwards).
    test::ScreenColor At(int x, int y) const
    {
        const std::vector<test::ScreenColor> pixel = test::ReadScreen(mWidth / 2 + x, mHeight / 2 - y, 1, 1);
        return pixel.empty() ? test::ScreenColor() : pixel[0];
    }

    // The title menu is drawn: the New game button (right half of its panel) stands out
    // from the background beside it; `look` runs at every check.
    bool TitleMenuShown(test::GameProcess& run, const std::function<void()>& look = nullptr)
    {
        return run.WaitFor(
            [&]
            {
                if (look)
                    look();
                return Distance(At(120, 30), At(-400, 30)) > 20;
            });
    }

    bool ContinueShown() const { return Distance(At(120, 110), At(-400, 110)) > 20; }

    // Puts the pointer on the menu button at the UI-space point, waits until the button is
    // lit (only then does it take a press), and presses it until its click sounds.
    bool Press(test::GameProcess& run, int x, int y, const std::function<void()>& look = nullptr)
    {
        test::Shell("xdotool mousemove " + std::to_string(mWidth / 2 + x) + " " + std::to_string(mHeight / 2 - y));
        const auto lit = [&]
        {
            if (look)
                look();
            return Distance(At(x, y), test::ScreenColor{96, 170, 230}) <= 12;
        };
        if (!run.WaitFor(lit))
            return false;
        const size_t clicks = run.Count(kClick);
        test::Shell("xdotool mousedown 1");
        const bool taken = run.WaitFor(
            [&]
            {
                if (look)
                    look();
                return run.Count(kClick) > clicks;
            });
        test::Shell("xdotool mouseup 1");
        return taken;
    }
};
} // namespace

// A first start played as a new player does: the logos unskipped, the title menu, New game
// and level1 fading in. From the game's window's first appearance to level1, no frame read
// is plain white but the first loading screen's: the title menu's, after its first
// dependency, which has no dots yet (every later one has).
TEST_F(LoadingRunTest, TheStartTheSplashScreenAndNewGameShowNoPlainWhiteFrame)
{
    test::GameProcess run("loading-frames", kSplashProgram);
    run.Clear();
    ASSERT_TRUE(run.Start());
    ASSERT_FALSE(run.WindowId().empty()) << run.StderrText();
    FrameWatch watch(run.Folder(), mWidth, mHeight);
    // The first loading screen is drawn after the splash screen asks for the title menu and
    // gone before the title menu is made: before the read the menu was not made yet, and
    // after it the change had been asked for.
    const auto firstLoading = [&](bool before)
    { return before ? run.Count(kStateInit) < 2 : run.Count(kChangeState) >= 1; };
    const auto look = [&] { watch.Look(firstLoading); };

    ASSERT_TRUE(run.WaitFor(
        [&]
        {
            look();
            return run.Count(kStateInit) >= 2;
        }))
        << run.LogText();
    ASSERT_TRUE(TitleMenuShown(run, look)) << run.LogText();
    const int beforeNewGame = watch.Frames();
    ASSERT_TRUE(Press(run, 120, 30, look)) << "New game: " << run.LogText();
    ASSERT_TRUE(run.WaitFor(
        [&]
        {
            look();
            return run.LogContains(kLevelReady);
        }))
        << run.LogText();
    // The level's fade from black.
    const int atLevel = watch.Frames();
    run.WaitFor(
        [&]
        {
            look();
            return watch.Frames() >= atLevel + 4;
        });

    // Frames that were never read would make the rest mean nothing.
    EXPECT_EQ(0, watch.Unread());
    EXPECT_GE(beforeNewGame, 8) << "the splash screen lasts seconds";
    EXPECT_GE(watch.Frames() - beforeNewGame, 4);
    std::cout << watch.FirstLoading() << " look(s) fell on the first, dot-less loading screen\n";
    EXPECT_TRUE(watch.White().empty()) << watch.White().size() << " plain white frames of " << watch.Frames()
                                       << ", the first at " << watch.White().front()
                                       << " (kept as white-frame.ppm in " << run.Folder() << ")";
    EXPECT_EQ(0, run.Stop());
}

// The level launcher given a level it cannot load names it and ends with exit status 1,
// the loader's error in its log; the level is never started. A folder or a named pipe in
// the level's place is said to be one, and the pipe, which no program writes, is never
// waited on.
TEST_F(LoadingRunTest, TheLevelLauncherEndsWithTheErrorForALevelItCannotLoad)
{
    test::AssetTree tree;
    ASSERT_TRUE(std::filesystem::create_directory(tree.Root() + "/assets/levels/Folder.xml"));
    ASSERT_EQ(0, mkfifo((tree.Root() + "/assets/levels/Pipe.xml").c_str(), 0600));
    struct Case
    {
        const char* level;
        const char* error;
    };
    const Case cases[] = {
        {"NoSuchLevel.xml", "LevelLoader::LoadXMLFile | Unable to load NoSuchLevel.xml: no such file"},
        {"Folder.xml", "LevelLoader::LoadXMLFile | Unable to load Folder.xml: it is a folder: assets/levels/Folder.xml"},
        {"Pipe.xml",
         "LevelLoader::LoadXMLFile | Unable to load Pipe.xml: it is not a regular file: assets/levels/Pipe.xml"},
        {"../objects/Hero.xml",
         "LevelLoader::LoadXMLFile | Unable to load ../objects/Hero.xml: refusing a level name outside the levels "
         "folder"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.level);
        test::GameProcess run("loading-launcher", NOX_LEVEL_LAUNCHER, {c.level});
        run.Clear();
        run.SetWorkingDirectory(tree.Root());
        ASSERT_TRUE(run.Start());
        ASSERT_TRUE(run.WaitForExit()) << run.LogText();
        EXPECT_EQ(1, run.ExitCode()) << run.LogText();
        EXPECT_TRUE(run.LogHas(c.error, false)) << run.LogText();
        EXPECT_TRUE(run.LogHas(std::string("GameStateManager::Update | ") + c.level +
                               " could not be loaded; the state is not started"))
            << run.LogText();
        EXPECT_FALSE(run.LogContains(kStateInit)) << run.LogText();
        EXPECT_NE(std::string::npos, run.StderrText().find(std::string(c.level) + " could not be loaded; the log "))
            << run.StderrText();
    }
}

// A Continue whose level file is broken: the game goes back to the title menu, which
// offers Continue again, the loader's error in the log; the level is never started and the
// progress in "Save.xml" stays as it was. Played on a tree of the assets with level2 cut short.
TEST_F(LoadingRunTest, AContinueIntoABrokenLevelGoesBackToTheTitleMenuAndKeepsTheProgress)
{
    test::GameProcess run("loading-broken-continue", NOX_MAIN_MENU_LAUNCHER);
    run.Clear();
    test::AssetTree tree;
    std::string level2;
    ASSERT_TRUE(plat::ReadFile(test::SourcePath("assets/levels/level2.xml"), level2));
    tree.Write("levels/level2.xml", level2.substr(0, level2.size() / 2));
    run.SetWorkingDirectory(tree.Root());
    run.StoreSettings("<LastCompletedLevel>level1.xml</LastCompletedLevel>\n");

    ASSERT_TRUE(run.Start());
    ASSERT_TRUE(TitleMenuShown(run)) << run.LogText();
    ASSERT_TRUE(run.WaitFor([&] { return ContinueShown(); })) << "level1's goal leads to level2";
    ASSERT_TRUE(Press(run, 120, 110)) << "Continue: " << run.LogText();

    ASSERT_TRUE(run.WaitForLogLine("MainMenuState::ReplaceFailedLevel | level2.xml could not be loaded; back to the "
                                   "title menu"))
        << run.LogText();
    EXPECT_TRUE(run.LogHas("LevelLoader::LoadXMLFile | Unable to load level2.xml: malformed XML", false))
        << run.LogText();
    ASSERT_TRUE(run.WaitForLog(kStateInit, 2)) << run.LogText();
    ASSERT_TRUE(TitleMenuShown(run)) << run.LogText();
    // The menu fades in from black: each button stands out from the sky once the fade has
    // gone far enough at its place.
    EXPECT_TRUE(run.WaitFor([&] { return ContinueShown(); }));
    EXPECT_FALSE(run.LogContains(kLevelReady)) << run.LogText();
    EXPECT_EQ(0, run.Stop());
    EXPECT_EQ("level1.xml", test::SettingsIn(run.SettingsPath())["LastCompletedLevel"]) << run.Settings();
}
