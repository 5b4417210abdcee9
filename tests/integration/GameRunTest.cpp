// The game program itself on a real X display (Xvfb in CI): it starts, runs its fixed-step
// loop, quits on Alt+F4 and on a termination signal, and leaves the first-run settings.
//
// Every wait is bounded by a generous deadline and wakes up on what it waits for (a change
// in the run's folder, the end of the process), so a slow machine only makes it slower.
#include "nox/Config.h"
#include "support/SystemLogLines.h"
#include "support/TestSupport.h"

#include "platform/Files.h"
#include "platform/WindowSystem.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <tinyxml2.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <map>
#include <poll.h>
#include <sstream>
#include <string>
#include <sys/inotify.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "DisplaySupport.h"

namespace
{
using Clock = std::chrono::steady_clock;

// Long enough for a sanitizer build on a loaded machine; a healthy run needs a fraction.
constexpr std::chrono::seconds kDeadline(90);

// One run of the game binary with its own profile and temporary folder.
class GameProcess
{
public:
    explicit GameProcess(const std::string& name) : mFolder(test::ScratchFolder() + "/" + name)
    {
        std::filesystem::create_directories(mFolder);
        mWatch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        if (mWatch >= 0)
            inotify_add_watch(mWatch, mFolder.c_str(), IN_CREATE | IN_MODIFY | IN_CLOSE_WRITE);
    }

    ~GameProcess()
    {
        if (mPid > 0 && !mExited)
        {
            kill(mPid, SIGKILL);
            int status = 0;
            waitpid(mPid, &status, 0);
        }
        if (mPidFd >= 0)
            close(mPidFd);
        if (mWatch >= 0)
            close(mWatch);
    }

    // Sets a variable of the game's environment; before Start.
    void SetEnv(const std::string& name, const std::string& value) { mEnvironment.emplace_back(name, value); }

    bool Start()
    {
        const std::string out = mFolder + "/stdout.txt";
        const std::string err = mFolder + "/stderr.txt";
        mPid = fork();
        if (mPid == 0)
        {
            setenv("USERPROFILE", mFolder.c_str(), 1);
            setenv("TMPDIR", mFolder.c_str(), 1);
            setenv("NOX_NONINTERACTIVE", "1", 1);
            for (const auto& variable : mEnvironment)
                setenv(variable.first.c_str(), variable.second.c_str(), 1);
            const int outFd = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            const int errFd = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            dup2(outFd, 1);
            dup2(errFd, 2);
            execl(NOX_GAME_BINARY, NOX_GAME_BINARY, static_cast<char*>(nullptr));
            _exit(127);
        }
        if (mPid < 0)
            return false;
        mPidFd = static_cast<int>(syscall(SYS_pidfd_open, mPid, 0));
        return true;
    }

    std::string LogText() const
    {
        std::error_code ignored;
        for (const auto& entry : std::filesystem::directory_iterator(mFolder, ignored))
        {
            const std::string name = entry.path().filename().string();
            if (name.compare(0, 7, "NOXLog_") == 0)
                return test::ReadText(entry.path().string());
        }
        return std::string();
    }

    // A whole line, or with `whole` false a line that starts with `line`.
    bool LogHas(const std::string& line, bool whole = true) const
    {
        for (const std::string& l : test::Lines(LogText()))
        {
            if (whole ? l == line : l.compare(0, line.size(), line) == 0)
                return true;
        }
        return false;
    }

    // Waits until `line` is in the log (or the game has ended, or the deadline passed).
    bool WaitForLogLine(const std::string& line)
    {
        const Clock::time_point end = Clock::now() + kDeadline;
        while (!LogHas(line))
        {
            if (Exited() || Clock::now() >= end)
                return LogHas(line);
            WaitForChange(200);
        }
        return true;
    }

    // Waits until the game ends; `nudge` runs between waits (a repeated key press).
    bool WaitForExit(const std::function<void()>& nudge = nullptr)
    {
        const Clock::time_point end = Clock::now() + kDeadline;
        while (!Exited() && Clock::now() < end)
        {
            if (nudge)
                nudge();
            WaitForProcess(1000);
        }
        return Exited();
    }

    // Lets the game run for about that long; false if it ended meanwhile.
    bool RunFor(int milliseconds)
    {
        const Clock::time_point end = Clock::now() + std::chrono::milliseconds(milliseconds);
        while (!Exited() && Clock::now() < end)
            WaitForProcess(static_cast<int>(
                std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()).count() + 1));
        return !Exited();
    }

    void Signal(int signal) const { kill(mPid, signal); }

    bool Exited()
    {
        if (mExited)
            return true;
        int status = 0;
        if (waitpid(mPid, &status, WNOHANG) == mPid)
        {
            mExited = true;
            mStatus = status;
        }
        return mExited;
    }

    // The exit code, or -1 when the process did not exit normally.
    int ExitCode() const { return WIFEXITED(mStatus) ? WEXITSTATUS(mStatus) : -1; }

    std::string SettingsPath() const { return mFolder + "/My Documents/Orlith/GlimmerWake/Save.xml"; }
    std::string StdoutText() const { return test::ReadText(mFolder + "/stdout.txt"); }
    std::string StderrText() const { return test::ReadText(mFolder + "/stderr.txt"); }

private:
    void WaitForChange(int milliseconds)
    {
        pollfd fds[2] = {{mWatch, POLLIN, 0}, {mPidFd, POLLIN, 0}};
        if (poll(fds, 2, milliseconds) > 0 && (fds[0].revents & POLLIN))
        {
            char buffer[4096];
            while (read(mWatch, buffer, sizeof(buffer)) > 0)
            {
            }
        }
    }

    void WaitForProcess(int milliseconds)
    {
        pollfd fd = {mPidFd, POLLIN, 0};
        poll(&fd, 1, milliseconds);
    }

    std::string mFolder;

    std::vector<std::pair<std::string, std::string>> mEnvironment;
    pid_t mPid = -1;
    int mPidFd = -1;
    int mWatch = -1;
    bool mExited = false;
    int mStatus = 0;
};

std::map<std::string, std::string> SettingsIn(const std::string& path)
{
    std::map<std::string, std::string> settings;
    const std::string text = test::ReadText(path);
    tinyxml2::XMLDocument document;
    if (document.Parse(text.c_str(), text.size()) != tinyxml2::XML_SUCCESS)
        return settings;
    for (const tinyxml2::XMLElement* e = document.FirstChildElement(); e; e = e->NextSiblingElement())
        settings[e->Name()] = e->GetText() ? e->GetText() : "";
    return settings;
}

// The level clock the game reached, from its last progress line; negative when missing.
float LevelClockAtExit(const std::string& log)
{
    const std::string prefix = "Main | Main loop ended at level clock ";
    for (const std::string& line : test::Lines(log))
    {
        if (line.compare(0, prefix.size(), prefix) == 0)
            return std::stof(line.substr(prefix.size()));
    }
    return -1.0f;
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

        std::map<std::string, std::string> settings = SettingsIn(game.SettingsPath());
        // The window's size is the desktop's, whatever the display is.
        EXPECT_FALSE(settings["Width"].empty());
        EXPECT_FALSE(settings["Height"].empty());
        settings.erase("Width");
        settings.erase("Height");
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
};
} // namespace

TEST_F(GameRunTest, TerminationSignalEndsTheRunCleanlyAfterSixtyStepsPerSecond)
{
    GameProcess game("sigterm");
    ASSERT_TRUE(game.Start());
    ExpectStarted(game);
    const Clock::time_point running = Clock::now();
    ASSERT_TRUE(game.RunFor(2000)) << game.StderrText();
    const double seconds = std::chrono::duration<double>(Clock::now() - running).count();
    game.Signal(SIGTERM);
    ExpectCleanEnd(game);

    // The level clock advances one fixed step per step. It can never run ahead of real
    // time; it falls far behind only if the loop does not keep its rate.
    const float clock = LevelClockAtExit(game.LogText());
    EXPECT_LE(clock, seconds + 0.5);
    EXPECT_GE(clock, seconds * 0.75 - 0.25);
}

TEST_F(GameRunTest, AltF4EndsTheRunCleanly)
{
    if (test::Shell("command -v xdotool").empty())
        GTEST_SKIP() << "xdotool is not installed";
    GameProcess game("altf4");
    ASSERT_TRUE(game.Start());
    ExpectStarted(game);
    ASSERT_FALSE(test::Shell("xdotool search --name '^Glimmer Wake$'").empty());
    // Without a window manager the window under the pointer has the keyboard. A press
    // that arrives before the window takes it is repeated.
    test::Shell("xdotool mousemove 100 100");
    ASSERT_TRUE(game.WaitForExit([] { test::Shell("xdotool key alt+F4"); })) << game.LogText();
    ExpectCleanEnd(game);
    EXPECT_TRUE(game.LogHas("Main | Main loop ended at level clock ", false));
}

TEST_F(GameRunTest, InterruptEndsTheRunCleanly)
{
    GameProcess game("sigint");
    ASSERT_TRUE(game.Start());
    ExpectStarted(game);
    game.Signal(SIGINT);
    ExpectCleanEnd(game);
}

namespace
{
// A rewind event's frame and the heights of the objects its positions line lists:
// "<event> at frame F, level clock C; ..." followed by "TimeRewindManager | Positions: ID (x, y, z) ...".
struct RewindEvent
{
    int frame = -1;
    std::vector<float> heights;
};

RewindEvent FindRewindEvent(const std::string& log, const std::string& event)
{
    RewindEvent found;
    const std::vector<std::string> lines = test::Lines(log);
    for (size_t i = 0; i + 1 < lines.size(); ++i)
    {
        if (lines[i].compare(0, event.size(), event) != 0)
            continue;
        found.frame = std::stoi(lines[i].substr(event.size() + std::string(" at frame ").size()));
        std::istringstream positions(lines[i + 1].substr(lines[i + 1].find(':') + 1));
        unsigned id = 0;
        char open = 0;
        float x = 0.0f;
        float y = 0.0f;
        float z = 0.0f;
        char comma = 0;
        while (positions >> id >> open >> x >> comma >> y >> comma >> z >> open)
            found.heights.push_back(y);
        return found;
    }
    return found;
}
} // namespace

// level0's crates fall for the first seconds. Shift+Q plays them back up, E forward again,
// W resumes time in the air: the log's rewind lines show the frames and where they were.
TEST_F(GameRunTest, QRewindsLevel0EPlaysItForwardAndWResumes)
{
#if !NOX_EDITOR
    GTEST_SKIP() << "the shipping build starts at the splash screen, which leads to no level yet";
#endif
    if (test::Shell("command -v xdotool").empty())
        GTEST_SKIP() << "xdotool is not installed";
    GameProcess game("rewind");
    ASSERT_TRUE(game.Start());
    ExpectStarted(game);
    test::Shell("xdotool mousemove 100 100");
    ASSERT_TRUE(game.RunFor(4000));
    test::Shell("xdotool keydown shift q");
    ASSERT_TRUE(game.RunFor(1500));
    test::Shell("xdotool keyup q shift keydown e");
    ASSERT_TRUE(game.RunFor(600));
    test::Shell("xdotool keyup e keydown w");
    ASSERT_TRUE(game.RunFor(300));
    test::Shell("xdotool keyup w");
    ASSERT_TRUE(game.RunFor(300));
    game.Signal(SIGTERM);
    ExpectCleanEnd(game);

    const std::string log = game.LogText();
    const RewindEvent start = FindRewindEvent(log, "TimeRewindManager::StartRewind | Rewinding");
    const RewindEvent resume = FindRewindEvent(log, "TimeRewindManager::Resume | Time resumes");
    ASSERT_GT(start.frame, 60) << log;
    ASSERT_GE(resume.frame, 0) << log;
    EXPECT_LT(resume.frame, start.frame);
    ASSERT_EQ(4u, start.heights.size()) << log;
    ASSERT_EQ(4u, resume.heights.size()) << log;
    // Resting on the floor when the rewind started, back up in the air when time resumed.
    float rise = 0.0f;
    for (size_t i = 0; i < start.heights.size(); ++i)
        rise = std::max(rise, resume.heights[i] - start.heights[i]);
    EXPECT_GT(rise, 5.0f) << log;
    EXPECT_LT(LevelClockAtExit(log), start.frame / 60.0f) << "the level clock went back with the world";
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
