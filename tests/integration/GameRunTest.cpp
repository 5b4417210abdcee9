// The game program itself on a real X display (Xvfb in CI): it starts, runs its fixed-step
// loop, quits on Alt+F4 and on a termination signal, and leaves the first-run settings; a
// player's hands in level0 (running, jumping, looking around, rewinding) work; and
// it survives what a hostile environment does to it: no display, a display that refuses
// requests, damaged settings, a level too large to load, a missing temporary folder.
//
// Every wait is bounded by a generous deadline in the game's own time and wakes up on what
// it waits for (a change in the run's folder, the end of the process), so a slow machine
// only makes it slower.
#include "nox/Config.h"
#include "support/SystemLogLines.h"
#include "support/TestSupport.h"

#include "platform/Files.h"
#include "platform/Process.h"
#include "platform/WindowSystem.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <tinyxml2.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <map>
#include <optional>
#include <poll.h>
#include <sched.h>
#include <sstream>
#include <string>
#include <sys/inotify.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <utility>
#include <vector>

#include "DisplayRunTest.h"
#include "DisplaySupport.h"
#include "GameProcess.h"
#include "XRequests.h"

namespace
{
// In the game's own time; a healthy run needs a fraction.
constexpr std::chrono::seconds kDeadline(90);

// One run of the game binary (or of a test launcher, set before Start) with its own profile
// and temporary folder, in `workingDirectory` when one is given.
class GameProcess : public test::GameProcess
{
public:
    using Environment = std::vector<std::pair<std::string, std::optional<std::string>>>;

    explicit GameProcess(const std::string& name, const Environment& environment = {},
                         const std::string& workingDirectory = "")
        : test::GameProcess(name)
    {
        for (const auto& variable : environment)
            SetEnv(variable.first, variable.second);
        SetWorkingDirectory(workingDirectory);
    }

    void SetBinary(std::string path) { SetProgram(std::move(path)); }
};

using test::LevelClockAtExit;
using test::SettingsIn;

// A working directory for the game whose assets are the project's own, except that the first
// level of either build is `level` and the objects folder also holds `objects` (name, text).
std::string LevelFolder(const std::string& name, const std::string& level,
                        const std::map<std::string, std::string>& objects)
{
    namespace fs = std::filesystem;
    const fs::path root = test::ScratchFolder() + "/" + name + "-game";
    const fs::path source = test::SourcePath("assets");
    fs::create_directories(root / "assets");
    for (const auto& entry : fs::directory_iterator(source))
    {
        const fs::path target = root / "assets" / entry.path().filename();
        if (!entry.is_directory())
            continue;
        if (entry.path().filename() != "levels" && entry.path().filename() != "objects")
        {
            fs::create_directory_symlink(entry.path(), target);
            continue;
        }
        fs::create_directories(target);
        for (const auto& file : fs::directory_iterator(entry.path()))
            fs::create_symlink(file.path(), target / file.path().filename());
    }
    for (const char* first : {"level0.xml", "SplashScreen.xml"})
    {
        fs::remove(root / "assets" / "levels" / first);
        std::ofstream(root / "assets" / "levels" / first) << level;
    }
    for (const auto& object : objects)
        std::ofstream(root / "assets" / "objects" / object.first) << object.second;
    return root.string();
}

class GameRunTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (const char* reason = test::WhyNoDisplay())
            GTEST_SKIP() << reason;
    }

    // The start-up is complete and the first state runs.
    static void ExpectStarted(GameProcess& game)
    {
        ASSERT_TRUE(game.WaitForLogLine("GameState::Init | Initing Level")) << game.LogText() << game.StderrText();
        const std::vector<std::string> lines = test::Lines(game.LogText());
        ASSERT_GE(lines.size(), 3u);
        EXPECT_EQ(0u, lines[0].find("--- Log started on "));
        EXPECT_EQ("Main | Pushing Stack for collection manager", lines[2]);
        EXPECT_EQ(test::InitLogLines(), test::LinesStartingWith(lines, "System::Init"));
        EXPECT_TRUE(game.LogHas("Window::Window | Showing Window"));
        // The renderer's start-up: its limits, then its three targets, all before the
        // texture manager.
        const std::vector<std::string> stats = test::LinesStartingWith(lines, "OpenGL Stats: ");
        ASSERT_EQ(6u, stats.size());
        EXPECT_EQ(0u, stats[2].find("OpenGL Stats: GL_MAX_DRAW_BUFFERS = "));
        EXPECT_EQ("OpenGL Stats: GL_STENCIL_BITS = 8", stats[5]);
        const auto renderer = std::find(lines.begin(), lines.end(), "System::Init | Creating GraphicsManager");
        const auto textures = std::find(lines.begin(), lines.end(), "System::Init | Creating TextureManager");
        EXPECT_EQ(stats[5], *(renderer + 6));
        EXPECT_EQ(3, std::count(renderer, textures, "Frame Buffer successfully created!"));
        EXPECT_TRUE(game.LogHas("GraphicsManager::Load | Loading Settings"));
    }

    // The whole shutdown ran, the process ended with 0 and the settings are the first run's.
    static void ExpectCleanEnd(GameProcess& game)
    {
        ASSERT_TRUE(game.WaitForExit()) << game.LogText();
        EXPECT_EQ(0, game.ExitCode()) << game.StderrText();
        const std::vector<std::string> lines = test::Lines(game.LogText());
        EXPECT_EQ(test::ShutdownLogLines(), test::LinesStartingWith(lines, "System::Shutdown"));
        const std::vector<std::string> renderer = {
            "GraphicsManager::~GraphicsManager | Deleting Factories",
            "GraphicsManager::~GraphicsManager | Deleting DrawInstancesAndBatches",
            "GraphicsManager::~GraphicsManager | Deleting Buffers",
            "GraphicsManager::~GraphicsManager | Deleting GL Context",
            "GraphicsManager::~GraphicsManager | Deleting Device Context",
        };
        EXPECT_EQ(renderer, test::LinesStartingWith(lines, "GraphicsManager::~GraphicsManager"));
        // No message box came up (without a person they are written to standard error).
        EXPECT_EQ(std::string::npos, game.StderrText().find("[Error]")) << game.StderrText();
        EXPECT_EQ(std::string::npos, game.StderrText().find("[ERROR]")) << game.StderrText();
        ASSERT_FALSE(lines.empty());
        EXPECT_EQ("NOXDeleteSingletons | Deleting Singletons", lines.back());
        // Sound ran on OpenAL Soft (its device, or its loopback renderer without one), and
        // every sound the first state asked for loaded and played.
        EXPECT_TRUE(game.LogHas("SoundManager::InitAudio | Output: OpenAL Soft", false));
        for (const std::string& line : lines)
        {
            EXPECT_EQ(std::string::npos, line.find("Audio error!")) << line;
            EXPECT_EQ(std::string::npos, line.find("SoundManager::LoadSoundDescriptor | Unable to load")) << line;
        }

        std::map<std::string, std::string> settings = SettingsIn(game.SettingsPath());
        // The window's size is the desktop's, whatever the display is.
        EXPECT_FALSE(settings["Width"].empty());
        EXPECT_FALSE(settings["Height"].empty());
        settings.erase("Width");
        settings.erase("Height");
        // A title menu asks for the level to continue with, which stores the empty answer.
        if (settings.count("LastCompletedLevel") && settings["LastCompletedLevel"].empty())
            settings.erase("LastCompletedLevel");
        const std::map<std::string, std::string> expected = {
            {"AOActive", "1"}, {"AOSampleDistance", "8"}, {"AOSamples", "3"},      {"AOSamples2", "2"},
            {"AOScale", "20"}, {"AOStrength", "0.33"},    {"FullScreen", "1"},     {"MaxLights", "5"},
            {"Mute", "0"},     {"Particles", "1"},        {"PostProcessing", "1"}, {"Sensitivity", "0.14"},
            {"Volume", "1"},
        };
        EXPECT_EQ(expected, settings);
#if !NOX_EDITOR
        // The shipping build writes to its log file only.
        EXPECT_EQ("", game.StdoutText());
#endif
    }

    // The game answers `signal` within kQuit of real time (it runs no step once signalled)
    // and ends as cleanly as any quit.
    static void ExpectCleanQuit(GameProcess& game, int signal = SIGTERM)
    {
        game.Signal(signal);
        ASSERT_TRUE(game.WaitForQuit(GameProcess::kQuit)) << "no answer to signal " << signal << "\n" << game.LogText();
        ExpectCleanEnd(game);
    }
};
} // namespace

// The loop's rate is a measurement (scripts/fps.sh prints it), not a check: here the level
// only has to have run.
TEST_F(GameRunTest, TerminationSignalEndsTheRunCleanly)
{
    GameProcess game("sigterm");
    ASSERT_TRUE(game.Start());
    ExpectStarted(game);
    ExpectCleanQuit(game);
    EXPECT_GE(LevelClockAtExit(game.LogText()), 0.0f) << game.LogText();
}

// An X server may drop a connection while it is still being set up when other clients come
// and go at the same moment (a window list polling the windows). The start connects again,
// on X11 only: it never ends on a window no one sees.
TEST_F(GameRunTest, AStartConnectsAgainWhenTheDisplayDropsItsFirstConnections)
{
    GameProcess game("dropped-x-connections");
    game.SetEnv("LD_PRELOAD", std::string(test::DroppedXConnectionsLibrary()));
    game.SetEnv("NOX_DROP_X_CONNECTIONS", "2");
    // The address sanitizer wants its own library to come first; this one only passes calls on.
    const char* sanitizer = std::getenv("ASAN_OPTIONS");
    game.SetEnv("ASAN_OPTIONS",
                std::string(sanitizer && *sanitizer ? sanitizer + std::string(":") : "") + "verify_asan_link_order=0");
    ASSERT_TRUE(game.Start());
    ExpectStarted(game);
    EXPECT_EQ(2u, test::Count(game.StderrText(), "DroppedXConnections: dropped X connection "));
    EXPECT_EQ(0u, game.Count("Error: ")) << game.LogText();
    // The desktop was read on the display, not made up.
    EXPECT_FALSE(game.LogHas("Window::Window | Could not read the desktop size", false)) << game.LogText();
    ExpectCleanQuit(game);
}

TEST_F(GameRunTest, AltF4EndsTheRunCleanly)
{
    if (test::Shell("command -v xdotool").empty())
        GTEST_SKIP() << "xdotool is not installed";
    GameProcess game("altf4");
    ASSERT_TRUE(game.Start());
    ExpectStarted(game);
    ASSERT_FALSE(game.WindowId().empty());
    // Without a window manager the window under the pointer has the keyboard. A press
    // that arrives before the window takes it is repeated.
    test::Shell("xdotool mousemove 100 100");
    ASSERT_TRUE(game.WaitForExit([] { test::Shell("xdotool key alt+F4"); })) << game.LogText();
    ExpectCleanEnd(game);
    EXPECT_TRUE(game.LogHas("Main | Main loop ended at level clock ", false));
}

TEST_F(GameRunTest, InterruptAndAClosedTerminalEndTheRunCleanly)
{
    // SIGHUP arrives when the terminal that started the game is closed.
    for (int signal : {SIGINT, SIGHUP})
    {
        SCOPED_TRACE(signal);
        GameProcess game("signal" + std::to_string(signal));
        ASSERT_TRUE(game.Start());
        ExpectStarted(game);
        ExpectCleanQuit(game, signal);
    }
}

// Under nohup a game starts with SIGHUP ignored, as a script's background job with SIGINT
// ignored: it runs on when its terminal closes or an interrupt comes, and a termination
// request still ends it cleanly.
TEST_F(GameRunTest, AGameStartedWithASignalIgnoredRunsOnThroughItAndQuitsOnSIGTERM)
{
    for (int signal : {SIGHUP, SIGINT})
    {
        SCOPED_TRACE(signal);
        GameProcess game("ignored-at-start-" + std::to_string(signal));
        game.IgnoreAtStart(signal);
        ASSERT_TRUE(game.Start());
        ExpectStarted(game);
        game.Signal(signal);
        ASSERT_TRUE(game.RunFor(1000)) << "the game does not run on\n" << game.LogText();
        ExpectCleanQuit(game);
    }
}

namespace
{
// The run's own X server (tests/own-display.sh starts one per test program), stopped for as
// long as this lives: every request of the game that waits for an answer then waits for
// good. It runs again at the end, whatever the test did.
class StoppedDisplay
{
public:
    StoppedDisplay() : mPid(ServerPid())
    {
        if (mPid > 0)
            kill(mPid, SIGSTOP);
    }
    ~StoppedDisplay()
    {
        if (mPid > 0)
            kill(mPid, SIGCONT);
    }
    StoppedDisplay(const StoppedDisplay&) = delete;
    StoppedDisplay& operator=(const StoppedDisplay&) = delete;

    // 0 when the display is not the run's own.
    static pid_t ServerPid()
    {
        const char* pid = std::getenv("NOX_TEST_XVFB_PID");
        return pid && *pid ? static_cast<pid_t>(std::atol(pid)) : 0;
    }

private:
    pid_t mPid;
};

// Real time within which the game answers a termination signal that its main thread cannot:
// the watchdog's five seconds without a sign of life, after whatever the main thread and the
// threads that draw for it still did before they waited. Where the machine is loaded far past
// its cores they wait for the processor all that while (slow, not stuck: the watchdog leaves
// them be), and the sanitizer build took up to 41 s at ten times the cores. Only a game that
// never answers takes as long as a hang.
constexpr std::chrono::seconds kUnansweredQuitWithin = GameProcess::kStalled;
} // namespace

// The game's main thread waits on the X server for an answer that never comes (the server
// is stopped). A termination signal or a closed terminal is answered all the same, within
// seconds: the settings the game holds are written (every setting of the run, not only the
// three the file held), the log and standard error say so, and the status tells the signal.
TEST_F(GameRunTest, ASignalIsAnsweredWhileTheMainThreadWaitsOnAStoppedDisplay)
{
    if (StoppedDisplay::ServerPid() <= 0)
        GTEST_SKIP() << "the X server is not the run's own (tests/own-display.sh starts one)";
    for (int signal : {SIGTERM, SIGHUP})
    {
        SCOPED_TRACE(signal);
        GameProcess game("stopped-display-" + std::to_string(signal));
        game.Clear();
        game.StoreSettings("<Width>800</Width>\n<Height>600</Height>\n<FullScreen>0</FullScreen>\n");
        ASSERT_TRUE(game.Start());
        ExpectStarted(game);
        ASSERT_TRUE(game.RunFor(500)) << game.StderrText();
        {
            StoppedDisplay stopped;
            // The steps stop once the game waits on the server. A game that only runs slowly
            // here still meets the stopped server in its shutdown, so this wait decides
            // nothing: it only lets the signal come while the main thread waits.
            GameProcess::Step steps = game.Steps();
            const auto since = std::chrono::steady_clock::now();
            auto still = since;
            game.WaitFor(
                [&]
                {
                    const auto now = std::chrono::steady_clock::now();
                    if (game.Steps() != steps)
                    {
                        steps = game.Steps();
                        still = now;
                    }
                    return now - still >= std::chrono::seconds(1) || now - since >= std::chrono::seconds(30);
                });
            game.Signal(signal);
            ASSERT_TRUE(game.WaitForQuit(kUnansweredQuitWithin))
                << "no answer to signal " << signal << " within " << kUnansweredQuitWithin.count() << " s\n"
                << game.LogText();
        }
        EXPECT_EQ(128 + signal, game.ExitCode()) << game.StderrText();
        // The process ended at once: no exit handler ran, the sanitizer build's leak checker
        // among them.
        EXPECT_EQ(std::string::npos, game.StderrText().find("Sanitizer")) << game.StderrText();
        const std::string said = std::string("System::WriteSettingsOnUnansweredQuit | The main thread did not answer ") +
                                 (signal == SIGTERM ? "SIGTERM" : "SIGHUP") + " within 5 s";
        EXPECT_NE(std::string::npos, game.StderrText().find(said)) << game.StderrText();
        EXPECT_TRUE(game.LogHas(said, false)) << game.LogText();
        EXPECT_NE(std::string::npos, game.StderrText().find("; the settings were written to " + game.SettingsPath()))
            << game.StderrText();
        std::map<std::string, std::string> settings = SettingsIn(game.SettingsPath());
        EXPECT_EQ("800", settings["Width"]);
        EXPECT_EQ("600", settings["Height"]);
        EXPECT_EQ("0", settings["FullScreen"]);
        EXPECT_EQ("20", settings["AOScale"]);
        EXPECT_EQ("1", settings["Volume"]);
        EXPECT_EQ("0.14", settings["Sensitivity"]);
    }
}

namespace
{
// The game's main thread, and the renderer's threads it waits for when it draws or tears its
// window down ("llvmpipe-N"), wait for the processor while this lives, as on a machine
// loaded far past its cores: bound to one processor that a thread of the test keeps busy,
// they take it only when nothing else wants it. A thread the main thread starts meanwhile
// inherits that.
class StarvedGame
{
public:
    explicit StarvedGame(pid_t game) : mGame(game)
    {
        sched_getaffinity(game, sizeof mWhere, &mWhere);
        CPU_ZERO(&mOne);
        CPU_SET(sched_getcpu(), &mOne);
        mHog = std::thread(
            [this]
            {
                sched_setaffinity(0, sizeof mOne, &mOne);
                while (!mDone.load(std::memory_order_relaxed))
                {
                }
            });
        sched_param none = {};
        for (pid_t thread : Threads())
        {
            sched_setaffinity(thread, sizeof mOne, &mOne);
            sched_setscheduler(thread, SCHED_IDLE, &none);
        }
    }
    ~StarvedGame()
    {
        // Every thread, also one that a starved thread started meanwhile.
        sched_param none = {};
        for (pid_t thread : Threads(true))
        {
            sched_setscheduler(thread, SCHED_OTHER, &none);
            sched_setaffinity(thread, sizeof mWhere, &mWhere);
        }
        mDone.store(true);
        mHog.join();
    }
    StarvedGame(const StarvedGame&) = delete;
    StarvedGame& operator=(const StarvedGame&) = delete;

private:
    // The main thread and the renderer's, or with `all` every thread of the game.
    std::vector<pid_t> Threads(bool all = false) const
    {
        std::vector<pid_t> threads;
        const std::string tasks = "/proc/" + std::to_string(mGame) + "/task/";
        for (const std::string& task : plat::ListFolder(tasks, "*"))
        {
            const pid_t thread = static_cast<pid_t>(std::atol(task.c_str()));
            if (all || thread == mGame || test::ReadText(tasks + task + "/comm").compare(0, 9, "llvmpipe-") == 0)
                threads.push_back(thread);
        }
        return threads;
    }

    pid_t mGame;
    cpu_set_t mWhere;
    cpu_set_t mOne;
    std::atomic<bool> mDone{false};
    std::thread mHog;
};
} // namespace

// A quit that goes on slowly is never cut: while the game's main thread, or the renderer's
// threads it waits for, wait for the processor for twice the time after which a main thread
// that does not answer is replaced, or while the whole game is stopped (SIGSTOP) that long in
// its shutdown, the game still ends through its own quit, with status 0.
TEST_F(GameRunTest, AQuitThatGoesOnSlowlyOrIsStoppedAWhileEndsThroughTheGamesOwnQuit)
{
    const auto held = std::chrono::milliseconds(2 * plat::kQuitGraceMs);
    for (const bool stopped : {false, true})
    {
        SCOPED_TRACE(stopped ? "stopped" : "waits for the processor");
        GameProcess game(stopped ? "slow-quit-stopped" : "slow-quit-starved");
        ASSERT_TRUE(game.Start());
        ExpectStarted(game);
        ASSERT_TRUE(game.RunFor(500)) << game.StderrText();
        if (stopped)
        {
            game.Signal(SIGTERM);
            ASSERT_TRUE(game.WaitForLogLine("Main | Main loop ended at level clock ", false)) << game.LogText();
            game.Signal(SIGSTOP);
            // A stopped process does not end: this waits the whole time.
            game.WaitForQuit(held);
            game.Signal(SIGCONT);
        }
        else
        {
            StarvedGame starved(game.Pid());
            game.Signal(SIGTERM);
            game.WaitForQuit(held);
        }
        ASSERT_TRUE(game.WaitForQuit(GameProcess::kQuit)) << "no answer to SIGTERM\n" << game.LogText();
        EXPECT_EQ(std::string::npos, game.StderrText().find("did not answer")) << game.StderrText();
        ExpectCleanEnd(game);
    }
}

namespace
{
// Without a window manager the window under the pointer has the keyboard: the pointer goes
// onto the game's window, unless it has the keyboard already (in a level a moved pointer
// turns the camera), and the game runs until X says its window has the focus.
bool GiveKeyboardTo(GameProcess& game)
{
    const std::string window = game.WindowId();
    if (window.empty())
        return false;
    if (test::FocusedWindowId() != window)
        test::Shell("xdotool mousemove 100 100");
    return game.WaitFor([&] {
        game.RunFor(50);
        return test::FocusedWindowId() == window;
    });
}
} // namespace

TEST_F(GameRunTest, AnAltF4TapWithinOneStepEndsTheRun)
{
    if (test::Shell("command -v xdotool").empty())
        GTEST_SKIP() << "xdotool is not installed";
    GameProcess game("tap");
    ASSERT_TRUE(game.Start());
    ExpectStarted(game);
    ASSERT_TRUE(GiveKeyboardTo(game));
    // One tap, every event of it sent at once: the pump of one step delivers Alt and F4
    // pressed and released.
    test::Shell("xdotool key --delay 0 alt+F4");
    ExpectCleanEnd(game);
}

TEST_F(GameRunTest, ARefusedDisplayRequestDoesNotEndTheGame)
{
    GameProcess game("refused");
    ASSERT_TRUE(game.Start());
    ExpectStarted(game);
    const std::string window = game.WindowId();
    if (window.empty())
        GTEST_SKIP() << "xdotool is not installed";
    // Every later request of the game on its window is refused by the server, as a pointer
    // confinement is once the window sits partly above the screen.
    ASSERT_TRUE(test::DestroyForeignWindow(std::stoul(window)));
    ASSERT_TRUE(game.WaitForLogLine("Window::OnDisplayError | The display refused a request, the game goes on: ", false))
        << game.StderrText();
    EXPECT_TRUE(game.RunFor(500)) << "the game ended with status " << game.ExitCode();
    game.Signal(SIGTERM);
    // The lost window took the focus with it, so the settings need not be the first run's.
    ASSERT_TRUE(game.WaitForQuit(GameProcess::kQuit)) << game.LogText();
    EXPECT_EQ(0, game.ExitCode()) << game.StderrText();
    const std::vector<std::string> lines = test::Lines(game.LogText());
    EXPECT_EQ(test::ShutdownLogLines(), test::LinesStartingWith(lines, "System::Shutdown"));
    EXPECT_FALSE(SettingsIn(game.SettingsPath()).empty());
}

TEST_F(GameRunTest, ResizedWindowEndsCleanly)
{
    if (test::Shell("command -v xdotool").empty())
        GTEST_SKIP() << "xdotool is not installed";
    GameProcess game("resized");
    game.StoreSettings("<Width>800</Width>\n<Height>600</Height>\n<FullScreen>0</FullScreen>\n");
    ASSERT_TRUE(game.Start());
    ExpectStarted(game);
    const std::string window = game.WindowId();
    ASSERT_FALSE(window.empty());
    // The software renderer reallocates its buffers; in the sanitizer build what it keeps
    // must not be reported as a leak of the game.
    for (const char* size : {"640 480", "1000 700"})
    {
        test::Shell("xdotool windowsize " + window + " " + size);
        EXPECT_TRUE(game.RunFor(300));
    }
    game.Signal(SIGTERM);
    ASSERT_TRUE(game.WaitForQuit(GameProcess::kQuit)) << game.LogText();
    EXPECT_EQ(0, game.ExitCode()) << game.StderrText();
    EXPECT_EQ("800", SettingsIn(game.SettingsPath())["Width"]);
}

TEST_F(GameRunTest, LeftoversOfAnEarlierRunAreMended)
{
    GameProcess game("leftovers");
    // A size no display shows, and the temporary file of a save that a kill interrupted.
    game.StoreSettings("<Width>16000</Width>\n<Height>12000</Height>\n");
    const std::string stale = game.SaveFolder() + "Save.xml.tmpK1ll3d";
    std::ofstream(stale) << "<Width>800</Width>\n";
    ASSERT_TRUE(game.Start());
    ExpectStarted(game);
    int width = 0;
    int height = 0;
    ASSERT_TRUE(plat::GetDesktopSize(width, height));
    EXPECT_TRUE(game.LogHas("Window::Window | Stored size 16000 x 12000 is not usable; using the desktop size " +
                            std::to_string(width) + " x " + std::to_string(height)));
    EXPECT_FALSE(std::filesystem::exists(stale));
    EXPECT_TRUE(game.LogHas("SaveManager::Load | Removed Save.xml.tmpK1ll3d, left by an interrupted save"));
    ExpectCleanQuit(game);
    EXPECT_EQ(std::to_string(width), SettingsIn(game.SettingsPath())["Width"]);
}

TEST_F(GameRunTest, AMissingTemporaryFolderIsReportedAndTheGameRuns)
{
    const std::string missing = test::ScratchFolder() + "/no-such-folder";
    GameProcess game("notmp", {{"TMPDIR", missing.c_str()}});
    ASSERT_TRUE(game.Start());
    const std::string told =
        "TempFolder | TMPDIR \"" + missing + "\" is not a folder this program can write into; using /tmp/\n";
    ASSERT_TRUE(game.WaitFor([&] { return game.StderrText().find(told) != std::string::npos; })) << game.StderrText();
    // The log goes to the system's folder; the game runs, and writes its settings as ever.
    EXPECT_TRUE(game.RunFor(1000)) << game.StderrText();
    game.Signal(SIGTERM);
    ASSERT_TRUE(game.WaitForQuit(GameProcess::kQuit));
    EXPECT_EQ(0, game.ExitCode()) << game.StderrText();
    EXPECT_EQ("1", SettingsIn(game.SettingsPath())["FullScreen"]);
}

TEST_F(GameRunTest, AQuitRequestIsHonouredWhileAHugeLevelLoads)
{
    // 300 "Random" elements, each at the limit of one element (a larger number would also
    // bring up the editor's notice of the cut, whenever the signal comes after it): three
    // million objects, minutes of loading.
    std::string level = "<Level>\n  <Init>\n    <Objects>\n";
    for (int i = 0; i < 300; ++i)
        level += "      <Random Type=\"Speck.xml\"><Number>10000</Number></Random>\n";
    level += "    </Objects>\n  </Init>\n</Level>\n";
    const std::string folder = LevelFolder("huge", level, {{"Speck.xml", "<Object/>\n"}});
    GameProcess game("huge", {}, folder);
    ASSERT_TRUE(game.Start());
    ExpectStarted(game);
    ExpectCleanQuit(game);
    EXPECT_NE(std::string::npos, game.LogText().find(" | The game is quitting; assets\\levels\\"));
}

TEST_F(GameRunTest, APileOfOverlappingBodiesKeepsTheGameResponsive)
{
    // Two thousand crates made in one spot: millions of overlapping pairs in the first step.
    const std::string level = "<Level>\n  <Init>\n    <Objects>\n"
                              "      <Random Type=\"Crate.xml\"><Number>2000</Number>"
                              "<MinPos>0 10 0</MinPos><MaxPos>0.01 10.01 0.01</MaxPos></Random>\n"
                              "    </Objects>\n  </Init>\n</Level>\n";
    const std::string crate = "<Object>\n"
                              "  <Component Type=\"NOX_CT_PHYSICS\">\n    <Mass>2</Mass>\n  </Component>\n"
                              "  <Component Type=\"NOX_CT_COLLISION\">\n"
                              "    <Primitive Type=\"NOX_PR_BOX\"><HalfSize>0.5 0.5 0.5</HalfSize></Primitive>\n"
                              "  </Component>\n</Object>\n";
    const std::string folder = LevelFolder("pile", level, {{"Crate.xml", crate}});
    GameProcess game("pile", {}, folder);
    ASSERT_TRUE(game.Start());
    ExpectStarted(game);
    ASSERT_TRUE(game.WaitForLogLine("PhysicsManager::GenerateContacts | A step reached ", false)) << game.LogText();
    EXPECT_TRUE(game.RunFor(500)) << game.StderrText();
    ExpectCleanQuit(game);
}

// The start-up fails without a display, a video driver or an OpenGL context that GLX can
// load the functions of, and says why on standard error, with a failure status: a script or
// launcher that started the game must not take it for a run that ended normally, and
// whoever started it from a terminal reads why there.
TEST(GameStartTest, AStartThatCannotShowTheGameFails)
{
    struct Case
    {
        const char* name;
        GameProcess::Environment environment;
        // What standard error says (the box, in non-interactive mode).
        const char* says;
    };
    const Case cases[] = {
        {"no display",
         {{"DISPLAY", std::nullopt}, {"WAYLAND_DISPLAY", std::nullopt}},
         "[Error] Window::Window | Could not create the window: x11 not available (the game needs an X11 display"},
        {"a display no server answers",
         {{"DISPLAY", ":999"}},
         "[Error] Window::Window | Could not create the window: x11 not available (the game needs an X11 display"},
        {"no video driver",
         {{"SDL_VIDEODRIVER", "no-such-driver"}},
         "[Error] Window::Window | Could not create the window: no-such-driver not available (the game needs"},
        {"a driver without OpenGL",
         {{"SDL_VIDEODRIVER", "dummy"}},
         "[Error] Window::Window | Could not create the window: OpenGL support is either not configured in SDL or "
         "not available in current SDL video driver (dummy) or platform (the game needs an X11 display"},
        {"no Wayland display",
         {{"SDL_VIDEODRIVER", "wayland"}, {"WAYLAND_DISPLAY", std::nullopt}, {"XDG_RUNTIME_DIR", std::nullopt}},
         "[Error] Window::Window | Could not create the window: wayland not available (the game needs an X11 "
         "display"},
        // SDL's offscreen driver makes a window and a context, but none on an X11 display.
        {"no GLX context",
         {{"SDL_VIDEODRIVER", "offscreen"}},
         "[ERROR] Could not load the OpenGL functions.\nNo GLX display is current: the window is on SDL's "
         "\"offscreen\" video driver, not on an X11 display"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        GameProcess game(std::string("nostart-") + c.name, c.environment);
        ASSERT_TRUE(game.Start());
        ASSERT_TRUE(game.WaitForExit());
        EXPECT_EQ(1, game.ExitCode()) << "ended by a signal or with success";
        EXPECT_NE(std::string::npos, game.StderrText().find(c.says)) << game.StderrText();
        // The log keeps the reason.
        const std::string reason = std::string(c.says).substr(std::string("[Error] ").size());
        if (reason.compare(0, 8, "Window::") == 0)
        {
            EXPECT_TRUE(game.LogHas(reason, false)) << game.LogText();
        }
    }
}

namespace
{
// How far apart two colours are: the largest difference of a channel.
int ColorDistance(const test::ScreenColor& a, const test::ScreenColor& b)
{
    return std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)});
}

// The screen's pixel at (x, y); black when it cannot be read.
test::ScreenColor ScreenPixel(int x, int y)
{
    const std::vector<test::ScreenColor> pixels = test::ReadScreen(x, y, 1, 1);
    return pixels.empty() ? test::ScreenColor() : pixels[0];
}

// Moves the pointer to (x, y) as a player would: one motion, no button.
void PointAt(int x, int y)
{
    test::Shell("xdotool mousemove " + std::to_string(x) + " " + std::to_string(y));
}

// One click of the left button, pressed and released as xdotool does it (12 ms apart).
void Click()
{
    test::Shell("xdotool click 1");
}

// Lines of the log that start with `prefix`.
size_t CountLogLines(const GameProcess& game, const std::string& prefix)
{
    return test::LinesStartingWith(test::Lines(game.LogText()), prefix).size();
}

// A menu button's panel at rest: dark blue, also over a level's pixels.
bool IsRestingPanel(const test::ScreenColor& c)
{
    return c.r < 90 && c.g < 110 && c.b >= 60 && c.b < 140 && c.b > c.r + 20;
}

// A hovered panel, lit towards its hover colour's light blue (not the loading screen's white).
bool IsLitPanel(const test::ScreenColor& c)
{
    return c.r < 150 && c.g >= 120 && c.b >= 160;
}

// Waits until the menu button whose panel shows at (x, y) is drawn at rest, moves the
// pointer onto it and waits until the button answers: its enter sound plays and its panel
// lights up. A click in the step the pointer enters would not count, as for a player.
bool HoverOn(GameProcess& game, int x, int y)
{
    test::ScreenColor panel;
    if (!game.WaitFor([&] { return IsRestingPanel(panel = ScreenPixel(x, y)); }))
    {
        ADD_FAILURE() << "no resting button at " << x << ", " << y << ": " << test::Describe(panel);
        return false;
    }
    const size_t enters = CountLogLines(game, "PlayUISound | UIEnter.xml");
    PointAt(x, y);
    const bool lit = game.WaitFor([&] {
        panel = ScreenPixel(x, y);
        return CountLogLines(game, "PlayUISound | UIEnter.xml") > enters && IsLitPanel(panel);
    });
    if (!lit)
        ADD_FAILURE() << "the button at " << x << ", " << y << " did not light up: " << test::Describe(panel);
    return lit;
}

// How many pixels of the screen's rectangle (x, y, width, height) `match` takes.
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
} // namespace

namespace
{
// A rewind event's frame, level clock and the heights of the objects its positions line
// lists: "<event> at frame F, level clock C; ..." followed by
// "TimeRewindManager | Positions: ID (x, y, z) ...".
struct RewindEvent
{
    int frame = -1;
    float clock = -1.0f;
    std::vector<float> heights;
};

// The last such event in the log; frame -1 when there is none.
RewindEvent LastRewindEvent(const std::string& log, const std::string& event)
{
    RewindEvent found;
    const std::vector<std::string> lines = test::Lines(log);
    for (size_t i = 0; i + 1 < lines.size(); ++i)
    {
        if (lines[i].compare(0, event.size(), event) != 0)
            continue;
        found = RewindEvent();
        std::istringstream head(lines[i].substr(event.size()));
        std::string at;
        std::string frame;
        std::string level;
        std::string clock;
        head >> at >> frame >> found.frame >> frame >> level >> clock >> found.clock;
        std::istringstream positions(lines[i + 1].substr(lines[i + 1].find(':') + 1));
        unsigned id = 0;
        char open = 0;
        float x = 0.0f;
        float y = 0.0f;
        float z = 0.0f;
        char comma = 0;
        while (positions >> id >> open >> x >> comma >> y >> comma >> z >> open)
            found.heights.push_back(y);
    }
    return found;
}

const char* const kRewinding = "TimeRewindManager::StartRewind | Rewinding";
const char* const kResumed = "TimeRewindManager::Resume | Time resumes";
const char* const kOldest = "TimeRewindManager::UpdateRewinding | The oldest snapshot is reached";
const char* const kHeroBack = "GameplayState::UpdateDeath | Hero is back";

// Presses `keys` (xdotool's words) and waits until the log holds one more line starting
// with `line`.
bool PressAndWaitFor(GameProcess& game, const std::string& keys, const std::string& line)
{
    const size_t before = test::LinesStartingWith(test::Lines(game.LogText()), line).size();
    test::Shell("xdotool " + keys);
    return game.WaitFor([&] { return test::LinesStartingWith(test::Lines(game.LogText()), line).size() > before; });
}
// Waits until level0's first crates have landed, which they do in the level's first three
// seconds. That is asked of the game: a tap of Q starts a rewind whose log line says where
// they stand (a step or so back), and E held plays it forward to the newest moment, where
// time resumes by itself. They fall from 20 units and more onto the floor, or onto a crate
// or pillar standing on it. The window must have the keyboard.
//
// The hero stays where it started: W would resume as well, but it walks the hero north for
// as long as its release has not reached the game, which on a loaded machine can be many
// steps after the resume, and the aim at a crate is made from the start. E held on in
// running time only runs it faster.
bool WaitForTheFirstCratesToLand(GameProcess& game)
{
    const auto landed = [](const RewindEvent& at) {
        return at.heights.size() == 4 &&
               std::all_of(at.heights.begin(), at.heights.end(), [](float height) { return height < 6.0f; });
    };
    const test::GameProcess::Step end = game.StepAfter(kDeadline);
    while (!landed(LastRewindEvent(game.LogText(), kRewinding)))
    {
        if (game.Passed(end) || !PressAndWaitFor(game, "key q", kRewinding))
            return false;
        const bool resumed = PressAndWaitFor(game, "keydown e", kResumed);
        test::Shell("xdotool keyup e");
        if (!resumed)
            return false;
        // Time runs only between the probes; how long is no matter, only that it does.
        game.RunFor(300);
    }
    return true;
}
} // namespace

// level0's crates fall for the first seconds. Shift+Q plays them back up, E forward again,
// W resumes time in the air: the log's rewind lines show the frames and where they were.
TEST_F(GameRunTest, QRewindsLevel0EPlaysItForwardAndWResumes)
{
    if (test::Shell("command -v xdotool").empty())
        GTEST_SKIP() << "xdotool is not installed";
    GameProcess game("rewind");
    game.SetBinary(NOX_LEVEL_LAUNCHER);
    ASSERT_TRUE(game.Start());
    ExpectStarted(game);
    ASSERT_TRUE(GiveKeyboardTo(game));

    ASSERT_TRUE(WaitForTheFirstCratesToLand(game)) << game.LogText();

    // Shift+Q all the way back, a moment of E, then W.
    ASSERT_TRUE(PressAndWaitFor(game, "keydown shift keydown q", kRewinding)) << game.LogText();
    const bool reachedOldest = game.WaitForLogLine(kOldest, false);
    // E is tapped in the same command that lets Q go: released by a command of its own it
    // played forward for as long as a loaded machine took to start that command, back to
    // the crates on the floor.
    test::Shell("xdotool keyup q keyup shift keydown e keyup e");
    const bool resumed = PressAndWaitFor(game, "key w", kResumed);
    ExpectCleanQuit(game);

    const std::string log = game.LogText();
    ASSERT_TRUE(reachedOldest) << log;
    ASSERT_TRUE(resumed) << log;
    const RewindEvent start = LastRewindEvent(log, kRewinding);
    const RewindEvent oldest = LastRewindEvent(log, kOldest);
    const RewindEvent resume = LastRewindEvent(log, kResumed);
    EXPECT_GT(start.frame, 60) << log;
    EXPECT_LE(oldest.frame, resume.frame);
    EXPECT_LT(resume.frame, start.frame);
    ASSERT_EQ(4u, start.heights.size()) << log;
    ASSERT_EQ(4u, resume.heights.size()) << log;
    // Resting on the floor when the rewind started, back up in the air when time resumed.
    float rise = 0.0f;
    for (size_t i = 0; i < start.heights.size(); ++i)
        rise = std::max(rise, resume.heights[i] - start.heights[i]);
    EXPECT_GT(rise, 5.0f) << log;
    EXPECT_LT(resume.clock, start.clock) << "the level clock went back with the world";
}

namespace
{
// The height in the last "(x, y, z)" of the first log line that starts with `prefix`; NaN
// when there is none.
float LoggedHeight(const std::string& log, const std::string& prefix)
{
    for (const std::string& line : test::Lines(log))
    {
        if (line.compare(0, prefix.size(), prefix) != 0)
            continue;
        const size_t open = line.rfind('(');
        float x = 0.0f;
        float y = 0.0f;
        char comma = 0;
        std::istringstream in(line.substr(open + 1));
        if (open != std::string::npos && (in >> x >> comma >> y))
            return y;
    }
    return std::numeric_limits<float>::quiet_NaN();
}
} // namespace

// level0's hero carries the stream gun. Turning the camera down and a little to the right
// with the mouse aims it at the first of the crates north of the hero's start, once they
// have landed: the aimed crate shows its past in white. Holding the left button takes it
// into ghost mode while the world runs on: beams reach it and its outline glows yellow while
// it goes back along its fall, red once it is back where it started. Letting go releases it
// there.
TEST_F(GameRunTest, TheStreamGunHoldsALevel0CrateWhileTheLeftButtonIsDown)
{
    if (test::Shell("command -v xdotool").empty())
        GTEST_SKIP() << "xdotool is not installed";
    int width = 0;
    int height = 0;
    ASSERT_TRUE(plat::GetDesktopSize(width, height));
    // The window opens under the pointer, so it has the keyboard without a move: in the
    // level any motion turns the camera.
    PointAt(width / 2, height / 2);
    GameProcess game("streamgun");
    game.SetBinary(NOX_LEVEL_LAUNCHER);
    ASSERT_TRUE(game.Start());
    ExpectStarted(game);
    ASSERT_TRUE(GiveKeyboardTo(game));
    ASSERT_TRUE(WaitForTheFirstCratesToLand(game)) << game.LogText();

    // The aim runs along the camera: an aimed crate stands near the middle of the screen.
    const int boxX = width / 2 - 150;
    const int boxY = height / 2 - 150;
    const size_t whiteUp = PixelsLike(boxX, boxY, 300, 300, IsWhite);
    // The camera turns 0.0014 radians for each pixel of the held pointer's motion: 430 down
    // and 150 to the right look from behind the hero at the first crate.
    test::Shell("xdotool mousemove_relative -- 150 430");
    size_t white = 0;
    EXPECT_TRUE(game.WaitFor([&] { return (white = PixelsLike(boxX, boxY, 300, 300, IsWhite)) > whiteUp + 100; }))
        << "no crate's past shows in white where the gun aims: " << white << " white pixels, " << whiteUp
        << " before";
    // The other crates' outlines are yellow too: the held one's is counted against this
    // same view with the button up (the start's view shows a different number of them).
    const size_t outlineUp = PixelsLike(0, 0, width, height, IsHeldOutline);

    test::Shell("xdotool mousedown 1");
    const std::string held = "TimeRewindStreamGunComponent::Update | Holding Crate";
    const std::string released = "TimeRewindStreamGunComponent::PostUpdate | Released Crate";
    const bool wasHeld = game.WaitForLogLine(held, false);
    size_t outlineDown = 0;
    const bool shown = wasHeld && game.WaitFor([&] {
        return (outlineDown = PixelsLike(0, 0, width, height, IsHeldOutline)) > outlineUp + 500;
    });
    if (wasHeld && !shown)
        game.Screenshot("streamgun-held");
    test::Shell("xdotool mouseup 1");
    const bool wasReleased = wasHeld && game.WaitForLogLine(released, false);
    ExpectCleanQuit(game);

    const std::string log = game.LogText();
    ASSERT_TRUE(wasHeld) << log;
    ASSERT_TRUE(wasReleased) << log;
    EXPECT_TRUE(shown) << "the held crate's outline: " << outlineDown << " red or yellow pixels, " << outlineUp
                       << " with the button up";
    // Taken on the ground after its fall, it went back up along its own past while held:
    // released well above where it was taken.
    EXPECT_LT(LoggedHeight(log, held), 2.0f);
    EXPECT_GT(LoggedHeight(log, released), LoggedHeight(log, held) + 2.0f) << log;
}

TEST_F(GameRunTest, WithoutASuitableOpenGLTheGameSaysWhyAndEndsWithAFailureStatus)
{
    GameProcess game("nogl");
    // Mesa then offers OpenGL 1.5 only, so the compatibility context cannot be made.
    game.SetEnv("MESA_GL_VERSION_OVERRIDE", "1.5");
    ASSERT_TRUE(game.Start());
    ASSERT_TRUE(game.WaitForExit()) << game.LogText();
    EXPECT_EQ(1, game.ExitCode()) << game.StderrText();
    // The box (written to standard error without a person) names the step that failed.
    EXPECT_NE(std::string::npos, game.StderrText().find("[ERROR] Could not")) << game.StderrText();
    const std::vector<std::string> lines = test::Lines(game.LogText());
    EXPECT_TRUE(test::LinesStartingWith(lines, "OpenGL Stats: ").empty());
    EXPECT_TRUE(test::LinesStartingWith(lines, "GameState::Init").empty());
    // The shutdown still ran in order.
    EXPECT_EQ(test::ShutdownLogLines(), test::LinesStartingWith(lines, "System::Shutdown"));
}

// A player's hands in the in-game menu: Esc opens it; the pointer moved onto a button with
// no button held lights it with its sound; one click acts. Options opens its page, whose
// Back returns to the menu, and Quit ends the run cleanly.
TEST_F(GameRunTest, EscapeOpensTheInGameMenuWhoseButtonsActOnOneClick)
{
    if (test::Shell("command -v xdotool").empty())
        GTEST_SKIP() << "xdotool is not installed";
    GameProcess game("menuquit");
    game.SetBinary(NOX_LEVEL_LAUNCHER);
    ASSERT_TRUE(game.Start());
    ExpectStarted(game);
    int width = 0;
    int height = 0;
    ASSERT_TRUE(plat::GetDesktopSize(width, height));

    // Escape is pressed once the window has the keyboard: a second press would close the
    // menu again.
    ASSERT_TRUE(GiveKeyboardTo(game));
    test::Shell("xdotool key Escape");
    ASSERT_TRUE(game.WaitForLogLine("InGameMenuState::Init | Initing Level")) << game.LogText();

    // The window fills the display. The menu's Options button stands 10 pixels below the
    // centre, Quit 170; the options page's Back 300.
    const int x = width / 2 + 60;
    // The level's mouse look held the pointer at the centre, where it shows again, on
    // Options, which lights up with its enter sound by itself. The pointer leaves it first,
    // so that the hover below is the test's own.
    test::ScreenColor options;
    ASSERT_TRUE(game.WaitFor([&] { return IsLitPanel(options = ScreenPixel(x, height / 2 + 10)); }))
        << "Options under the pointer at the centre: " << test::Describe(options);
    PointAt(5, 5);
    ASSERT_TRUE(HoverOn(game, x, height / 2 + 10)) << game.LogText();
    EXPECT_EQ(0u, CountLogLines(game, "PlayUISound | UIClick.xml")) << "no click before the press";
    Click();
    ASSERT_TRUE(game.WaitFor([&] { return CountLogLines(game, "InGameMenuState::Init | Initing Level") == 2; }))
        << game.LogText();

    ASSERT_TRUE(HoverOn(game, x, height / 2 + 300)) << game.LogText();
    const size_t closed = CountLogLines(game, "GameState::UnInit | UnIniting Level");
    Click();
    ASSERT_TRUE(game.WaitFor([&] { return CountLogLines(game, "GameState::UnInit | UnIniting Level") > closed; }))
        << game.LogText();

    ASSERT_TRUE(HoverOn(game, x, height / 2 + 170)) << game.LogText();
    Click();
    ExpectCleanEnd(game);
    EXPECT_TRUE(game.LogHas("Main | Main loop ended at level clock ", false));
    EXPECT_EQ(2u, CountLogLines(game, "InGameMenuState::Init | Initing Level")) << "one page for each click";
}

// The title menu as a player meets it: the Options button lights up and grows under the
// pointer with its enter sound, a click plays its click sound and opens the options page,
// Back returns to the title menu and Quit ends the run behind the fade. The clicks on
// Options and Back are a quick hand's: the pointer moves away at once, and comes with the
// click onto Back; a step that ran long and read them all together still sees each button
// where it went down and up.
TEST_F(GameRunTest, TheTitleMenusButtonsAnswerThePointerOpenTheOptionsAndQuit)
{
    if (test::Shell("command -v xdotool").empty())
        GTEST_SKIP() << "xdotool is not installed";
    // Away from every button, so no enter sound comes before the test's own move.
    test::Shell("xdotool mousemove 5 5");
    GameProcess game("titlemenu");
    game.SetBinary(NOX_MAIN_MENU_LAUNCHER);
    ASSERT_TRUE(game.Start());
    ExpectStarted(game);
    int width = 0;
    int height = 0;
    ASSERT_TRUE(plat::GetDesktopSize(width, height));

    // The window fills the display. The Options button, 300 x 56, sits 50 pixels below the
    // centre with its label on its left half; its right half shows the panel itself. A point
    // just beyond its right edge is covered once the hovered button has grown by 8%.
    const int centreX = width / 2;
    const int optionsY = height / 2 + 50;
    const int panelX = centreX + 120;
    const int edgeX = centreX + 156;
    const int backgroundX = centreX + 165;
    // The loading screen before the menu is white; the menu's sky behind is darker.
    test::ScreenColor background;
    test::ScreenColor resting;
    ASSERT_TRUE(game.WaitFor([&] {
        background = ScreenPixel(backgroundX, optionsY);
        resting = ScreenPixel(panelX, optionsY);
        return ColorDistance(background, test::ScreenColor{255, 255, 255}) > 120 &&
               ColorDistance(resting, background) > 20;
    })) << "the title menu's buttons are not drawn: panel " << test::Describe(resting) << ", background "
        << test::Describe(background) << "\n"
        << game.LogText();
    // The sky brightens for a second as the menu's veil clears, which on a loaded machine
    // spans many reads: the two sides of the edge are compared within one read.
    test::ScreenColor edge;
    EXPECT_TRUE(game.WaitFor([&] {
        edge = ScreenPixel(edgeX, optionsY);
        background = ScreenPixel(backgroundX, optionsY);
        return ColorDistance(edge, background) < 8;
    })) << "the resting button is 300 pixels wide: " << test::Describe(edge) << " beyond its edge, "
        << test::Describe(background) << " further out";
    EXPECT_EQ(0u, CountLogLines(game, "PlayUISound | "));

    ASSERT_TRUE(HoverOn(game, centreX + 60, optionsY)) << game.LogText();
    // Lit: brighter, towards the hover colour's light blue, and grown over its edge.
    // Colour and size change over the behaviours' time, so both are awaited together.
    test::ScreenColor lit;
    EXPECT_TRUE(game.WaitFor([&] {
        lit = ScreenPixel(panelX, optionsY);
        edge = ScreenPixel(edgeX, optionsY);
        return lit.b > resting.b + 60 && lit.g > resting.g + 40 && ColorDistance(edge, lit) < 16;
    })) << "resting " << test::Describe(resting) << ", hovered " << test::Describe(lit) << ", beyond the resting edge "
        << test::Describe(edge) << " (the hovered button grows over it)";
    EXPECT_EQ(0u, CountLogLines(game, "PlayUISound | UIClick.xml")) << "no click before the press";

    test::Shell("xdotool click 1 mousemove 5 5");
    ASSERT_TRUE(game.WaitForLogLine("InGameMenuState::Init | Initing Level")) << game.LogText();
    EXPECT_TRUE(game.LogHas("PlayUISound | UIClick.xml"));

    // The options page's Back button, 300 pixels below the centre, returns to the title
    // menu, whose Options button stands there again, resting once the pointer left it: as
    // New game, 30 pixels above the centre, which the pointer never touched (the first look
    // at Options may have come while the menu still faded in). The page answers the
    // pointer once Back lights up under it; the pointer then leaves, and comes back with
    // the click.
    const std::string backAt = std::to_string(centreX + 60) + " " + std::to_string(height / 2 + 300);
    ASSERT_TRUE(HoverOn(game, centreX + 60, height / 2 + 300)) << game.LogText();
    PointAt(5, 5);
    ASSERT_TRUE(game.WaitFor([&] { return IsRestingPanel(ScreenPixel(centreX + 60, height / 2 + 300)); }))
        << "Back rests once the pointer left it";
    test::Shell("xdotool mousemove " + backAt + " click 1 mousemove 5 5");
    ASSERT_TRUE(game.WaitForLogLine("GameState::UnInit | UnIniting Level")) << game.LogText();
    test::ScreenColor back;
    test::ScreenColor untouched;
    EXPECT_TRUE(game.WaitFor([&] {
        back = ScreenPixel(panelX, optionsY);
        untouched = ScreenPixel(panelX, height / 2 - 30);
        return ColorDistance(back, untouched) < 8 && IsRestingPanel(back);
    })) << "the title menu after the options page: Options " << test::Describe(back) << ", New game "
        << test::Describe(untouched);

    // Quit, 130 pixels below the centre: the screen fades, then the game ends as any quit does.
    ASSERT_TRUE(HoverOn(game, centreX + 60, height / 2 + 130)) << game.LogText();
    Click();
    ExpectCleanEnd(game);
    EXPECT_TRUE(game.LogHas("Main | Main loop ended at level clock ", false));
    EXPECT_EQ(1u, CountLogLines(game, "InGameMenuState::Init | Initing Level")) << "one page for one click";
}

// Level0 with its hero starting at the foot of the yard's side way instead of at the west
// end of the main way: W runs the hero north over a pad that sinks the gate beyond it (the
// hero waits at the gate until it is down), over a switch plate that sets the stone disc
// turning, and into a bed of spikes. The hero's death starts the rewind; Shift+Q plays the
// level back to its start and W runs the hero again, over the pad whose gate, closed again
// by the rewind, sinks a second time. Either build, through the level launcher.
TEST_F(GameRunTest, Level0sPadSinksItsGateTheSwitchTurnsTheDiscTheSpikesKillAndQBringsTheHeroBack)
{
    if (test::Shell("command -v xdotool").empty())
        GTEST_SKIP() << "xdotool is not installed";
    int width = 0;
    int height = 0;
    ASSERT_TRUE(plat::GetDesktopSize(width, height));
    std::string level;
    ASSERT_TRUE(plat::ReadFile(test::SourcePath("assets/levels/level0.xml"), level));
    const std::string start = "<Name>Hero</Name>\n        <Position>30 0.2 0</Position>";
    const size_t hero = level.find(start);
    ASSERT_NE(std::string::npos, hero) << "level0's hero starts elsewhere";
    level.replace(hero, start.size(), "<Name>Hero</Name>\n        <Position>80 0.2 -4</Position>");
    const std::string folder = LevelFolder("yard", level, {});
    // The window opens under the pointer, so the camera is not turned and W runs north.
    PointAt(width / 2, height / 2);
    GameProcess game("mechanics", {}, folder);
    game.SetBinary(NOX_LEVEL_LAUNCHER);
    ASSERT_TRUE(game.Start());
    ExpectStarted(game);
    ASSERT_TRUE(game.WaitForLogLine("GamePlayState::Init | Done Initing")) << game.LogText();
    const std::string window = game.WindowId();
    ASSERT_FALSE(window.empty());
    ASSERT_TRUE(game.WaitFor([&] { return test::FocusedWindowId() == window; }));

    const std::string open = "DoorComponent::Update | YardGate is open";
    const std::string turned = "ActivateComponent::OnTriggerRegionMessage | YardDisc throws its switches";
    const std::string killed = "KillOnTouchComponent::OnCollision | YardSpikes kills Hero";
    test::Shell("xdotool keydown w");
    const bool wasOpened = game.WaitForLogLine(open);
    const bool wasTurned = wasOpened && game.WaitForLogLine(turned);
    const bool wasKilled = wasTurned && game.WaitForLogLine(killed);
    test::Shell("xdotool keyup w");
    const bool rewound = wasKilled && game.WaitForLogLine(kRewinding, false);
    test::Shell("xdotool keydown shift keydown q");
    const bool reachedStart = rewound && game.WaitForLogLine(kOldest, false);
    test::Shell("xdotool keyup q keyup shift");
    const bool resumed = reachedStart && PressAndWaitFor(game, "keydown w", kResumed);
    const bool openedAgain = resumed && game.WaitFor([&] { return CountLogLines(game, open) >= 2; });
    test::Shell("xdotool keyup w");
    ExpectCleanQuit(game);

    const std::string log = game.LogText();
    ASSERT_TRUE(wasOpened) << log;
    ASSERT_TRUE(wasTurned) << log;
    ASSERT_TRUE(wasKilled) << log;
    ASSERT_TRUE(rewound) << log;
    ASSERT_TRUE(reachedStart) << log;
    ASSERT_TRUE(resumed) << log;
    EXPECT_TRUE(openedAgain) << "the hero, back at the start, runs over the pad again: " << log;
    const std::vector<std::string> lines = test::Lines(log);
    const auto at = [&](const std::string& line) { return std::find(lines.begin(), lines.end(), line) - lines.begin(); };
    EXPECT_LT(at(open), at(turned));
    EXPECT_LT(at(turned), at(killed));
}

// W held from level0's start runs the hero north off the end of the drawn floor: it falls,
// the unseen floor far below kills it and the rewind starts; the player does not run on
// through a void.
TEST_F(GameRunTest, Level0sHeroRunOffTheFloorsEdgeFallsDiesAndTheRewindStarts)
{
    if (test::Shell("command -v xdotool").empty())
        GTEST_SKIP() << "xdotool is not installed";
    int width = 0;
    int height = 0;
    ASSERT_TRUE(plat::GetDesktopSize(width, height));
    PointAt(width / 2, height / 2);
    GameProcess game("edge");
    game.SetBinary(NOX_LEVEL_LAUNCHER);
    ASSERT_TRUE(game.Start());
    ExpectStarted(game);
    ASSERT_TRUE(game.WaitForLogLine("GamePlayState::Init | Done Initing")) << game.LogText();
    const std::string window = game.WindowId();
    ASSERT_FALSE(window.empty());
    ASSERT_TRUE(game.WaitFor([&] { return test::FocusedWindowId() == window; }));

    const std::string killed = "KillOnTouchComponent::OnCollision | KillPlane kills Hero";
    test::Shell("xdotool keydown w");
    const bool wasKilled = game.WaitForLogLine(killed);
    test::Shell("xdotool keyup w");
    const bool rewound = wasKilled && game.WaitForLogLine(kRewinding, false);
    ExpectCleanQuit(game);
    const std::string log = game.LogText();
    ASSERT_TRUE(wasKilled) << log;
    EXPECT_TRUE(rewound) << log;
}

namespace
{
const char* const kTakeOff = "HeroControlComponent::TakeOff | 'Hero' jumps at (";
const char* const kLanding = "HeroControlComponent::Land | 'Hero' lands at (";

// Where the log's lines starting with `prefix` say, from the "(x, y, z)" that follows it,
// in order; and for a landing the air time after it.
struct HeroEvent
{
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float air = 0.0f;
};

std::vector<HeroEvent> HeroEvents(const std::string& log, const std::string& prefix)
{
    std::vector<HeroEvent> events;
    for (const std::string& line : test::LinesStartingWith(test::Lines(log), prefix))
    {
        HeroEvent event;
        char comma = 0;
        std::istringstream in(line.substr(prefix.size()));
        in >> event.x >> comma >> event.y >> comma >> event.z;
        const size_t after = line.find(") after ");
        if (after != std::string::npos)
            event.air = std::stof(line.substr(after + 8));
        events.push_back(event);
    }
    return events;
}

float Horizontal(const HeroEvent& a, const HeroEvent& b)
{
    return std::hypot(b.x - a.x, b.z - a.z);
}

// Gives the keyboard to the game's window without moving the pointer, which a level holds
// and would take for a turn of the camera.
bool FocusWithoutPointing(GameProcess& game)
{
    const std::string window = game.WindowId();
    if (window.empty())
        return false;
    return game.WaitFor([&] {
        test::Shell("xdotool windowfocus " + window);
        game.RunFor(50);
        return test::FocusedWindowId() == window;
    });
}

// Taps Space until the log holds `count` take-offs (a tap while the hero is in the air
// does nothing, so it is tapped again).
bool JumpUntil(GameProcess& game, size_t count)
{
    return game.WaitFor([&] {
        if (CountLogLines(game, kTakeOff) >= count)
            return true;
        test::Shell("xdotool key space");
        game.RunFor(250);
        return CountLogLines(game, kTakeOff) >= count;
    });
}

// Where the X server has the pointer.
std::pair<int, int> PointerAt()
{
    const std::string out = test::Shell("xdotool getmouselocation --shell");
    const size_t x = out.find("X=");
    const size_t y = out.find("Y=");
    if (x == std::string::npos || y == std::string::npos)
        return {-1, -1};
    return {std::atoi(out.c_str() + x + 2), std::atoi(out.c_str() + y + 2)};
}

// Moves the held pointer `dx` pixels sideways and waits until the game has taken the
// motion: the window system puts the pointer back at the window's centre when it does.
bool TurnBy(GameProcess& game, int dx, int width, int height)
{
    test::Shell("xdotool mousemove_relative -- " + std::to_string(dx) + " 0");
    return game.WaitFor([&] { return PointerAt() == std::make_pair(width / 2, height / 2); });
}

// How many pixels of two reads of one rectangle differ by more than a little.
size_t Differing(const std::vector<test::ScreenColor>& a, const std::vector<test::ScreenColor>& b)
{
    size_t count = 0;
    for (size_t i = 0; i < std::min(a.size(), b.size()); ++i)
        count += ColorDistance(a[i], b[i]) > 24 ? 1 : 0;
    return count + (a.size() > b.size() ? a.size() - b.size() : b.size() - a.size());
}

// How many pixels of two reads differ in their light (the grey a colour fades to) by more
// than a little: what a turn changes, and what the fading of the colours does not.
size_t DifferingInLight(const std::vector<test::ScreenColor>& a, const std::vector<test::ScreenColor>& b)
{
    const auto light = [](const test::ScreenColor& c) { return 0.299f * c.r + 0.587f * c.g + 0.114f * c.b; };
    size_t count = 0;
    for (size_t i = 0; i < std::min(a.size(), b.size()); ++i)
        count += std::fabs(light(a[i]) - light(b[i])) > 16.0f ? 1 : 0;
    return count + (a.size() > b.size() ? a.size() - b.size() : b.size() - a.size());
}

// The rectangle once it reads the same three times a third of a second apart: the view
// has come to rest (a turn, a fade, the picture's tint settling). On a loaded machine the
// game can go longer than that between two frames, so what settles may still be a frame
// from before the last input: a caller that needs the input's frame waits for it first.
std::vector<test::ScreenColor> Settled(GameProcess& game, int x, int y, int width, int height)
{
    std::vector<test::ScreenColor> last = test::ReadScreen(x, y, width, height);
    int same = 0;
    game.WaitFor([&] {
        game.RunFor(330);
        const std::vector<test::ScreenColor> now = test::ReadScreen(x, y, width, height);
        same = Differing(now, last) == 0 ? same + 1 : 0;
        last = now;
        return same >= 2;
    });
    return last;
}

// Turns the held view `dx` pixels and reads the rectangle once the turn is drawn and has
// settled: the game has taken the motion (TurnBy), and a frame's light differs from
// `view`, the settled picture of the old heading, in more than `changed` pixels. `view`
// becomes the new heading's picture. False when the pointer was not put back, or the
// new heading was never drawn.
bool TurnAndSee(GameProcess& game, int dx, std::vector<test::ScreenColor>& view, size_t changed, int x, int y,
                int width, int height, int screenWidth, int screenHeight)
{
    if (!TurnBy(game, dx, screenWidth, screenHeight))
        return false;
    const bool drawn = game.WaitFor(
        [&] { return DifferingInLight(test::ReadScreen(x, y, width, height), view) > changed; });
    view = Settled(game, x, y, width, height);
    return drawn;
}

// How colourful the rectangle is: the spread of a pixel's channels, on average.
float Colourfulness(const std::vector<test::ScreenColor>& pixels)
{
    float sum = 0.0f;
    for (const test::ScreenColor& c : pixels)
        sum += static_cast<float>(std::max({c.r, c.g, c.b}) - std::min({c.r, c.g, c.b}));
    return pixels.empty() ? 0.0f : sum / static_cast<float>(pixels.size());
}

// Waits until the colours of the rectangle no longer fade: twice in a row, a third of a
// second of the game's time takes less than half a percent off its colourfulness. Each
// frame of the fade takes a few percent off it, a step too small in any one pixel for
// Settled to see.
bool Faded(GameProcess& game, int x, int y, int width, int height)
{
    float last = Colourfulness(test::ReadScreen(x, y, width, height));
    int still = 0;
    return game.WaitFor([&] {
        game.RunFor(330);
        const float now = Colourfulness(test::ReadScreen(x, y, width, height));
        still = now >= last * 0.995f ? still + 1 : 0;
        last = now;
        return still >= 2;
    });
}

// How much redder than green and blue the rectangle is, on average.
float Redness(const std::vector<test::ScreenColor>& pixels)
{
    float sum = 0.0f;
    for (const test::ScreenColor& c : pixels)
        sum += static_cast<float>(c.r) - 0.5f * static_cast<float>(c.g + c.b);
    return pixels.empty() ? 0.0f : sum / static_cast<float>(pixels.size());
}
} // namespace

// A player's first moments in level0: W held runs the hero, Space jumps it (twice, with the
// run carrying it on between), a tap of Q holds time still; the mouse then turns the view
// a full turn and more, past every edge of the screen, back to the picture it started
// from; Q held plays the world back under a red tint with the rewind clock at the centre,
// which reddens once the history's oldest step is reached.
TEST_F(GameRunTest, Level0sHeroRunsJumpsLooksAroundWithoutEndAndRewindsUnderTheClock)
{
    if (test::Shell("command -v xdotool").empty())
        GTEST_SKIP() << "xdotool is not installed";
    int width = 0;
    int height = 0;
    ASSERT_TRUE(plat::GetDesktopSize(width, height));
    PointAt(width / 2, height / 2);
    GameProcess game("herorun");
    game.SetBinary(NOX_LEVEL_LAUNCHER);
    ASSERT_TRUE(game.Start());
    ExpectStarted(game);
    size_t loading = 0;
    ASSERT_TRUE(game.WaitFor([&] {
        return (loading = PixelsLike(width / 2 - 150, height / 2 - 150, 300, 300, IsWhite)) < 1000;
    })) << loading << " white pixels: the loading screen stays";
    ASSERT_TRUE(FocusWithoutPointing(game));
    // The lower part of the screen: the floor around the hero, below the hints.
    const int bandY = height * 3 / 5;
    const int bandHeight = height * 7 / 20;
    const float runningRedness = Redness(test::ReadScreen(0, bandY, width, bandHeight));

    // W held: a jump and its landing; W let go, a second jump further on. The floor ends
    // some 150 north of the start, which the run reaches within seconds, and on a loaded
    // machine a key's release reaches the game many steps after it is sent: W goes as soon
    // as the hero is down again.
    test::Shell("xdotool keydown w");
    const bool jumped = JumpUntil(game, 1);
    const bool landed = jumped && game.WaitFor([&] { return CountLogLines(game, kLanding) >= 1; });
    test::Shell("xdotool keyup w");
    const bool jumpedAgain = landed && JumpUntil(game, 2);

    // Time stands still; the mouse turns the view. The first motion after a while may go to
    // placing the pointer: a small one goes first. The starting view is taken after one
    // turn, so that it is a frame known to show its heading. While time stands still the
    // picture's colours fade towards grey, a little each frame: the turns wait until they
    // have faded as far as they go, since the glow and the sky do not keep their light as
    // they fade. The views are compared by their light all the same.
    bool held = PressAndWaitFor(game, "key q", kRewinding);
    // Should the hero still have run off the edge, the death stopped time before Q did:
    // Q held plays it back onto the floor, as a player would, and let go leaves time
    // standing there. (The dead hero's camera looks over bare floor, which a turn leaves
    // looking the same.)
    if (held && test::Count(game.LogText(), "kills Hero") > 0)
    {
        test::Shell("xdotool keydown q");
        held = game.WaitFor([&] { return CountLogLines(game, kHeroBack) > 0; }) && game.RunFor(1000);
        test::Shell("xdotool keyup q");
    }
    const bool primed = held && TurnBy(game, 10, width, height) && Faded(game, 0, bandY, width, bandHeight);
    const size_t pixels = static_cast<size_t>(width) * static_cast<size_t>(bandHeight);
    std::vector<test::ScreenColor> view = Settled(game, 0, bandY, width, bandHeight);
    // 0.0014 radians a pixel: 374 pixels twelve times make a full turn, 3.5 screens wide.
    const auto turn = [&](int moves) {
        bool done = true;
        for (int move = 0; move < moves && done; ++move)
            done = TurnAndSee(game, 374, view, pixels / 50, 0, bandY, width, bandHeight, width, height);
        return done;
    };
    bool turned = primed && turn(1);
    const std::vector<test::ScreenColor> start = view;
    turned = turned && turn(6);
    const std::vector<test::ScreenColor> half = view;
    turned = turned && turn(6);
    const std::vector<test::ScreenColor> full = view;

    // While time stands still the clock shows at the centre, white; Q held plays the world
    // back under a red tint, and once the oldest step is reached the clock turns red.
    const int clockX = width / 2 - 40;
    const int clockY = height / 2 - 40;
    // The dial is pale but partly clear: light over the picture, not white.
    const size_t paleDial = PixelsLike(clockX, clockY, 80, 80,
                                       [](const test::ScreenColor& c) { return std::min({c.r, c.g, c.b}) >= 150; });
    test::Shell("xdotool keydown q");
    float playedRedness = 0.0f;
    const bool playedBack = game.WaitFor([&] {
        playedRedness = Redness(test::ReadScreen(0, bandY, width, bandHeight));
        return playedRedness > runningRedness + 30.0f;
    });
    const bool oldest = game.WaitForLogLine(kOldest, false);
    size_t redDial = 0;
    const bool reddened = oldest && game.WaitFor([&] {
        redDial = PixelsLike(clockX, clockY, 80, 80,
                             [](const test::ScreenColor& c) { return c.r >= 150 && c.g <= 60 && c.b <= 60; });
        return redDial > 800;
    });
    test::Shell("xdotool keyup q");
    ExpectCleanQuit(game);

    const std::string log = game.LogText();
    ASSERT_TRUE(jumped) << log;
    ASSERT_TRUE(landed) << log;
    ASSERT_TRUE(jumpedAgain) << log;
    const std::vector<HeroEvent> jumps = HeroEvents(log, kTakeOff);
    const std::vector<HeroEvent> landings = HeroEvents(log, kLanding);
    ASSERT_GE(jumps.size(), 2u);
    ASSERT_GE(landings.size(), 1u);
    EXPECT_GT(landings[0].air, 0.3f) << "a jump, not a stumble";
    EXPECT_GT(Horizontal(jumps[0], landings[0]), 5.0f) << "the run carries the jump on";
    EXPECT_GT(Horizontal(jumps[0], jumps[1]), 10.0f) << "the hero ran between the jumps";

    ASSERT_TRUE(held) << log;
    ASSERT_TRUE(turned) << "the pointer was not put back (the game does not hold it), or a turn was never drawn";
    EXPECT_GT(DifferingInLight(start, half), pixels / 4) << "half a turn shows another view";
    EXPECT_LT(DifferingInLight(start, full), pixels / 50) << "a full turn shows the view it started from";

    EXPECT_GT(paleDial, 800u) << "the clock's dial while time stands still";
    EXPECT_TRUE(playedBack) << "played back: redness " << playedRedness << ", running " << runningRedness;
    ASSERT_TRUE(oldest) << log;
    EXPECT_TRUE(reddened) << redDial << " red pixels of the clock at the oldest step";
}
