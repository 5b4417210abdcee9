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
        run.Clear();
        run.StoreSettings("<FullScreen>0</FullScreen>\n<Height>600</Height>\n<Width>800</Width>\n");
        ASSERT_TRUE(run.Start());
        ASSERT_TRUE(run.WaitForLogLine("GamePlayState::Init | Done Initing")) << run.LogText() << run.StderrText();
        const std::string window = run.WindowId();
        ASSERT_FALSE(window.empty());
        // The level holds the pointer from its start; the pointer starts over the window.
        test::Shell("xdotool mousemove 400 300");
        for (const std::string& action : c.actions)
            test::Shell("xdotool " + WithWindow(action, window));
        EXPECT_TRUE(run.RunFor(500)) << run.StderrText();
        const size_t saved = run.Count("System::Shutdown | Saving SaveData");
        run.Signal(SIGTERM);
        // A game caught in the pump never ends on its own; a healthy one takes moments.
        ASSERT_TRUE(run.WaitForQuit(test::GameProcess::kQuit)) << "no answer to SIGTERM\n" << run.LogText();
        EXPECT_EQ(0, run.ExitCode()) << run.StderrText();
        EXPECT_EQ(saved + 1, run.Count("System::Shutdown | Saving SaveData"));
        const auto settings = test::SettingsIn(run.SettingsPath());
        EXPECT_EQ("800", settings.count("Width") ? settings.at("Width") : "") << run.Settings();
        EXPECT_EQ("0", settings.count("FullScreen") ? settings.at("FullScreen") : "") << run.Settings();
    }
}
