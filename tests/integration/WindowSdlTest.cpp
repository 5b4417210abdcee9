// The window, its modes and its keyboard on a real X display (Xvfb in CI). Keys are
// pressed through the XTEST extension with xdotool.
#include "core/EngineEnums.h"
#include "core/Input.h"
#include "core/SaveManager.h"
#include "core/System.h"
#include "core/Window.h"
#include "graphics/Camera.h"
#include "graphics/CameraManager.h"
#include "graphics/GraphicsManager.h"
#include "support/TestSupport.h"

#include "platform/Cursor.h"
#include "platform/Events.h"
#include "platform/Files.h"
#include "platform/WindowSystem.h"

#include <glm/vec4.hpp>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

#include "DisplaySupport.h"
#include "XRequests.h"

namespace
{
class WindowSdlTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (const char* reason = test::WhyNoDisplay())
            GTEST_SKIP() << reason;
        mSystem = nox::System::Instance();
    }

    void TearDown() override
    {
        if (!mSystem)
            return;
        delete mSystem->mGraphicsManager;
        delete mSystem->mInput;
        delete mSystem->mWindow;
        nox::System::DeleteInstance();
        if (nox::SaveManager::Exists())
            nox::SaveManager::DeleteInstance();
        nox::NOXDeleteSingletons();
    }

    nox::Window& Open(int width, int height, bool fullScreen)
    {
        auto& settings = nox::SaveManager::Instance()->mSettings;
        settings["Width"] = std::to_string(width);
        settings["Height"] = std::to_string(height);
        settings["FullScreen"] = fullScreen ? "1" : "0";
        mSystem->mWindow = new nox::Window();
        mSystem->mInput = new nox::Input();
        return *mSystem->mWindow;
    }

    void Step()
    {
        mSystem->mInput->Update();
        mSystem->mWindow->Update();
    }

    // Steps until `done` holds after a step, giving the X server a moment between steps;
    // false when it does not within the deadline. What xdotool sends reaches the window
    // whenever the server gets to it, which on a loaded machine can take a while.
    template <typename Done>
    bool StepUntil(Done done, std::chrono::milliseconds deadline = std::chrono::seconds(30))
    {
        const auto end = std::chrono::steady_clock::now() + deadline;
        for (;;)
        {
            Step();
            if (done())
                return true;
            if (std::chrono::steady_clock::now() >= end)
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }

    // The id of this process's window, once the display shows it; empty if it never does.
    std::string OwnWindowId()
    {
        std::string id;
        StepUntil([&] { return !(id = test::GameWindowId(getpid())).empty(); });
        return id;
    }

    // Waits, without a step, until the display gives the keyboard to window `id` (`ours`) or
    // to any other; false when it does not within the deadline.
    static bool WaitForKeyboard(const std::string& id, bool ours)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while ((test::FocusedWindowId() == id) != ours)
        {
            if (std::chrono::steady_clock::now() >= end)
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }

    // The X window's size as the X server has it.
    static std::string XGeometry()
    {
        const std::string out = test::Shell("xdotool search --name '^Glimmer Wake$' getwindowgeometry");
        const size_t at = out.find("Geometry: ");
        return at == std::string::npos ? std::string() : out.substr(at + 10, out.find('\n', at) - at - 10);
    }

    nox::System* mSystem = nullptr;
};
} // namespace

TEST_F(WindowSdlTest, OpensAtTheRequestedClientSizeWithAContext)
{
    nox::Window& window = Open(800, 600, false);
    Step();
    EXPECT_EQ(800, window.mClientWidth);
    EXPECT_EQ(600, window.mClientHeight);
    if (!test::Shell("command -v xdotool").empty())
    {
        EXPECT_EQ("800x600", XGeometry());
    }

    std::string error;
    ASSERT_EQ(plat::GLContextResult::Ready, plat::CreateGLContext(&error)) << error;
    plat::SwapWindowBuffers();
    EXPECT_TRUE(plat::DestroyGLContext());
}

TEST_F(WindowSdlTest, ListsTheDisplaysModes)
{
    int desktopWidth = 0;
    int desktopHeight = 0;
    ASSERT_TRUE(plat::GetDesktopSize(desktopWidth, desktopHeight));
    bool desktopListed = false;
    for (const plat::DisplayMode& mode : plat::ListDisplayModes())
        desktopListed = desktopListed || (mode.width == desktopWidth && mode.height == desktopHeight);
    EXPECT_TRUE(desktopListed);

    nox::Window& window = Open(800, 600, false);
    for (const auto& widthAndHeights : window.mDisplayModes)
        for (int height : widthAndHeights.second)
            EXPECT_TRUE(nox::Window::IsListedMode(widthAndHeights.first, height));
    if (nox::Window::IsListedMode(desktopWidth, desktopHeight))
    {
        EXPECT_EQ(1u, window.mDisplayModes[desktopWidth].count(desktopHeight));
    }
}

TEST_F(WindowSdlTest, SwitchesToFullscreenAndBack)
{
    int desktopWidth = 0;
    int desktopHeight = 0;
    ASSERT_TRUE(plat::GetDesktopSize(desktopWidth, desktopHeight));
    nox::Window& window = Open(desktopWidth, desktopHeight, false);
    Step();

    ASSERT_TRUE(window.SwitchFullScreen(true));
    Step();
    EXPECT_TRUE(window.mActive) << "the switch itself must not look like a focus loss";
    EXPECT_EQ(desktopWidth, window.mClientWidth);
    EXPECT_EQ(desktopHeight, window.mClientHeight);
    EXPECT_EQ("1", nox::SaveManager::Instance()->mSettings["FullScreen"]);

    ASSERT_TRUE(window.SwitchFullScreen(false));
    Step();
    EXPECT_EQ(desktopWidth, window.mClientWidth);
    EXPECT_EQ(desktopHeight, window.mClientHeight);
    EXPECT_EQ("0", nox::SaveManager::Instance()->mSettings["FullScreen"]);
}

namespace
{
// What the window told its activation listener, in order.
std::vector<bool> sTold;
void Told(bool active)
{
    sTold.push_back(active);
}
} // namespace

// The window system takes the keyboard for a moment around the game's own switch to
// fullscreen. On a loaded machine the step that switched runs long, and the game sees the
// loss only when it pumps again, well after the switch: it still waits to see whether the
// loss lasts, and the keyboard's return in that wait leaves the game fullscreen and active,
// not minimised, with the player's choice stored. A loss that lasts is still a loss.
TEST_F(WindowSdlTest, AShortFocusLossAfterTheGamesOwnSwitchNeitherMinimisesItNorUndoesIt)
{
    if (test::Shell("command -v xdotool").empty())
        GTEST_SKIP() << "xdotool is not installed";
    int desktopWidth = 0;
    int desktopHeight = 0;
    ASSERT_TRUE(plat::GetDesktopSize(desktopWidth, desktopHeight));
    nox::Window& window = Open(desktopWidth, desktopHeight, false);
    Step();
    const std::string id = test::FirstLine(test::Shell("xdotool search --name '^Glimmer Wake$'"));
    ASSERT_FALSE(id.empty());
    nox::Input& input = *mSystem->mInput;
    // The window has the keyboard once a key typed reaches it.
    const auto keyReaches = [&]
    {
        test::Shell("xdotool keydown a");
        const bool down = StepUntil([&] { return input.IsKeyPressed(NOX_KEY_A); });
        test::Shell("xdotool keyup a");
        return down && StepUntil([&] { return !input.IsKeyPressed(NOX_KEY_A); });
    };
    ASSERT_TRUE(test::FocusWindow(std::stoul(id)));
    ASSERT_TRUE(keyReaches());
    sTold.clear();
    nox::Window::SetActivationListener(&Told);

    ASSERT_TRUE(window.SwitchFullScreen(true));
    ASSERT_TRUE(test::FocusDesktop());
    // The step that switched runs on for longer than a loss after a switch is held.
    std::this_thread::sleep_for(std::chrono::milliseconds(800));
    Step();
    ASSERT_TRUE(test::FocusWindow(std::stoul(id)));
    EXPECT_TRUE(keyReaches());
    EXPECT_TRUE(sTold.empty()) << sTold.size() << " focus changes told, the first " << sTold.front();
    EXPECT_TRUE(window.mActive);
    EXPECT_TRUE(window.mFullScreen);
    EXPECT_EQ("1", nox::SaveManager::Instance()->mSettings["FullScreen"]);
    const std::string log = test::LogFile();
    EXPECT_EQ(std::string::npos, log.find("Window::Minimize called")) << log;

    ASSERT_TRUE(test::FocusDesktop());
    EXPECT_TRUE(StepUntil([&] { return !window.mActive; })) << "a loss that lasts is the player's";
    EXPECT_EQ(std::vector<bool>{false}, sTold);
    EXPECT_NE(std::string::npos, test::LogFile().find("Window::Minimize called"));
    EXPECT_EQ("1", nox::SaveManager::Instance()->mSettings["FullScreen"]) << "the choice stays for the return";
    ASSERT_TRUE(test::FocusWindow(std::stoul(id)));
    EXPECT_TRUE(keyReaches());
    EXPECT_TRUE(window.mActive);
    nox::Window::SetActivationListener(nullptr);
}

TEST_F(WindowSdlTest, ModeTheDisplayLacksKeepsTheWindowAtItsSize)
{
    // 1000 x 700 is no mode of any display.
    nox::Window& window = Open(1000, 700, true);
    Step();
    EXPECT_TRUE(window.mFullScreen);
    EXPECT_TRUE(window.mActive);
    EXPECT_EQ(1000, window.mClientWidth);
    EXPECT_EQ(700, window.mClientHeight);
    if (!test::Shell("command -v xdotool").empty())
    {
        EXPECT_EQ("1000x700", XGeometry());
    }
}

TEST_F(WindowSdlTest, CloseRequestBecomesAQuitOneStepLater)
{
    Open(640, 480, false);
    Step();
    if (test::Shell("command -v xdotool").empty())
        GTEST_SKIP() << "xdotool is not installed";
    const std::string id = test::Shell("xdotool search --name '^Glimmer Wake$'");
    ASSERT_FALSE(id.empty());
    ASSERT_TRUE(test::SendCloseRequest(std::stoul(id)));

    // Pump as the window does, answering the close with a posted quit.
    bool closed = false;
    bool quitInSamePump = false;
    for (int pump = 0; pump < 1000 && !closed; ++pump)
    {
        plat::Event event;
        while (plat::PollEvent(event))
        {
            if (event.type == plat::EventType::Close && !closed)
            {
                closed = true;
                plat::PostQuit();
            }
            else if (event.type == plat::EventType::Quit)
            {
                quitInSamePump = true;
            }
        }
    }
    ASSERT_TRUE(closed);
    EXPECT_FALSE(quitInSamePump);

    Step();
    EXPECT_FALSE(mSystem->mRunning);
}

TEST_F(WindowSdlTest, XTestKeyPressesArriveAsVirtualKeys)
{
    if (test::Shell("command -v xdotool").empty())
        GTEST_SKIP() << "xdotool is not installed";
    Open(640, 480, false);
    Step();
    test::Shell("xdotool mousemove 100 100");

    struct KeyCase
    {
        const char* keysym;
        int virtualKey;
    };
    const KeyCase keys[] = {{"a", 65},       {"1", 49},       {"F4", 115},       {"Return", 13}, {"Alt_L", 18},
                            {"Shift_L", 16}, {"Shift_R", 16}, {"Control_L", 17}, {"grave", 192}, {"semicolon", 186}};
    nox::Input& input = *mSystem->mInput;
    for (const KeyCase& key : keys)
    {
        SCOPED_TRACE(key.keysym);
        test::Shell(std::string("xdotool keydown ") + key.keysym);
        EXPECT_TRUE(StepUntil([&] { return input.IsKeyPressed(key.virtualKey); }));
        test::Shell(std::string("xdotool keyup ") + key.keysym);
        EXPECT_TRUE(StepUntil([&] { return !input.IsKeyPressed(key.virtualKey); }));
    }
}

// The pointer as XTEST moves it (as every real-game test and many remote desktops do): the
// window's motion events place it with no button pressed, a press comes where the motion
// before it left the pointer, and a held cursor reports the motion of the device.
TEST_F(WindowSdlTest, XTestPointerMotionArrivesWithoutAButton)
{
    if (test::Shell("command -v xdotool").empty())
        GTEST_SKIP() << "xdotool is not installed";
    Open(640, 480, false);
    Step();
    nox::Input& input = *mSystem->mInput;

    test::Shell("xdotool mousemove 200 150");
    EXPECT_TRUE(StepUntil([&] { return input.mMousePosition == glm::vec3(200.0f, 150.0f, 0.0f); }))
        << input.mMousePosition.x << ", " << input.mMousePosition.y;
    for (int button = 0; button < nox::Input::kButtonCount; ++button)
        EXPECT_FALSE(input.IsMousePressed(button));

    test::Shell("xdotool mousemove 320 240 mousedown 1");
    ASSERT_TRUE(StepUntil([&] { return input.IsMousePressed(NOX_INPUT_MOUSE_1); }));
    EXPECT_EQ(glm::vec3(320.0f, 240.0f, 0.0f), input.mMousePosition);
    test::Shell("xdotool mouseup 1");
    EXPECT_TRUE(StepUntil([&] { return !input.IsMousePressed(NOX_INPUT_MOUSE_1); }));

    // Held: each step's position is the lock point plus that step's motion.
    input.LockCursor(false);
    input.mCursorShown = false;
    Step();
    // A nudge's motion may go to placing the pointer, so the nudges go on until one moves it.
    float moved = 0.0f;
    for (int nudge = 0; nudge < 20 && moved > -10.0f; ++nudge)
    {
        test::Shell("xdotool mousemove_relative -- -10 0");
        StepUntil(
            [&]
            {
                moved += input.mMousePosition.x - static_cast<float>(input.mLockX);
                return moved <= -10.0f;
            },
            std::chrono::seconds(2));
    }
    EXPECT_LE(moved, -10.0f);
}

// A pointer moved and pressed between two steps (a flick and a click within one step, or a
// step that ran long): the step that sees it arrive sees no press, and a later step sees the
// press where it arrived, so that what the game picks under the pointer in the first step is
// what the press falls on.
TEST_F(WindowSdlTest, APressThatComesWithThePointersArrivalCountsFromTheNextStep)
{
    if (test::Shell("command -v xdotool").empty())
        GTEST_SKIP() << "xdotool is not installed";
    Open(640, 480, false);
    Step();
    nox::Input& input = *mSystem->mInput;
    const glm::vec3 rest(100.0f, 100.0f, 0.0f);
    const glm::vec3 target(320.0f, 240.0f, 0.0f);
    test::Shell("xdotool mousemove 100 100");
    ASSERT_TRUE(StepUntil([&] { return input.mMousePosition == rest; }));

    test::Shell("xdotool mousemove 320 240 click 1");
    ASSERT_TRUE(StepUntil([&] { return input.mMousePosition == target; }));
    EXPECT_FALSE(input.IsMousePressed(NOX_INPUT_MOUSE_1)) << "pressed in the step the pointer arrived in";
    EXPECT_TRUE(StepUntil([&] { return input.IsMouseTriggered(NOX_INPUT_MOUSE_1); }));
    EXPECT_EQ(target, input.mMousePosition);
    EXPECT_TRUE(StepUntil([&] { return input.IsMouseReleased(NOX_INPUT_MOUSE_1); }));
}

// A click followed at once by a move away, read in one pump (a step that ran long, as on a
// slow machine): the step that sees the press and the one that sees the release see the
// pointer where the button went down and up, and the move comes after them, whether the
// pointer rested there before the click or arrived with it.
TEST_F(WindowSdlTest, AClickFollowedAtOnceByAMoveAwayIsSeenWhereItHappened)
{
    if (test::Shell("command -v xdotool").empty())
        GTEST_SKIP() << "xdotool is not installed";
    Open(640, 480, false);
    Step();
    nox::Input& input = *mSystem->mInput;
    const glm::vec3 target(320.0f, 240.0f, 0.0f);
    const glm::vec3 away(500.0f, 400.0f, 0.0f);
    struct Case
    {
        const char* what;
        const char* before;
        glm::vec3 start;
        const char* click;
    };
    const Case cases[] = {
        {"resting on the place", "xdotool mousemove 320 240", target, "xdotool click 1 mousemove 500 400"},
        {"arriving with the click", "xdotool mousemove 100 100", glm::vec3(100.0f, 100.0f, 0.0f),
         "xdotool mousemove 320 240 click 1 mousemove 500 400"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        test::Shell(c.before);
        ASSERT_TRUE(StepUntil([&] { return input.mMousePosition == c.start; }));
        bool pressed = false;
        bool released = false;
        glm::vec3 pressedAt(-1.0f);
        glm::vec3 releasedAt(-1.0f);
        test::Shell(c.click);
        ASSERT_TRUE(StepUntil(
            [&]
            {
                if (input.IsMouseTriggered(NOX_INPUT_MOUSE_1))
                {
                    pressed = true;
                    pressedAt = input.mMousePosition;
                }
                if (input.IsMouseReleased(NOX_INPUT_MOUSE_1))
                {
                    released = true;
                    releasedAt = input.mMousePosition;
                }
                return released && input.mMousePosition == away;
            }));
        EXPECT_TRUE(pressed);
        EXPECT_EQ(target, pressedAt) << pressedAt.x << ", " << pressedAt.y;
        EXPECT_EQ(target, releasedAt) << releasedAt.x << ", " << releasedAt.y;
    }
}

// A press counts however soon it follows the window's getting the keyboard: the click that
// brings the window back, or one the game reads in the same pump as the focus gain because
// its step ran long. Here the keyboard goes away and comes back and the button goes down,
// all between two steps.
TEST_F(WindowSdlTest, APressReadWithTheKeyboardComingBackCounts)
{
    if (test::Shell("command -v xdotool").empty())
        GTEST_SKIP() << "xdotool is not installed";
    Open(640, 480, false);
    const std::string id = OwnWindowId();
    ASSERT_FALSE(id.empty());
    const unsigned long window = std::stoul(id);
    nox::Input& input = *mSystem->mInput;
    test::Shell("xdotool mousemove 320 240");
    ASSERT_TRUE(StepUntil([&] { return input.mMousePosition == glm::vec3(320.0f, 240.0f, 0.0f); }));
    ASSERT_TRUE(test::FocusWindow(window));
    ASSERT_TRUE(StepUntil([&] { return test::FocusedWindowId() == id; }));

    ASSERT_TRUE(test::FocusWindow(0));
    ASSERT_TRUE(WaitForKeyboard(id, false));
    ASSERT_TRUE(test::FocusWindow(window));
    ASSERT_TRUE(WaitForKeyboard(id, true));
    test::Shell("xdotool mousedown 1");
    EXPECT_TRUE(StepUntil([&] { return input.IsMousePressed(NOX_INPUT_MOUSE_1); }));
    EXPECT_TRUE(mSystem->mWindow->mActive);
    test::Shell("xdotool mouseup 1");
    EXPECT_TRUE(StepUntil([&] { return !input.IsMousePressed(NOX_INPUT_MOUSE_1); }));
}

// The active window keeps the pointer inside its client area; a held cursor still reports
// the device's motion far past that edge (the mouse look turns without end), and the
// rectangle is back once the cursor is let go.
TEST_F(WindowSdlTest, AHeldCursorReportsMotionPastTheClippedEdge)
{
    if (test::Shell("command -v xdotool").empty())
        GTEST_SKIP() << "xdotool is not installed";
    Open(640, 480, false);
    Step();
    nox::Input& input = *mSystem->mInput;
    test::Shell("xdotool mousemove 320 240");
    plat::ClipCursor(0, 0, 640, 480);
    input.LockCursor(false);
    input.mCursorShown = false;
    Step();
    // Six moves of 200 pixels to the right: three times the room the window has there.
    float moved = 0.0f;
    for (int nudge = 0; nudge < 6; ++nudge)
    {
        test::Shell("xdotool mousemove_relative -- 200 0");
        // Until this nudge's motion has begun to come in.
        const float before = moved;
        StepUntil(
            [&]
            {
                moved += input.mMousePosition.x - static_cast<float>(input.mLockX);
                return moved > before;
            },
            std::chrono::seconds(5));
    }
    // And the rest of it.
    StepUntil(
        [&]
        {
            moved += input.mMousePosition.x - static_cast<float>(input.mLockX);
            return moved >= 1000.0f;
        },
        std::chrono::seconds(5));
    // The first motion after the switch may go to placing the pointer.
    EXPECT_GE(moved, 1000.0f);
    EXPECT_LE(moved, 1200.0f);

    input.mCursorLocked = false;
    Step();
    plat::ReleaseCursorClip();
}

// A held cursor keeps the first motion after the window got the keyboard back (a short
// focus loss, as around a mode switch or a window the player looked at for a moment):
// the window system forgets where the pointer stands then, and that motion would only
// place it, so the view would not turn however far the player moved.
TEST_F(WindowSdlTest, AHeldCursorKeepsTheFirstMotionAfterTheKeyboardComesBack)
{
    if (test::Shell("command -v xdotool").empty())
        GTEST_SKIP() << "xdotool is not installed";
    Open(640, 480, false);
    const std::string id = OwnWindowId();
    ASSERT_FALSE(id.empty());
    const unsigned long window = std::stoul(id);
    test::Shell("xdotool mousemove 320 240");
    ASSERT_TRUE(test::FocusWindow(window));
    ASSERT_TRUE(StepUntil([&] { return test::FocusedWindowId() == id; }));
    nox::Input& input = *mSystem->mInput;

    // The keyboard goes nowhere and comes back while the game takes hold of the cursor, all
    // between two steps: the next step sees both focus changes at once.
    ASSERT_TRUE(test::FocusWindow(0));
    ASSERT_TRUE(WaitForKeyboard(id, false));
    input.LockCursor(false);
    input.mCursorShown = false;
    ASSERT_TRUE(test::FocusWindow(window));
    ASSERT_TRUE(WaitForKeyboard(id, true));
    Step();
    Step();

    test::Shell("xdotool mousemove_relative -- 150 0");
    float moved = 0.0f;
    StepUntil(
        [&]
        {
            moved += input.mMousePosition.x - static_cast<float>(input.mLockX);
            return moved >= 150.0f;
        },
        std::chrono::seconds(10));
    EXPECT_EQ(150.0f, moved);

    input.mCursorLocked = false;
    Step();
}

// As soon as the renderer has its context the window shows the colour the states draw over
// (the active camera's clear colour: the splash screen's background), black without a
// camera: never a white loading screen that stands while the engine starts and the splash
// screen loads, nor whatever the window's memory held.
TEST_F(WindowSdlTest, TheRendererShowsTheStatesBackgroundAsSoonAsItHasAContext)
{
    Open(320, 240, false);
    Step();
    struct Case
    {
        bool camera;
        test::ScreenColor colour;
    };
    const Case cases[] = {{true, {51, 102, 153}}, {false, {0, 0, 0}}, {true, {51, 102, 153}}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.camera ? "with a camera" : "without a camera");
        if (c.camera)
        {
            mSystem->mCameraManager = new nox::CameraManager();
            mSystem->mCameraManager->GetActiveCamera()->mClearColor = glm::vec4(0.2f, 0.4f, 0.6f, 1.0f);
        }
        mSystem->mGraphicsManager = new nox::GraphicsManager();
        ASSERT_TRUE(mSystem->mGraphicsManager->HasGL());
        // What the screen shows where the window stands (at the top left, with no window
        // manager).
        const std::vector<test::ScreenColor> shown = test::ReadScreen(0, 0, 320, 240);
        ASSERT_EQ(320u * 240u, shown.size());
        const auto expected = [&](const test::ScreenColor& s)
        { return std::abs(s.r - c.colour.r) <= 1 && std::abs(s.g - c.colour.g) <= 1 && std::abs(s.b - c.colour.b) <= 1; };
        EXPECT_EQ(shown.size(), static_cast<size_t>(std::count_if(shown.begin(), shown.end(), expected)))
            << "(" << shown[0].r << ", " << shown[0].g << ", " << shown[0].b << ") at the top left";
        delete mSystem->mGraphicsManager;
        mSystem->mGraphicsManager = nullptr;
        delete mSystem->mCameraManager;
        mSystem->mCameraManager = nullptr;
    }
}
