// The level editor of the editor-enabled game on a real X display (Xvfb in CI), as a level
// designer meets it on level0: the level plays without bars; backtick freezes it under the
// bars in the Pause colour; a click boxes an object in white, Shift adds another and the
// empty sky clears them; the wheel, a middle-button drag, "o" and an arrow key move the
// view; F1 asks before Stop (Return keeps Pause, OK restarts the level under the Stop
// colour); backtick in Stop asks to save first, and No returns to the game without bars.
//
// The run is interactive, so the questions are real boxes: the test answers them as a
// person does, giving each box the keyboard as a window manager would. Every wait wakes up
// on what the game logs or draws and is bounded by a generous deadline.
#include "nox/Config.h"
#include "support/AssetTree.h"
#include "support/SystemLogLines.h"
#include "support/TestSupport.h"

#include "platform/Files.h"
#include "platform/WindowSystem.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <tinyxml2.h>

#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "DisplayRunTest.h"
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

// The gizmo's X handle at full strength, as it is drawn under the pointer: pure red. At its
// normal strength it is blended into what lies behind, over the floor a dull red that a
// looser test would take for the highlight.
bool IsRed(const test::ScreenColor& c)
{
    return c.r >= 230 && c.g <= 40 && c.b <= 40;
}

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

class EditorRunTest : public test::DisplayRunTest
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
        DisplayRunTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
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

    // The red pixels of the rectangle (x, y, width, height).
    size_t Red(int x, int y, int width, int height) const
    {
        size_t count = 0;
        for (const test::ScreenColor& c : test::ReadScreen(x, y, width, height))
            count += IsRed(c) ? 1 : 0;
        return count;
    }

    // The scene between the bars: below the top row, between the File bar's column and the
    // ObjectInformation bar at the right edge, above the KeyFrame bar's corner.
    WhiteSpot SceneWhite() const { return White(200, 120, mWidth - 430, mHeight - 250); }

    // The white pixels around a point of the scene.
    WhiteSpot WhiteAround(int x, int y) const { return White(x - 40, y - 90, 80, 180); }

    // Gives the game window the keyboard and waits until it has it.
    static bool FocusGame(EditorRun& run) { return run.GiveKeyboard(); }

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

    // Sends the xdotool `command` (a nudge of the pointer) until what the game draws shows
    // `done`, 40 times at most. Each nudge is given time to show before the next: a game slow
    // to draw would otherwise be sent every nudge at once and carry what it moves out of
    // the part of the screen the test looks at.
    static bool NudgeUntil(EditorRun& run, const std::string& command, const std::function<bool()>& done)
    {
        for (int nudge = 0; nudge < 40 && !done(); ++nudge)
        {
            test::Shell("xdotool " + command);
            run.WaitFor(done, std::chrono::milliseconds(500));
        }
        return run.WaitFor(done);
    }

    // Starts the run and waits until level0 is drawn (the loading screen's white gone) and
    // the window has the keyboard; false, with a failure naming the step, where it was not.
    bool StartDrawn(EditorRun& run)
    {
        if (!run.Start())
        {
            ADD_FAILURE() << "the game did not start\n" << run.StderrText();
            return false;
        }
        if (!run.WaitFor([&] { return run.Count("GamePlayState::Init | Done Initing") > 0; }))
        {
            ADD_FAILURE() << "the level did not load\n" << run.LogText();
            return false;
        }
        if (!run.WaitFor([&] { return SceneWhite().count < 1000; }))
        {
            ADD_FAILURE() << "the loading screen stays";
            return false;
        }
        if (!FocusGame(run))
        {
            ADD_FAILURE() << "the window does not take the keyboard";
            return false;
        }
        return true;
    }

    // Backtick: the bars come in the Pause colour over the frozen level.
    bool EnterPause(EditorRun& run)
    {
        test::Shell("xdotool key grave");
        if (run.WaitFor([&] { return ShownBars() == Bars::Pause; }))
            return true;
        ADD_FAILURE() << "the Pause bars do not show\n" << run.LogText();
        return false;
    }

    // F1 and OK: the level restarts under the Stop colour.
    bool EnterStop(EditorRun& run)
    {
        const size_t restarts = run.Count("GameStateManager::Restart");
        test::ShownWindow box;
        test::Shell("xdotool key F1");
        if (!WaitForBox(run, "Changing to Stop Mode", box))
            return false;
        std::vector<std::pair<int, int>> buttons;
        if (!run.WaitFor([&] { return (buttons = BoxButtons(box, 2)).size() == 2; }))
            return false;
        test::Shell("xdotool mousemove " + std::to_string(buttons[0].first) + " " + std::to_string(buttons[0].second) +
                    " click 1");
        return BoxGone(run, "Changing to Stop Mode") && FocusGame(run) &&
               run.WaitFor([&] { return run.Count("GameStateManager::Restart") > restarts; }) &&
               run.WaitFor([&] { return ShownBars() == Bars::Stop; });
    }

    // The File bar's width in the top row: the eight row bars share what the window leaves.
    int FileBarWidth() const { return 140 + std::max(0, mWidth - 1010) / 8; }
    // A point in the File bar's value column, right of the labels.
    int FileBarValueX() const { return FileBarWidth() - 80 + 30; }

    // The middle of the File bar's first text field or list (drawn in the darkest shade of
    // the bar's colour) from the top, or 0 when none shows.
    int FileBarFieldY(Bars bars) const
    {
        const double shade = 0.25;
        const int base[3] = {bars == Bars::Stop ? 49 : 255, bars == Bars::Stop ? 79 : 165, bars == Bars::Stop ? 79 : 0};
        const int left = FileBarWidth() - 80 + 4;
        const int width = 60;
        const int height = 200;
        const std::vector<test::ScreenColor> pixels = test::ReadScreen(left, 0, width, height);
        if (pixels.size() != static_cast<size_t>(width * height))
            return 0;
        int first = -1;
        for (int row = 16; row < height; ++row)
        {
            int dark = 0;
            for (int column = 0; column < width; ++column)
                dark += Near(pixels[static_cast<size_t>(row * width + column)], static_cast<int>(base[0] * shade),
                             static_cast<int>(base[1] * shade), static_cast<int>(base[2] * shade))
                            ? 1
                            : 0;
            const bool field = dark * 2 > width;
            if (field && first < 0)
                first = row;
            if (!field && first >= 0)
                return (first + row) / 2;
        }
        return 0;
    }

    // Types `name` into the Stop bars' "Filename" field (the File bar's first text field) in
    // place of what it holds, leaving it open for typing: a click at the field's left end
    // puts the cursor before its text, and Delete held down repeats until the field is empty.
    // What is read of the field leaves out its first pixels, where the cursor blinks, so a
    // last narrow letter may still stand there: Delete stays down half a second longer.
    bool TypeFilename(EditorRun& run, const std::string& name)
    {
        int fieldY = 0;
        if (!run.WaitFor([&] { return (fieldY = FileBarFieldY(Bars::Stop)) > 0; }))
        {
            ADD_FAILURE() << "no Filename field";
            return false;
        }
        test::Shell("xdotool mousemove " + std::to_string(FileBarWidth() - 80 + 3) + " " + std::to_string(fieldY) +
                    " click 1 keydown Delete");
        const bool emptied = run.WaitFor([&] { return FieldText(fieldY) == 0; }) && run.RunFor(500);
        test::Shell("xdotool keyup Delete");
        if (!emptied)
        {
            ADD_FAILURE() << "the field keeps its text";
            return false;
        }
        test::Shell("xdotool type " + name);
        if (!run.WaitFor([&] { return FieldText(fieldY) > 0; }))
        {
            ADD_FAILURE() << "the name does not show";
            return false;
        }
        return true;
    }

    // From the Pause bars' "Loaded Level" list, the first level listed, confirmed in the box
    // that asks. `box` is left where that box stood.
    bool LoadFirstListedLevel(EditorRun& run, test::ShownWindow& box)
    {
        int comboY = 0;
        if (!run.WaitFor([&] { return (comboY = FileBarFieldY(Bars::Pause)) > 0; }))
        {
            ADD_FAILURE() << "no Loaded Level";
            return false;
        }
        test::Shell("xdotool mousemove " + std::to_string(FileBarValueX()) + " " + std::to_string(comboY) + " click 1");
        // The list opens below the field on the dark popup background.
        const int entryY = comboY + 11;
        if (!run.WaitFor(
                [&]
                {
                    size_t dark = 0;
                    const std::vector<test::ScreenColor> strip =
                        test::ReadScreen(FileBarValueX() - 20, entryY + 6, 60, 1);
                    for (const test::ScreenColor& c : strip)
                        dark += c.r < 60 && c.g < 60 && c.b < 60 ? 1 : 0;
                    return dark * 2 > strip.size();
                }))
        {
            ADD_FAILURE() << "the level list does not open";
            return false;
        }
        test::Shell("xdotool mousemove " + std::to_string(FileBarValueX()) + " " + std::to_string(entryY) + " click 1");
        if (!WaitForBox(run, "Loading new level", box))
        {
            ADD_FAILURE() << test::Shell("xwininfo -root -children");
            return false;
        }
        std::vector<std::pair<int, int>> buttons;
        if (!run.WaitFor([&] { return (buttons = BoxButtons(box, 2)).size() == 2; }))
        {
            ADD_FAILURE() << "OK and Cancel";
            return false;
        }
        test::Shell("xdotool mousemove " + std::to_string(buttons[0].first) + " " + std::to_string(buttons[0].second) +
                    " click 1");
        return BoxGone(run, "Loading new level");
    }

    // The white pixels of the File bar's value field around `y`: its text, without the
    // blinking cursor at the field's left end.
    int FieldText(int y) const
    {
        int white = 0;
        for (const test::ScreenColor& c : test::ReadScreen(FileBarWidth() - 80 + 8, y - 4, 70, 9))
            white += IsWhite(c) ? 1 : 0;
        return white;
    }

    // The hero's x as a level file has it, NaN when the file or the hero is missing.
    static double HeroX(const std::string& path)
    {
        tinyxml2::XMLDocument document;
        const std::string text = test::ReadText(path);
        if (text.empty() || document.Parse(text.data(), text.size()) != tinyxml2::XML_SUCCESS)
            return std::nan("");
        const tinyxml2::XMLElement* init = document.RootElement()->FirstChildElement("Init");
        const tinyxml2::XMLElement* objects = init ? init->FirstChildElement("Objects") : nullptr;
        for (const tinyxml2::XMLElement* o = objects ? objects->FirstChildElement("Object") : nullptr; o;
             o = o->NextSiblingElement("Object"))
        {
            const char* type = o->Attribute("Type");
            const tinyxml2::XMLElement* position = o->FirstChildElement("Position");
            if (type && std::string(type) == "Hero.xml" && position && position->GetText())
                return std::strtod(position->GetText(), nullptr);
        }
        return std::nan("");
    }

    // The middle of the Position bar's X field in the top row: the eight row bars share out
    // what the window has beyond their 1010 pixels.
    int PositionFieldX() const
    {
        const int share = (mWidth - 1010) / 8;
        return 140 + 180 + 100 + 150 + 120 + 5 * share + 110 + share - 70 + 20;
    }

    // The archetypes of a level file's objects, counted.
    static std::map<std::string, int> LevelObjectTypes(const std::string& path)
    {
        std::map<std::string, int> types;
        tinyxml2::XMLDocument document;
        const std::string text = test::ReadText(path);
        if (text.empty() || document.Parse(text.data(), text.size()) != tinyxml2::XML_SUCCESS)
            return types;
        const tinyxml2::XMLElement* init = document.RootElement()->FirstChildElement("Init");
        const tinyxml2::XMLElement* objects = init ? init->FirstChildElement("Objects") : nullptr;
        for (const tinyxml2::XMLElement* o = objects ? objects->FirstChildElement("Object") : nullptr; o;
             o = o->NextSiblingElement("Object"))
            ++types[o->Attribute("Type") ? o->Attribute("Type") : ""];
        return types;
    }

    double mFocal = 0.0;
};
} // namespace

TEST_F(EditorRunTest, ADesignerFreezesLevel0PicksObjectsFliesTheViewAndChangesModes)
{
#if !NOX_EDITOR
    GTEST_SKIP() << "the shipping build has no level editor";
#else
    EditorRun run("editor");
    ASSERT_TRUE(StartDrawn(run));
    EXPECT_EQ(Bars::None, ShownBars());
    ASSERT_TRUE(EnterPause(run));
    const size_t unselected = SceneWhite().count;

    // The hero stands at x 30 on the level's floor, the cinematic's gate (a trigger box) at
    // x 70; the goal's orb, at x 104, lies under the ObjectInformation bar at the right edge.
    const int heroX = ScreenX(30, 0);
    const int heroY = ScreenY(5, 0);
    const int gateX = ScreenX(70, 0);
    const int gateY = ScreenY(1, 0);
    const size_t heroBefore = WhiteAround(heroX, heroY).count;
    const size_t gateBefore = WhiteAround(gateX, gateY).count;
    const auto heroBoxed = [&] { return WhiteAround(heroX, heroY).count > heroBefore + 40; };
    const auto gateBoxed = [&] { return WhiteAround(gateX, gateY).count > gateBefore + 40; };
    // The hero is clicked right of its middle: once selected, the move gizmo's upward handle
    // stands at its middle, and a press takes the handle found under the pointer the step
    // before.
    const int heroClickX = ScreenX(31.5, 0);
    test::Shell("xdotool mousemove " + std::to_string(heroClickX) + " " + std::to_string(heroY) + " click 1");
    EXPECT_TRUE(run.WaitFor(heroBoxed)) << "a click boxes the hero";
    EXPECT_FALSE(gateBoxed());
    // Shift stays down until the click has been taken: its release can reach the game in the
    // same step as the click, and the game reads the modifier as the step ends.
    test::Shell("xdotool keydown shift mousemove " + std::to_string(gateX) + " " + std::to_string(gateY) + " click 1");
    EXPECT_TRUE(run.WaitFor(gateBoxed)) << "Shift adds the gate";
    test::Shell("xdotool keyup shift");
    EXPECT_TRUE(heroBoxed()) << "and keeps the hero";
    // The sky left of the level holds nothing.
    test::Shell("xdotool mousemove " + std::to_string(ScreenX(-80, 0)) + " " + std::to_string(ScreenY(70, 0)) +
                " click 1");
    EXPECT_TRUE(run.WaitFor([&] { return !heroBoxed() && !gateBoxed(); }))
        << "a click on empty space clears the selection";
    EXPECT_LE(SceneWhite().count, unselected + 20);

    // The view moves; the boxed hero shows where it goes.
    test::Shell("xdotool mousemove " + std::to_string(heroClickX) + " " + std::to_string(heroY) + " click 1");
    ASSERT_TRUE(run.WaitFor(heroBoxed));
    const std::string sceneMiddle = std::to_string(mWidth / 2 - 100) + " " + std::to_string(mHeight / 2 + 150);
    EXPECT_TRUE(ViewMoves(run, [&] { test::Shell("xdotool mousemove " + sceneMiddle + " click 4"); })) << "the wheel";
    // A middle-button drag turns the view once the editor holds the pointer.
    EXPECT_TRUE(ViewMoves(run,
                          [&]
                          {
                              test::Shell("xdotool mousedown 2");
                              const WhiteSpot before = SceneWhite();
                              NudgeUntil(run, "mousemove_relative -- 30 0",
                                         [&] { return std::abs(SceneWhite().x - before.x) > 5.0; });
                              test::Shell("xdotool mouseup 2");
                          }))
        << "a middle-button drag";
    EXPECT_TRUE(ViewMoves(run, [&] { test::Shell("xdotool key o"); })) << "\"o\" looks from the front";
    // An arrow key flies the view for as long as it is held, five units a step: Down flies it
    // back, so however long the key stays down on a busy machine the hero only shrinks
    // towards the middle of the view (Left or Right would carry it out of the picture in a
    // fraction of a second).
    EXPECT_TRUE(ViewMoves(run,
                          [&]
                          {
                              const WhiteSpot before = SceneWhite();
                              test::Shell("xdotool keydown Down");
                              run.WaitFor(
                                  [&]
                                  {
                                      const WhiteSpot now = SceneWhite();
                                      return now.count > 0 &&
                                             (std::abs(now.x - before.x) > 5.0 || std::abs(now.y - before.y) > 5.0);
                                  });
                              test::Shell("xdotool keyup Down");
                          }))
        << "an arrow key";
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

TEST_F(EditorRunTest, ADesignerDragsTheHeroAlongXWithTheMoveGizmosRedHandle)
{
#if !NOX_EDITOR
    GTEST_SKIP() << "the shipping build has no level editor";
#else
    EditorRun run("gizmo");
    ASSERT_TRUE(StartDrawn(run));
    ASSERT_TRUE(EnterPause(run));

    // The hero stands at x 30; a click boxes it in white, W gives the move gizmo at its feet,
    // whose X arrow points right, 9.4 units long at this distance.
    const int heroX = ScreenX(30, 0);
    const int heroY = ScreenY(5, 0);
    const int gizmoY = ScreenY(0.2, 0);
    const int arrowX = ScreenX(30 + 6, 0);
    const size_t heroBefore = WhiteAround(heroX, heroY).count;
    const int arrowEnd = ScreenX(30 + 10, 0);
    const size_t redBefore = Red(heroX, gizmoY - 10, arrowEnd - heroX, 20);
    test::Shell("xdotool mousemove " + std::to_string(heroX) + " " + std::to_string(heroY) + " click 1");
    ASSERT_TRUE(run.WaitFor([&] { return WhiteAround(heroX, heroY).count > heroBefore + 40; })) << "the hero is boxed";
    test::Shell("xdotool key w");
    // The arrow shows; under the pointer it is drawn at full strength.
    test::Shell("xdotool mousemove " + std::to_string(arrowX) + " " + std::to_string(gizmoY));
    ASSERT_TRUE(run.WaitFor([&] { return Red(heroX, gizmoY - 10, arrowEnd - heroX, 20) > redBefore + 20; }))
        << "the X handle is drawn in red";
    run.Screenshot("editor-gizmo-on-hero");

    // Pressed on the arrow and dragged right: the hero's box goes right, at the same height.
    const WhiteSpot before = White(heroX - 120, heroY - 90, 400, 180);
    test::Shell("xdotool mousedown 1");
    ASSERT_TRUE(NudgeUntil(run, "mousemove_relative -- 20 0",
                           [&]
                           {
                               const WhiteSpot now = White(heroX - 120, heroY - 90, 400, 180);
                               return now.count > 0 && now.x > before.x + 40.0;
                           }))
        << "the hero follows the handle";
    test::Shell("xdotool mouseup 1");
    const WhiteSpot after = White(heroX - 120, heroY - 90, 400, 180);
    EXPECT_NEAR(before.y, after.y, 6.0) << "the drag moves along X only";
    run.Screenshot("editor-gizmo-dragged");

    EXPECT_EQ(0, run.Stop()) << run.StderrText();
#endif
}

// A designer saves level0 under a name of their own in Stop mode, saves again (the first
// save becomes a backup), quits, starts the game again and chooses the saved level in
// "Loaded Level": it loads, and saved once more it holds the same objects. The game runs
// in a copy of the assets, so nothing is written into the project's own files.
TEST_F(EditorRunTest, ALevelSavedUnderANewNameIsListedLoadedAndBackedUp)
{
#if !NOX_EDITOR
    GTEST_SKIP() << "the shipping build has no level editor";
#else
    test::AssetTree tree;
    const std::string saved = "assets/levels/A0Saved.xml";
    const auto exists = [](const std::string& path) { return std::filesystem::exists(path); };
    {
        EditorRun run("save");
        ASSERT_TRUE(StartDrawn(run));
        ASSERT_TRUE(EnterStop(run));

        ASSERT_TRUE(TypeFilename(run, "A0Saved.xml"));
        // Return hands the name over; Ctrl+S right after it saves once the name is set.
        test::Shell("xdotool key Return ctrl+s");
        ASSERT_TRUE(run.WaitFor([&] { return exists(saved); })) << run.LogText();
        EXPECT_FALSE(exists(saved + ".bak0")) << "a first save under a new name has nothing to back up";
        // The save restarts the level from the new file; the bars come back in Stop.
        ASSERT_TRUE(run.WaitFor([&] { return run.Count("GameStateManager::Restart") == 2; })) << run.LogText();
        ASSERT_TRUE(run.WaitFor([&] { return ShownBars() == Bars::Stop; }));
        // The running level is now the saved one: saving again keeps the first as a backup.
        test::Shell("xdotool key ctrl+s");
        ASSERT_TRUE(run.WaitFor([&] { return exists(saved + ".bak0"); })) << run.LogText();
        EXPECT_EQ(0, run.Stop()) << run.StderrText();
    }
    const std::map<std::string, int> asSaved = LevelObjectTypes(saved);
    EXPECT_FALSE(asSaved.empty());
    // Quitting ended the editor, which wrote every inspector's settings into the copy.
    const std::string config = test::ReadText("assets/config/Editor.cfg");
    EXPECT_EQ(24u, test::Count(config, "<Inspector Type=")) << config;

    EditorRun run("load");
    ASSERT_TRUE(StartDrawn(run));
    ASSERT_TRUE(EnterPause(run));
    // In Pause the File bar's first field is "Loaded Level"; the saved level sorts first.
    test::ShownWindow box;
    ASSERT_TRUE(LoadFirstListedLevel(run, box));
    ASSERT_TRUE(run.WaitFor([&] { return run.Count("GamePlayState::Init | Done Initing") == 2; })) << run.LogText();
    EXPECT_EQ(0u, run.Count("LevelLoader::LoadXMLFile | Unable to load")) << run.LogText();
    ASSERT_TRUE(FocusGame(run));
    // The new level's editor starts in Game mode; in Stop it saves under the loaded name.
    ASSERT_TRUE(EnterStop(run));
    test::Shell("xdotool key ctrl+s");
    ASSERT_TRUE(run.WaitFor([&] { return exists(saved + ".bak1"); })) << run.LogText();
    EXPECT_EQ(asSaved, LevelObjectTypes(saved)) << "the loaded level holds what was saved";
    EXPECT_EQ(0, run.Stop()) << run.StderrText();
#endif
}

// A designer in Stop names the level, then ten times over types a new x for the hero into
// the Position bar and saves with Return and Ctrl+S as fast as xdotool sends them: every
// save lands (each keeps the one before as a backup), and each file holds the x typed just
// before it. The values typed hold no 0, 1, 2 or letter, which would be the editor's keys
// should the field not have taken them.
TEST_F(EditorRunTest, EveryCtrlSRightAfterReturnSavesTheValueJustTyped)
{
#if !NOX_EDITOR
    GTEST_SKIP() << "the shipping build has no level editor";
#else
    test::AssetTree tree;
    const std::string saved = "assets/levels/A0Typed.xml";
    const auto exists = [](const std::string& path) { return std::filesystem::exists(path); };
    EditorRun run("typed-saves");
    ASSERT_TRUE(StartDrawn(run));
    ASSERT_TRUE(EnterStop(run));

    // The name first, saved the same way: the first save under a new name.
    ASSERT_TRUE(TypeFilename(run, "A0Typed.xml"));
    // A save writes the file (after its backup), then asks for the level to restart from
    // it; the next step starts it again.
    const auto saves = [&] { return run.Count("GameStateManager::Restart"); };
    const auto starts = [&] { return run.Count("GamePlayState::Init | Done Initing"); };
    size_t restarts = saves();
    size_t started = starts();
    test::Shell("xdotool key Return ctrl+s");
    ASSERT_TRUE(run.WaitFor([&] { return saves() > restarts; })) << run.LogText();
    EXPECT_DOUBLE_EQ(30.0, HeroX(saved)) << "level0's hero";

    const int positionX = PositionFieldX();
    // Text selected in a field of the Stop bars: ImGui's selection blue over the field.
    const auto fieldOpen = [&]
    {
        size_t selected = 0;
        for (const test::ScreenColor& c : test::ReadScreen(positionX - 20, 11, 50, 9))
            selected += std::abs(c.r - 31) <= 8 && std::abs(c.g - 66) <= 8 && std::abs(c.b - 100) <= 8 ? 1 : 0;
        return selected > 30;
    };
    const char* const typed[] = {"33", "34", "35", "36", "37", "38", "39", "43", "44", "45"};
    double x = 30.0;
    for (int save = 0; save < 10; ++save)
    {
        SCOPED_TRACE(std::string("save ") + std::to_string(save) + ", x " + typed[save]);
        // Once the level has started again the hero stands where the last save put it.
        ASSERT_TRUE(run.WaitFor([&] { return starts() > started; })) << run.LogText();
        ASSERT_TRUE(run.WaitFor([&] { return ShownBars() == Bars::Stop; }));
        restarts = saves();
        started = starts();
        const int heroX0 = ScreenX(x, 0.0);
        const int heroY0 = ScreenY(5.0, 0.0);
        const size_t unselected = WhiteAround(heroX0, heroY0).count;
        test::Shell("xdotool mousemove " + std::to_string(heroX0) + " " + std::to_string(heroY0) + " click 1");
        ASSERT_TRUE(run.WaitFor([&] { return WhiteAround(heroX0, heroY0).count > unselected + 40; }))
            << "the hero is boxed";
        test::Shell("xdotool mousemove " + std::to_string(positionX) + " 15 keydown ctrl click 1 keyup ctrl");
        ASSERT_TRUE(run.WaitFor(fieldOpen)) << "Ctrl+click opens Position X for typing";
        test::Shell(std::string("xdotool type ") + typed[save]);
        // Half of them with no time at all between the keys.
        test::Shell(save % 2 == 0 ? "xdotool key Return ctrl+s" : "xdotool key --delay 0 Return ctrl+s");
        ASSERT_TRUE(run.WaitFor([&] { return saves() > restarts; })) << "the save does not land\n" << run.LogText();
        const std::string backup = saved + ".bak" + std::to_string(save);
        EXPECT_TRUE(exists(backup));
        x = std::strtod(typed[save], nullptr);
        EXPECT_DOUBLE_EQ(x, HeroX(saved)) << "the file holds the x typed";
        EXPECT_DOUBLE_EQ(save == 0 ? 30.0 : std::strtod(typed[save - 1], nullptr), HeroX(backup));
    }
    EXPECT_FALSE(exists(saved + ".bak10")) << "one save each";
    EXPECT_EQ(0, run.Stop()) << run.StderrText();
#endif
}

// A designer who types without waiting for the editor: each time, the click that opens a
// field, what is typed into it and the save come in one burst, with no time between the keys,
// long before the frame that shows the click. A 190-character Filename (Ctrl+A first, and
// four characters too many that Backspaces tapped as fast take back), then the hero's x after
// a Ctrl+click on it: each save writes what was typed, under the name typed. Keys the game
// took in place of the field would fire its own shortcuts (0, 1, 2, b) and leave the name
// cut; Backspaces the window system took for one held key would leave characters over.
TEST_F(EditorRunTest, ANameAndANumberTypedInOneBurstWithTheClickAreSavedWhole)
{
#if !NOX_EDITOR
    GTEST_SKIP() << "the shipping build has no level editor";
#else
    test::AssetTree tree;
    std::string name = "A0Burst";
    while (name.size() < 186)
        name += "aZ09bY12";
    name.resize(186);
    name += ".xml";
    const std::string saved = "assets/levels/" + name;
    EditorRun run("burst");
    ASSERT_TRUE(StartDrawn(run));
    ASSERT_TRUE(EnterStop(run));
    int fieldY = 0;
    ASSERT_TRUE(run.WaitFor([&] { return (fieldY = FileBarFieldY(Bars::Stop)) > 0; })) << "no Filename field";
    const auto saves = [&] { return run.Count("GameStateManager::Restart"); };
    const auto starts = [&] { return run.Count("GamePlayState::Init | Done Initing"); };
    size_t restarts = saves();
    size_t started = starts();
    // xdotool types the rest of its command line: the keys after the name follow from a second one.
    test::Shell("xdotool mousemove " + std::to_string(FileBarValueX()) + " " + std::to_string(fieldY) +
                " click 1 key --delay 0 ctrl+a type --delay 0 " + name + "XXXX");
    test::Shell("xdotool key --delay 0 BackSpace BackSpace BackSpace BackSpace Return ctrl+s");
    ASSERT_TRUE(run.WaitFor([&] { return saves() > restarts; })) << run.LogText();
    std::vector<std::string> burstFiles;
    for (const auto& entry : std::filesystem::directory_iterator("assets/levels"))
        if (entry.path().filename().string().compare(0, 7, "A0Burst") == 0)
            burstFiles.push_back(entry.path().filename().string());
    EXPECT_EQ(std::vector<std::string>{name}, burstFiles) << run.LogText();
    EXPECT_EQ(0u, run.Count("Dependencies saved")) << "a key typed reached the game";

    ASSERT_TRUE(run.WaitFor([&] { return starts() > started; })) << run.LogText();
    ASSERT_TRUE(run.WaitFor([&] { return ShownBars() == Bars::Stop; }));
    restarts = saves();
    const int heroX0 = ScreenX(30.0, 0.0);
    const int heroY0 = ScreenY(5.0, 0.0);
    const size_t unselected = WhiteAround(heroX0, heroY0).count;
    test::Shell("xdotool mousemove " + std::to_string(heroX0) + " " + std::to_string(heroY0) + " click 1");
    ASSERT_TRUE(run.WaitFor([&] { return WhiteAround(heroX0, heroY0).count > unselected + 40; }))
        << "the hero is boxed";
    test::Shell("xdotool mousemove " + std::to_string(PositionFieldX()) +
                " 15 keydown ctrl click 1 keyup ctrl type --delay 0 37.5");
    test::Shell("xdotool key --delay 0 Return ctrl+s");
    ASSERT_TRUE(run.WaitFor([&] { return saves() > restarts; })) << run.LogText();
    EXPECT_DOUBLE_EQ(37.5, HeroX(saved)) << "the file holds the x typed";
    EXPECT_DOUBLE_EQ(30.0, HeroX(saved + ".bak0")) << "the save before it";
    EXPECT_EQ(0u, run.Count("Dependencies saved")) << "a key typed reached the game";
    EXPECT_EQ(0, run.Stop()) << run.StderrText();
#endif
}

// While a new object follows the mouse the game holds the pointer hidden, and the window
// system's own pointer, which it no longer shows, goes on moving within the window: here it
// ends over the File bar. The click still puts the object down, and the bars come back to
// the pointer: F2, refused while an object is being placed, then enters Play.
TEST_F(EditorRunTest, OneClickPutsDownANewObjectWhileTheHiddenPointerLiesOverABar)
{
#if !NOX_EDITOR
    GTEST_SKIP() << "the shipping build has no level editor";
#else
    EditorRun run("placing");
    ASSERT_TRUE(StartDrawn(run));
    ASSERT_TRUE(EnterPause(run));

    // 60 pixels right of the File bar; C makes the listed object before the camera,
    // selected (boxed in white), following the mouse.
    const size_t unselected = SceneWhite().count;
    test::Shell("xdotool mousemove " + std::to_string(FileBarWidth() + 60) + " 300 key c");
    ASSERT_TRUE(run.WaitFor([&] { return SceneWhite().count > unselected + 40; })) << "C makes an object";
    const WhiteSpot made = SceneWhite();
    // 100 pixels left: the object follows, and the hidden pointer now lies over the File bar.
    test::Shell("xdotool mousemove_relative -- -100 0");
    ASSERT_TRUE(run.WaitFor(
        [&]
        {
            const WhiteSpot now = SceneWhite();
            return now.count > 0 && now.x < made.x - 5.0;
        }))
        << "the new object follows the mouse";
    run.Screenshot("editor-placing-over-bar");
    test::Shell("xdotool click 1");
    // F2 read in the step that takes the click comes before it: F2 is sent until Play shows.
    EXPECT_TRUE(NudgeUntil(run, "key F2", [&] { return ShownBars() == Bars::Play; }))
        << "the click did not put the object down";
    run.Screenshot("editor-placed-then-play");

    EXPECT_EQ(0, run.Stop()) << run.StderrText();
#endif
}

// A level file that cannot be read, chosen in "Loaded Level", opens empty under the editor
// after the loader's box: the program runs on, and backtick brings the bars back, from which
// another file can be chosen.
TEST_F(EditorRunTest, ABrokenLevelChosenInLoadedLevelOpensEmptyUnderTheEditor)
{
#if !NOX_EDITOR
    GTEST_SKIP() << "the shipping build has no level editor";
#else
    test::AssetTree tree;
    // Sorts first in the list.
    tree.Write("levels/A0Broken.xml", "<Level><Init><Objects><Object Type=\"Crate.xml\">");
    EditorRun run("broken-level");
    ASSERT_TRUE(StartDrawn(run));
    ASSERT_TRUE(EnterPause(run));
    test::ShownWindow box;
    ASSERT_TRUE(LoadFirstListedLevel(run, box));

    // The loader's complaint, in a box of its own.
    ASSERT_TRUE(WaitForBox(run, "Error", box)) << run.LogText();
    EXPECT_TRUE(run.LogHas("LevelLoader::LoadXMLFile | Unable to load A0Broken.xml: malformed XML", false))
        << run.LogText();
    run.Screenshot("editor-broken-level-box");
    // Its one button, OK, takes Return.
    ASSERT_TRUE(NudgeUntil(run, "key Return",
                           [&]
                           {
                               test::ShownWindow open;
                               return !test::FindShownWindow("Error", open);
                           }))
        << "the box stays";
    ASSERT_TRUE(run.WaitFor([&] { return run.Count("GamePlayState::Init | Done Initing") == 2; })) << run.LogText();
    EXPECT_TRUE(run.LogHas("GameStateManager::Update | A0Broken.xml could not be loaded; the state starts empty"))
        << run.LogText();
    ASSERT_TRUE(FocusGame(run));
    // The new editor starts in Game mode, on the empty level: where the box stood the scene
    // is drawn again, black without a sky.
    const auto drawnEmpty = [&]
    {
        const std::vector<test::ScreenColor> pixels = test::ReadScreen(box.x, box.y, box.width, box.height);
        size_t black = 0;
        for (const test::ScreenColor& c : pixels)
            black += c.r < 16 && c.g < 16 && c.b < 16 ? 1 : 0;
        return !pixels.empty() && black * 10 > pixels.size() * 9;
    };
    ASSERT_TRUE(run.WaitFor(drawnEmpty)) << "the empty level is not drawn";
    ASSERT_TRUE(EnterPause(run));
    EXPECT_TRUE(run.WaitFor(drawnEmpty));
    run.Screenshot("editor-broken-level-empty");
    EXPECT_FALSE(run.Exited()) << "the program runs on";
    EXPECT_EQ(0, run.Stop()) << run.StderrText();
#endif
}

// A termination signal while the editor asks a question (F1's before Stop, the save question
// on leaving Stop) ends the game as at any other time: the box goes, unanswered, nothing is
// saved for the designer, and the game's own quit runs and writes the settings.
TEST_F(EditorRunTest, ATerminationSignalWhileAQuestionWaitsEndsTheGameLeavingTheLevelUnsaved)
{
#if !NOX_EDITOR
    GTEST_SKIP() << "the shipping build has no level editor";
#else
    struct Case
    {
        const char* name;
        bool fromStop;
        const char* key;
        const char* title;
        const char* question;
    };
    const Case cases[] = {
        {"F1 in Pause", false, "F1", "Changing to Stop Mode", "You will lose all progress, are you sure?"},
        {"F2 in Stop", true, "F2", "Changing Editor Mode", "Do you want to save before continuing?"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // A save would land here, in place of a link to the committed level.
        test::AssetTree tree;
        const std::string levels = test::ScratchFolder() + "/asset-tree/assets/levels/";
        const std::vector<std::string> before = plat::ListFolder(levels, "*");
        EditorRun run(std::string("question-") + c.key);
        ASSERT_TRUE(StartDrawn(run));
        ASSERT_TRUE(EnterPause(run));
        if (c.fromStop)
        {
            ASSERT_TRUE(EnterStop(run)) << run.LogText();
        }
        const size_t restarts = run.Count("GameStateManager::Restart");
        test::Shell(std::string("xdotool key ") + c.key);
        test::ShownWindow box;
        ASSERT_TRUE(WaitForBox(run, c.title, box)) << run.LogText();

        run.Signal(SIGTERM);
        ASSERT_TRUE(run.WaitForQuit(test::GameProcess::kQuit)) << "no answer to SIGTERM\n" << run.LogText();
        EXPECT_EQ(0, run.ExitCode()) << run.StderrText();
        EXPECT_NE(std::string::npos, run.StderrText().find(std::string("[") + c.title + "] " + c.question +
                                                           " (not answered, the game is quitting: Cancel)"))
            << run.StderrText();
        EXPECT_EQ(test::ShutdownLogLines(), test::LinesStartingWith(test::Lines(run.LogText()), "System::Shutdown"));
        EXPECT_EQ("1", test::SettingsIn(run.SettingsPath())["FullScreen"]);
        // Unanswered: neither a restart nor a save.
        EXPECT_EQ(restarts, run.Count("GameStateManager::Restart"));
        EXPECT_EQ(before, plat::ListFolder(levels, "*"));
        EXPECT_TRUE(std::filesystem::is_symlink(levels + "level0.xml"));
        // The box's window went with the process that showed it.
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        bool gone = false;
        while (!(gone = !test::FindShownWindow(c.title, box)) && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        EXPECT_TRUE(gone) << c.title;
    }
#endif
}

#if NOX_EDITOR
namespace
{
// The processes that the main thread of process `pid` has started.
std::vector<pid_t> ChildrenOf(pid_t pid)
{
    std::vector<pid_t> children;
    std::istringstream list(
        test::ReadText("/proc/" + std::to_string(pid) + "/task/" + std::to_string(pid) + "/children"));
    for (long child = 0; list >> child;)
        children.push_back(static_cast<pid_t>(child));
    return children;
}

// A `sleep` a script started beside the game, still running: its number names it (a process
// that has ended and not been waited for has no command line left).
bool SleepRuns(pid_t pid)
{
    return test::ReadText("/proc/" + std::to_string(pid) + "/cmdline").compare(0, 6, std::string("sleep\0", 6)) == 0;
}
} // namespace
#endif

// An editor question is a box shown by a process of its own. A termination signal sent to
// that process closes the box unanswered, as Cancel, and the game steps on; a quit of the
// game while the box is up ends that process and no other: a game started by `exec` from a
// script keeps the script's background jobs as its children, and they live on.
TEST_F(EditorRunTest, ASignalToTheBoxOrAQuitWithTheBoxUpEndsTheBoxAloneAndNeverTheScriptsJob)
{
#if !NOX_EDITOR
    GTEST_SKIP() << "the shipping build has no level editor";
#else
    EditorRun run("question-from-a-script");
    const std::string jobFile = run.Folder() + "/job";
    run.SetProgram("/bin/sh", {"-c", "sleep 600 & echo $! > '" + jobFile + "'; exec '" + NOX_GAME_BINARY + "'"});
    // Ended at the end, whatever happened.
    struct Job
    {
        pid_t pid = 0;
        ~Job()
        {
            if (pid > 0 && SleepRuns(pid))
                kill(pid, SIGKILL);
        }
    } script;
    ASSERT_TRUE(StartDrawn(run));
    const pid_t job = script.pid = static_cast<pid_t>(std::atol(test::ReadText(jobFile).c_str()));
    ASSERT_TRUE(job > 0 && SleepRuns(job)) << test::ReadText(jobFile);
    ASSERT_TRUE(EnterPause(run));
    const size_t restarts = run.Count("GameStateManager::Restart");
    const std::string question = "[Changing to Stop Mode] You will lose all progress, are you sure?";

    test::Shell("xdotool key F1");
    test::ShownWindow box;
    ASSERT_TRUE(WaitForBox(run, "Changing to Stop Mode", box)) << run.LogText();
    std::vector<pid_t> shown = ChildrenOf(run.Pid());
    shown.erase(std::remove(shown.begin(), shown.end(), job), shown.end());
    ASSERT_EQ(1u, shown.size()) << "the box's process";
    kill(shown[0], SIGTERM);
    ASSERT_TRUE(BoxGone(run, "Changing to Stop Mode"));
    ASSERT_TRUE(run.RunFor(500)) << "the game does not step on\n" << run.StderrText();
    EXPECT_NE(std::string::npos,
              run.StderrText().find(question + " (the box's process ended without an answer: Cancel)"))
        << run.StderrText();
    EXPECT_EQ(restarts, run.Count("GameStateManager::Restart"));
    EXPECT_EQ(Bars::Pause, ShownBars());
    EXPECT_TRUE(SleepRuns(job));

    ASSERT_TRUE(FocusGame(run));
    test::Shell("xdotool key F1");
    ASSERT_TRUE(WaitForBox(run, "Changing to Stop Mode", box)) << run.LogText();
    run.Signal(SIGTERM);
    ASSERT_TRUE(run.WaitForQuit(test::GameProcess::kQuit)) << "no answer to SIGTERM\n" << run.LogText();
    EXPECT_EQ(0, run.ExitCode()) << run.StderrText();
    EXPECT_NE(std::string::npos, run.StderrText().find(question + " (not answered, the game is quitting: Cancel)"))
        << run.StderrText();
    EXPECT_EQ(restarts, run.Count("GameStateManager::Restart"));
    EXPECT_TRUE(SleepRuns(job)) << "the script's job was ended with the box";
#endif
}
