// The pointer the game holds for mouse look, while other clients move and resize its window
// on a bare display (no window manager): the game keeps answering, and a termination signal
// ends it with its settings written, wherever the window went.
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <string>
#include <vector>

#include "DisplayRunTest.h"
#include "DisplaySupport.h"
#include "GameProcess.h"

namespace
{
class HeldPointerRunTest : public test::DisplayRunTest
{
};

// Replaces every "{window}" of an xdotool command line by the window's id.
std::string WithWindow(std::string command, const std::string& window)
{
    const std::string mark = "{window}";
    for (size_t at = command.find(mark); at != std::string::npos; at = command.find(mark))
        command.replace(at, mark.size(), window);
    return command;
}

// Starts the run's level, which holds the pointer from its start, with these settings, and
// puts the pointer over the window. The window's id; empty when the level did not come up.
std::string StartHoldingLevel(test::GameProcess& run, const std::string& settings)
{
    run.Clear();
    run.StoreSettings(settings);
    if (!run.Start() || !run.WaitForLogLine("GamePlayState::Init | Done Initing"))
        return std::string();
    const std::string window = run.WindowId();
    test::Shell("xdotool mousemove 400 300");
    return window;
}

// Ends the run with a termination signal: a game caught in the pump never ends on its own,
// a healthy one quits at once and writes its settings as a quit does.
void ExpectQuitWithSettings(test::GameProcess& run, const std::string& width, const std::string& fullScreen)
{
    const size_t saved = run.Count("System::Shutdown | Saving SaveData");
    run.Signal(SIGTERM);
    ASSERT_TRUE(run.WaitForQuit(test::GameProcess::kQuit)) << "no answer to SIGTERM\n" << run.LogText();
    EXPECT_EQ(0, run.ExitCode()) << run.StderrText();
    EXPECT_EQ(saved + 1, run.Count("System::Shutdown | Saving SaveData"));
    const auto settings = test::SettingsIn(run.SettingsPath());
    EXPECT_EQ(width, settings.count("Width") ? settings.at("Width") : "") << run.Settings();
    EXPECT_EQ(fullScreen, settings.count("FullScreen") ? settings.at("FullScreen") : "") << run.Settings();
}
} // namespace

// The shortest part of a recorded stretch of random input that froze the game for ever:
// with the pointer held (a level's mouse look), the window is moved so far that its centre
// lies beside or above the screen, and the pointer moves over what is left of it. The hold
// put the pointer back at the centre after every motion, the screen's edge stopped it short,
// and each put-back brought another motion inside the same pump.
TEST_F(HeldPointerRunTest, AWindowWhoseCentreLeavesTheScreenLeavesTheGameAnsweringATerminationSignal)
{
    struct Case
    {
        const char* name;
        std::vector<std::string> actions;
    };
    const std::string right = std::to_string(mWidth - 180);
    const std::string inside = std::to_string(mWidth - 80);
    const std::vector<Case> cases = {
        {"beside", {"windowmove {window} " + right + " 40", "mousemove " + inside + " 200", "mousemove_relative 12 9"}},
        {"above",
         {"windowmove {window} 100 -450", "mousemove 300 60", "mousemove_relative -7 5", "mousemove_relative 20 0"}},
        // The recorded burst: moves, a resize wider than the screen, then motion.
        {"resized",
         {"windowmove {window} 97 317", "windowmove {window} " + std::to_string(mWidth / 2 + 100) + " -89",
          "windowsize {window} " + std::to_string(mWidth + 600) + " 352", "mousemove " + inside + " 120",
          "mousemove_relative -40 3", "mousemove_relative 34 13"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        test::GameProcess run(std::string("heldpointer-") + c.name, NOX_LEVEL_LAUNCHER, {"level1.xml"});
        const std::string window =
            StartHoldingLevel(run, "<FullScreen>0</FullScreen>\n<Height>600</Height>\n<Width>800</Width>\n");
        ASSERT_FALSE(window.empty()) << run.LogText() << run.StderrText();
        for (const std::string& action : c.actions)
            test::Shell("xdotool " + WithWindow(action, window));
        EXPECT_TRUE(run.RunFor(500)) << run.StderrText();
        ExpectQuitWithSettings(run, "800", "0");
    }
}

// The same freeze with the window fullscreen on a display without a window manager. SDL
// counts a fullscreen window at its display's origin and at the mode's size, but nothing
// there moves or sizes the window for the switch, and any client may move it: the hold was
// weighed on that record and put the pointer back to a centre it could not reach, beside the
// screen or outside the window its grab keeps the pointer in. The recorded freezes came
// about 0.1 s after such a move; "moved, switched, resized" is one of them as it was played.
TEST_F(HeldPointerRunTest, AFullscreenWindowThatIsNotWhereSdlCountsItLeavesTheGameAnsweringATerminationSignal)
{
    struct Case
    {
        const char* name;
        bool startFullScreen;
        // xdotool command lines; "alt+Return" is typed with the keyboard given to the game,
        // and the next line waits until the game has switched.
        std::vector<std::string> actions;
    };
    const std::string width = std::to_string(mWidth);
    const std::string height = std::to_string(mHeight);
    const std::vector<Case> cases = {
        {"fullscreen, moved",
         true,
         {"windowmove {window} " + std::to_string(mWidth / 2 + 60) + " -100",
          "mousemove " + std::to_string(mWidth - 80) + " 200", "mousemove_relative 12 9", "mousemove_relative -5 4"}},
        {"shrunk, switched",
         false,
         {"windowsize {window} 400 300", "mousemove 200 150", "alt+Return", "mousemove_relative 10 10",
          "mousemove_relative -6 3"}},
        {"moved, switched, resized",
         false,
         {"windowmove {window} " + std::to_string(mWidth * 3 / 8) + " " + std::to_string(mHeight * 9 / 16),
          "mousemove " + std::to_string(mWidth * 3 / 8 + 100) + " " + std::to_string(mHeight * 9 / 16 + 100),
          "alt+Return",
          "windowsize {window} " + std::to_string(mWidth * 4 / 3) + " " + std::to_string(mHeight * 15 / 16),
          "mousemove_relative 12 -9", "mousemove_relative -20 6"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        test::GameProcess run(std::string("heldpointer-fullscreen-") + std::to_string(&c - cases.data()),
                              NOX_LEVEL_LAUNCHER, {"level1.xml"});
        // The display's own size, which is the one mode it offers.
        const std::string window = StartHoldingLevel(
            run, std::string("<FullScreen>") + (c.startFullScreen ? "1" : "0") + "</FullScreen>\n<Height>" + height +
                     "</Height>\n<Width>" + width + "</Width>\n");
        ASSERT_FALSE(window.empty()) << run.LogText() << run.StderrText();
        for (const std::string& action : c.actions)
        {
            if (action != "alt+Return")
            {
                test::Shell("xdotool " + WithWindow(action, window));
                continue;
            }
            // The switch makes the renderer's targets anew for the new size.
            const std::string remade = "Frame Buffer successfully created!";
            const size_t before = run.Count(remade);
            ASSERT_TRUE(run.GiveKeyboard());
            test::Shell("xdotool key --delay 80 alt+Return");
            ASSERT_TRUE(run.WaitFor([&] { return run.Count(remade) > before; })) << "no switch\n" << run.LogText();
        }
        EXPECT_TRUE(run.RunFor(500)) << run.StderrText();
        ExpectQuitWithSettings(run, width, "1");
    }
}
