// The set pieces in the real game on an X display (Xvfb in CI), played with xdotool as a
// player plays them, in either build through the level launcher: on level0's terrace the
// blast breaks the box into pieces and the banner streams, the fireflies swarm to a crate
// the stream gun holds, and the gate fades in the rewind sign and turns the sky to dusk; in
// the keeper's arena the keeper's own charges, sent back with the stream gun, take it to its
// last phase and its end, and the obelisk beyond its wall, sent back up, completes the
// level.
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

#include "DisplaySupport.h"
#include "XRequests.h"

namespace
{
using Clock = std::chrono::steady_clock;

// Long enough for the sanitizer build on a loaded machine.
constexpr std::chrono::seconds kDeadline(150);

const char* const kHolding = "TimeRewindStreamGunComponent::Update | Holding ";
const char* const kReleased = "TimeRewindStreamGunComponent::PostUpdate | Released ";

// The level launcher on one level, with a profile and temporary folder of its own.
class LevelRun
{
public:
    LevelRun(const std::string& name, const std::string& level)
        : mFolder(test::ScratchFolder() + "/" + name), mLevel(level)
    {
        std::filesystem::remove_all(mFolder);
        std::filesystem::create_directories(mFolder);
    }

    ~LevelRun()
    {
        if (mPid > 0 && !Exited())
        {
            kill(mPid, SIGKILL);
            waitpid(mPid, &mStatus, 0);
        }
    }

    bool Start()
    {
        mPid = fork();
        if (mPid == 0)
        {
            setenv("USERPROFILE", mFolder.c_str(), 1);
            setenv("TMPDIR", mFolder.c_str(), 1);
            setenv("NOX_NONINTERACTIVE", "1", 1);
            const int err = open((mFolder + "/stderr.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            const int out = open("/dev/null", O_WRONLY);
            dup2(out, 1);
            dup2(err, 2);
            execl(NOX_LEVEL_LAUNCHER, NOX_LEVEL_LAUNCHER, mLevel.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
        return mPid > 0;
    }

    std::string LogText() const
    {
        for (const auto& entry : std::filesystem::directory_iterator(mFolder))
            if (entry.path().filename().string().compare(0, 7, "NOXLog_") == 0)
                return test::ReadText(entry.path().string());
        return std::string();
    }

    // Lines of the log that start with `prefix`.
    size_t Lines(const std::string& prefix) const
    {
        return test::LinesStartingWith(test::Lines(LogText()), prefix).size();
    }

    // Waits until `done` holds, the game ended or the deadline passed.
    bool WaitFor(const std::function<bool()>& done)
    {
        const Clock::time_point end = Clock::now() + kDeadline;
        while (!done())
        {
            if (Exited() || Clock::now() >= end)
                return done();
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return true;
    }

    bool WaitForLine(const std::string& prefix, size_t count = 1)
    {
        return WaitFor([&] { return Lines(prefix) >= count; });
    }

    bool Exited()
    {
        if (!mExited && mPid > 0 && waitpid(mPid, &mStatus, WNOHANG) == mPid)
            mExited = true;
        return mExited;
    }

    // Ends the game as a closed terminal would; true when it ended cleanly.
    bool Stop()
    {
        if (!Exited())
            kill(mPid, SIGTERM);
        WaitFor([&] { return Exited(); });
        return Exited() && WIFEXITED(mStatus) && WEXITSTATUS(mStatus) == 0;
    }

    // Keeps what the screen shows as <name>.png (when ImageMagick is there to write it) in
    // the folder NOX_SCREENSHOTS names, or else in the run's folder, which goes with the
    // scratch folder when every test passed.
    void Screenshot(const std::string& name) const
    {
        const char* kept = std::getenv("NOX_SCREENSHOTS");
        const std::string folder = kept && *kept ? kept : mFolder;
        test::Shell("import -window root '" + folder + "/" + name + ".png'");
    }

    std::string StderrText() const { return test::ReadText(mFolder + "/stderr.txt"); }

private:
    std::string mFolder;
    std::string mLevel;
    pid_t mPid = -1;
    bool mExited = false;
    int mStatus = 0;
};

size_t PixelsLike(int x, int y, int width, int height, const std::function<bool(const test::ScreenColor&)>& match)
{
    const std::vector<test::ScreenColor> pixels = test::ReadScreen(x, y, width, height);
    return static_cast<size_t>(std::count_if(pixels.begin(), pixels.end(), match));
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

class SetPiecesRunTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (const char* reason = test::WhyNoDisplay())
            GTEST_SKIP() << reason;
        if (test::Shell("command -v xdotool").empty())
            GTEST_SKIP() << "xdotool is not installed";
        ASSERT_TRUE(plat::GetDesktopSize(mWidth, mHeight));
        // The window opens under the pointer and so has the keyboard; in a level any later
        // motion turns the camera.
        test::Shell("xdotool mousemove " + std::to_string(mWidth / 2) + " " + std::to_string(mHeight / 2));
    }

    // Starts the level and waits until it runs and the window has the keyboard.
    void StartIn(LevelRun& run)
    {
        ASSERT_TRUE(run.Start());
        ASSERT_TRUE(run.WaitForLine("GamePlayState::Init | Done Initing")) << run.LogText() << run.StderrText();
        std::string window;
        ASSERT_TRUE(
            run.WaitFor([&] { return !(window = test::Shell("xdotool search --name '^Glimmer Wake$'")).empty(); }));
        ASSERT_TRUE(run.WaitFor([&] { return test::Shell("xdotool getwindowfocus") == window; }));
    }

    // Turns the camera, and the stream gun's aim with it, by the pointer's motion: 0.0014
    // radians a pixel.
    static void Look(int right, int down)
    {
        test::Shell("xdotool mousemove_relative -- " + std::to_string(right) + " " + std::to_string(down));
    }

    int mWidth = 0;
    int mHeight = 0;
};
} // namespace

TEST_F(SetPiecesRunTest, Level0sTerraceBreaksStreamsSwarmsAndTurnsToDusk)
{
    LevelRun run("setpieces-level0", "level0.xml");
    StartIn(run);

    // The blast sinks onto the terrace's box: eight dissolving pieces, the crates beside it
    // driven off the edge.
    ASSERT_TRUE(run.WaitForLine("FractureComponent::Fracture | \"YardBox\" breaks into 8 pieces")) << run.LogText();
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

    EXPECT_TRUE(run.Stop()) << run.StderrText();
}

TEST_F(SetPiecesRunTest, TheKeeperFallsToItsOwnChargesAndTheObeliskEndsItsArena)
{
    LevelRun run("setpieces-keeper", "levelboss.xml");
    StartIn(run);
    // The keeper's first charge passes out through it.
    ASSERT_TRUE(run.WaitForLine("is rewinding flag : 0")) << run.LogText();
    // 160 pixels down turn the aim onto where the charges hang between the keeper and the
    // hero, and bring the wall of light across the arena's far end into a band of the
    // screen above the middle. Each charge is held until it has gone back into the keeper
    // and blown up there (or was let go at the start of its flight), then the next.
    Look(0, 160);
    const int wallY = mHeight * 36 / 100;
    size_t wall = 0;
    ASSERT_TRUE(run.WaitFor([&] { return (wall = PixelsLike(0, wallY, mWidth, 60, IsWallPink)) > mWidth * 10u; }))
        << "the wall of light stands across the arena: " << wall << " pixels";
    const auto sendBackUntil = [&](int health)
    {
        const std::string hit = "HP: " + std::to_string(health);
        const auto reached = [&]
        {
            const std::vector<std::string> lines = test::Lines(run.LogText());
            return std::find(lines.begin(), lines.end(), hit) != lines.end();
        };
        const Clock::time_point end = Clock::now() + kDeadline;
        while (!reached())
        {
            if (Clock::now() >= end || run.Exited())
                return false;
            const size_t holds = run.Lines(kHolding);
            const size_t releases = run.Lines(kReleased);
            const size_t hits = run.Lines("HP: ");
            test::Shell("xdotool mousedown 1");
            const bool held = run.WaitFor([&] { return run.Lines(kHolding) > holds; });
            if (held)
                run.WaitFor([&] { return run.Lines("HP: ") > hits || run.Lines(kReleased) > releases; });
            test::Shell("xdotool mouseup 1");
            if (!held)
                return false;
        }
        return true;
    };
    for (int health = 9; health >= 4; --health)
    {
        SCOPED_TRACE(health);
        ASSERT_TRUE(sendBackUntil(health)) << run.LogText();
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
        ASSERT_TRUE(sendBackUntil(health)) << run.LogText();
    }
    // The keeper gone, 40 pixels up aim past where it hung at the obelisk on its dais.
    Look(0, -40);
    test::Shell("xdotool mousedown 1");
    const bool held = run.WaitForLine(std::string(kHolding) + "Obelisk (TimeObelisk.xml)");
    run.Screenshot("keeper-obelisk");
    const bool completed =
        held && run.WaitForLine("GameplayState::OnLevelComplete | levelboss.xml completed, next MenuMain.xml");
    test::Shell("xdotool mouseup 1");
    EXPECT_TRUE(held) << run.LogText();
    EXPECT_TRUE(completed) << run.LogText();
    EXPECT_GE(run.Lines("is rewinding flag : 1"), 10u);
    EXPECT_EQ(0u, run.Lines("GameObjectManager::MakeInstance | Making instance of non-existing type: DeathText.xml"))
        << "the hero lived through the fight";
    EXPECT_TRUE(run.Stop()) << run.StderrText();
}
