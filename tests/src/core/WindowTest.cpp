/*
 * Drives the game window against a scripted platform: a test sets the desktop, the display modes
 * or a failure, opens the window, queues events and runs steps. The outcome is read from three
 * places: the window's own fields, the platform's record of the window and its list of calls, and
 * the stored settings. Conditions that affect creation must be set before the window is opened.
 * The call list keeps growing, so tests clear it where they ask what a later action did.
 */
#include "core/Window.h"

#include "core/EngineEnums.h"
#include "nox/Config.h"
#include "support/WindowTestSupport.h"

#include "platform/Files.h"

#include <algorithm>

#include <cstdio>
#include <cstdlib>

namespace
{
using plat::fake::Calls;

// Compares the whole recorded text, arguments included: "WarpCursor 640 360" is not found if the
// cursor was warped to another place.
bool Called(const std::string& call)
{
    const auto& calls = Calls();
    return std::find(calls.begin(), calls.end(), call) != calls.end();
}

class WindowTest : public test::WindowFixture
{
};
} // namespace

TEST_F(WindowTest, FirstRunOpensFullscreenAtTheDesktopSizeAndStoresIt)
{
    plat::fake::SetDesktopSize(1920, 1080);
    nox::Window& window = Open();

    const plat::fake::WindowRecord& record = plat::fake::Window();
    EXPECT_EQ("Glimmer Wake", record.title);
    EXPECT_TRUE(record.shown);
    EXPECT_TRUE(record.popup);
    EXPECT_TRUE(record.displayModeChanged);
    EXPECT_EQ(1920, record.displayWidth);
    EXPECT_EQ(1080, record.displayHeight);
    EXPECT_TRUE(record.cursorClipped);
    EXPECT_EQ(1920, record.clipWidth);
    EXPECT_EQ(1080, record.clipHeight);

    EXPECT_TRUE(window.mFullScreen);
    EXPECT_TRUE(window.mActive);
    EXPECT_EQ(1920, window.mModeWidth);
    EXPECT_EQ(1080, window.mModeHeight);
    EXPECT_EQ(1920, window.mClientWidth);
    EXPECT_EQ(1080, window.mClientHeight);
    // The size taken from the desktop is written back, so the settings hold real numbers after the
    // first run.
    EXPECT_EQ("1920", StoredSetting("Width"));
    EXPECT_EQ("1080", StoredSetting("Height"));
    EXPECT_EQ("1", StoredSetting("FullScreen"));
}

TEST_F(WindowTest, StoredSizeIsUsedUnlessItIsUnusable)
{
    struct SizeCase
    {
        const char* width;
        const char* height;
        int expectedWidth;
        int expectedHeight;
    };
    // The desktop is 1600 x 900 and the display's largest mode 1920 x 1080: a size beyond
    // what the display can show would make every frame huge and slow.
    const SizeCase cases[] = {
        {"1280", "720", 1280, 720},   {"800", "600", 800, 600},       {"1920", "1080", 1920, 1080},
        {"1921", "1080", 1600, 900},  {"1920", "1081", 1600, 900},    {"16000", "12000", 1600, 900},
        {"16384", "16384", 1600, 900}, {"0", "768", 1600, 900},       {"1024", "0", 1600, 900},
        {"-1024", "768", 1600, 900},  {"16385", "768", 1600, 900},    {"1024", "20000", 1600, 900},
        {nullptr, nullptr, 1600, 900},
    };
    for (const SizeCase& size : cases)
    {
        SCOPED_TRACE(std::string(size.width ? size.width : "missing") + " x " +
                     (size.height ? size.height : "missing"));
        // The platform is reset before the desktop size and settings are put in, since a reset
        // afterwards could undo them.
        plat::fake::Reset();
        plat::fake::SetDesktopSize(1600, 900);
        if (size.width)
        {
            Setting("Width", size.width);
            Setting("Height", size.height);
        }
        Setting("FullScreen", "0");
        // Built directly as a local, so the window is destroyed at the end of the pass and the
        // next case constructs a new one.
        nox::Window window;
        // One unusable side rejects the pair: 1024 x 0 becomes 1600 x 900, not 1024 x 900. The
        // limits themselves are accepted, so 1920 x 1080 stays while 1921 x 1080 falls back.
        EXPECT_EQ(size.expectedWidth, window.mModeWidth);
        EXPECT_EQ(size.expectedHeight, window.mModeHeight);
        EXPECT_EQ(size.expectedWidth, plat::fake::Window().clientWidth);
        EXPECT_EQ(size.expectedHeight, plat::fake::Window().clientHeight);
        // The fallback replaces the unusable size in the settings too.
        EXPECT_EQ(std::to_string(size.expectedWidth), StoredSetting("Width"));
        EXPECT_EQ(std::to_string(size.expectedHeight), StoredSetting("Height"));
        // Without this the next case would go on with the save manager instance of this one.
        nox::SaveManager::DeleteInstance();
    }
}

namespace
{
// What the boxes recorded so far sent to standard error, written there: the scripted boxes
// only record it.
void WriteStandardErrorBoxes()
{
    for (const plat::fake::MessageBoxRecord& box : plat::fake::MessageBoxes())
        if (box.onStandardError)
            std::fprintf(stderr, "[%s] %s\n", box.caption.c_str(), box.text.c_str());
}
} // namespace

// Whoever started the game hears why on standard error, also without a box.
TEST_F(WindowTest, FailedCreationLogsTheReasonAndExitsWithFailure)
{
    plat::fake::FailWindowCreation("no display");
    // The statement runs in a child process, whose recorded boxes are lost to this one. The exit
    // handler is therefore registered inside it, before the window is made, and writes the boxes
    // to standard error, where the pattern can match them.
    EXPECT_EXIT(
        {
            std::atexit(&WriteStandardErrorBoxes);
            nox::Window window;
        },
        ::testing::ExitedWithCode(EXIT_FAILURE), "\\[Error\\] Window::Window \\| Could not create the window: no display\n");

    // The child's log is read back from disk. Joining the matching files spares the test from
    // knowing the name that log was given.
    std::string log;
    for (const std::string& name : plat::ListFolder(test::ScratchFolder(), "NOXLog_*"))
        log += test::ReadText(test::ScratchFolder() + "/" + name);
    EXPECT_NE(std::string::npos,
              log.find("Window::Window | Creating Window\nWindow::Window | Could not create the window: no display\n"));
}

TEST_F(WindowTest, DisplayModeListKeepsWidths1024To2048WithHeightsFrom768)
{
    plat::fake::SetDisplayModes({{2560, 1440, 32},
                                 {1024, 768, 32},
                                 {1024, 768, 16},
                                 {2048, 1536, 32},
                                 {1280, 720, 32},
                                 {1280, 1024, 32},
                                 {1280, 960, 32},
                                 {1023, 768, 32},
                                 {2049, 1536, 32},
                                 {1600, 767, 32}});
    nox::Window& window = OpenWindowed(1024, 768);

    // Heights are gathered in a set under their width, so 1024 x 768 in 32 and 16 bits counts once
    // and 1280 lists 960 before 1024. The width 1600 came with height 767 alone and gets no entry
    // at all.
    const std::map<int, std::set<int>> expected = {{1024, {768}}, {1280, {960, 1024}}, {2048, {1536}}};
    EXPECT_EQ(expected, window.mDisplayModes);
}

TEST_F(WindowTest, CloseRequestQuitsAtTheNextStep)
{
    OpenWindowed(800, 600);
    plat::fake::PushClose();
    // The close request is taken in this step, but the game still counts as running until the next
    // one has passed.
    Step();
    EXPECT_TRUE(mSystem->mRunning);
    Step();
    EXPECT_FALSE(mSystem->mRunning);
}

TEST_F(WindowTest, QuitStopsTheGameButThePumpGoesOn)
{
    OpenWindowed(800, 600);
    plat::fake::PushQuit();
    // Queued behind the quit, the key shows that the pump empties the queue instead of stopping at
    // the quit.
    plat::fake::PushKey(NOX_KEY_A, true);
    Step();
    EXPECT_FALSE(mSystem->mRunning);
    EXPECT_TRUE(In().IsKeyPressed(NOX_KEY_A));
    EXPECT_EQ(0u, plat::fake::PendingEvents());
}

TEST_F(WindowTest, EventsReachTheInputStateAndMarkAnInputEvent)
{
    OpenWindowed(800, 600);
    plat::fake::MoveCursor(10, 10);

    plat::fake::PushActivate(true);
    Step();
    EXPECT_FALSE(In().mInputEvent) << "activation is not input";

    plat::fake::PushKey(NOX_KEY_ALT, true, true);
    plat::fake::PushKey(NOX_KEY_F4, true, true);
    plat::fake::PushWheel(120);
    plat::fake::PushMouseButton(0, true);
    plat::fake::PushMouseButton(1, true);
    plat::fake::PushMouseButton(2, true);
    // Each button of the shown pointer ends its pump: one a step.
    for (int button = 0; button < 3; ++button)
    {
        Step();
        EXPECT_TRUE(In().mInputEvent);
        EXPECT_TRUE(In().IsMouseTriggered(button)) << "button " << button;
        // The keys and the wheel were queued ahead of the first button, so they arrive in the
        // first step. Later steps no longer count them as triggered, which is why they are checked
        // here.
        if (button == 0)
        {
            EXPECT_TRUE(In().IsKeyTriggered(NOX_KEY_ALT));
            EXPECT_TRUE(In().IsKeyTriggered(NOX_KEY_F4));
            EXPECT_EQ(nox::Input::kWheelForward, In().mWheel);
        }
    }
    EXPECT_FALSE(In().IsMousePressed(NOX_INPUT_MOUSE_1_ATB));

    plat::fake::PushKey(NOX_KEY_F4, false, true);
    // The wheel state holds a direction, not an amount: 120 gave kWheelForward, and -240 gives a
    // single kWheelBackward.
    plat::fake::PushWheel(-240);
    // Queued last, so the key and the wheel are handled in the same step even if a button event
    // ends the pump.
    plat::fake::PushMouseButton(2, false);
    Step();
    EXPECT_TRUE(In().IsKeyReleased(NOX_KEY_F4));
    EXPECT_TRUE(In().IsKeyPressed(NOX_KEY_ALT));
    EXPECT_TRUE(In().IsMouseReleased(2));
    EXPECT_EQ(nox::Input::kWheelBackward, In().mWheel);

    // A step without events clears the mark again.
    Step();
    EXPECT_FALSE(In().mInputEvent);
}

TEST_F(WindowTest, LosingAndRegainingTheFocusInFullscreen)
{
    plat::fake::SetDesktopSize(1920, 1080);
    Setting("Width", "1280");
    Setting("Height", "720");
    nox::Window& window = Open();
    // A locked and hidden cursor gives the focus loss something to undo and the return something
    // to restore.
    In().LockCursor(false);
    In().mCursorShown = false;
    plat::fake::PushKey(NOX_KEY_W, true);
    Step();
    ASSERT_TRUE(In().IsKeyPressed(NOX_KEY_W));

    plat::fake::PushActivate(false);
    Step();
    // A reference to the live record: the checks after the return read the new state through it.
    const plat::fake::WindowRecord& record = plat::fake::Window();
    EXPECT_FALSE(window.mActive);
    EXPECT_TRUE(window.mFullScreen) << "the choice stays for the return";
    EXPECT_FALSE(record.displayModeChanged) << "the desktop gets its own mode back";
    EXPECT_FALSE(record.popup);
    EXPECT_TRUE(record.minimized);
    EXPECT_FALSE(record.cursorClipped);
    EXPECT_FALSE(In().mCursorLocked);
    EXPECT_TRUE(In().mCursorShown);
    EXPECT_FALSE(In().IsKeyPressed(NOX_KEY_W)) << "held keys would never see their release";
    EXPECT_TRUE(mSystem->mSoundManager->IsMuted());
    EXPECT_EQ("0", StoredSetting("Mute")) << "the player's choice is what gets saved";
    EXPECT_EQ("1", StoredSetting("FullScreen")) << "a quit in the background keeps the player's fullscreen";

    // Steps in the background must not overwrite what the return restores.
    Step();
    // Drops the calls made so far, so that the cursor warp found below belongs to the return.
    plat::fake::ClearCalls();
    plat::fake::PushActivate(true);
    Step();
    EXPECT_TRUE(window.mActive);
    EXPECT_TRUE(record.displayModeChanged);
    EXPECT_EQ(1280, record.displayWidth);
    EXPECT_EQ(720, record.displayHeight);
    EXPECT_TRUE(record.popup);
    EXPECT_TRUE(record.cursorClipped);
    EXPECT_EQ(1280, record.clipWidth);
    EXPECT_EQ(720, record.clipHeight);
    EXPECT_TRUE(In().mCursorLocked);
    // The lock point is the middle of the client area: 1280 / 2 = 640 and 720 / 2 = 360.
    EXPECT_EQ(640, In().mLockX);
    EXPECT_EQ(360, In().mLockY);
    EXPECT_TRUE(Called("WarpCursor 640 360"));
    EXPECT_FALSE(In().mCursorShown);
    EXPECT_FALSE(mSystem->mSoundManager->IsMuted());
    EXPECT_EQ("0", StoredSetting("Mute"));
    EXPECT_EQ("1", StoredSetting("FullScreen"));
}

// The window system confirms the focus the window was created with only after the first
// step on a loaded machine; the game, active from the start, has no mode to restore and
// switches the display no more.
TEST_F(WindowTest, AGainWhileActiveSwitchesTheDisplayNoMore)
{
    nox::Window& window = Open();
    plat::fake::ClearCalls();
    plat::fake::PushActivate(true);
    Step();
    EXPECT_TRUE(window.mActive);
    EXPECT_TRUE(window.mFullScreen);
    // The texts are compared as prefixes, so a SetDisplayMode with whatever size counts.
    // "SetPopupStyle 1" carries its argument.
    for (const char* call : {"SetPopupStyle 1", "SetDisplayMode", "RestoreDesktopMode"})
        EXPECT_FALSE(std::any_of(Calls().begin(), Calls().end(),
                                 [&](const std::string& made) { return made.rfind(call, 0) == 0; }))
            << call;
    EXPECT_TRUE(plat::fake::Window().popup);
    EXPECT_TRUE(plat::fake::Window().displayModeChanged);
    EXPECT_EQ("1", StoredSetting("FullScreen"));
}

TEST_F(WindowTest, FocusChangesKeepThePlayersMute)
{
    OpenWindowed(1024, 768);
    nox::SoundManager& sound = *mSystem->mSoundManager;
    // The sound is already muted when the focus goes, so the return must tell the player's mute
    // from the one for the background.
    sound.Mute();

    plat::fake::PushActivate(false);
    Step();
    EXPECT_TRUE(sound.IsMuted());
    EXPECT_EQ("1", StoredSetting("Mute"));

    plat::fake::PushActivate(true);
    Step();
    EXPECT_TRUE(sound.IsMuted()) << "the player had muted the game";
    EXPECT_EQ("1", StoredSetting("Mute"));
}

TEST_F(WindowTest, LosingTheFocusWhileWindowedKeepsTheWindow)
{
    nox::Window& window = OpenWindowed(1024, 768);
    // A window on the desktop has no display mode to give back and stays where it is. Losing the
    // focus still mutes the sound.
    plat::fake::PushActivate(false);
    Step();
    EXPECT_FALSE(window.mActive);
    EXPECT_FALSE(plat::fake::Window().minimized);
    EXPECT_FALSE(Called("RestoreDesktopMode"));
    EXPECT_EQ("0", StoredSetting("FullScreen"));
    EXPECT_TRUE(mSystem->mSoundManager->IsMuted());
}

TEST_F(WindowTest, SwitchingToFullscreenAndBack)
{
    nox::Window& window = OpenWindowed(1280, 720);
    In().LockCursor(false);
    Step();
    // The lock may have warped the cursor already. Clearing the calls makes the warp found below
    // the one of the switch.
    plat::fake::ClearCalls();

    ASSERT_TRUE(window.SwitchFullScreen(true));
    const plat::fake::WindowRecord& record = plat::fake::Window();
    EXPECT_TRUE(window.mFullScreen);
    EXPECT_TRUE(record.popup);
    EXPECT_TRUE(record.displayModeChanged);
    EXPECT_EQ(1280, record.displayWidth);
    EXPECT_EQ(720, record.displayHeight);
    EXPECT_TRUE(Called("WarpCursor 640 360")) << "the cursor lock is restored";
    EXPECT_EQ("1", StoredSetting("FullScreen"));

    EXPECT_TRUE(record.cursorClipped);

    ASSERT_TRUE(window.SwitchFullScreen(false));
    EXPECT_FALSE(window.mFullScreen);
    EXPECT_FALSE(record.popup);
    EXPECT_FALSE(record.displayModeChanged);
    // A confinement left on a movable window is refused by the display once the window is
    // moved partly off the screen.
    EXPECT_FALSE(record.cursorClipped);
    // Leaving fullscreen keeps the client size and puts the window at the top left corner of the
    // screen.
    EXPECT_EQ(1280, window.mClientWidth);
    EXPECT_EQ(720, window.mClientHeight);
    EXPECT_EQ(0, record.x);
    EXPECT_EQ(0, record.y);
    EXPECT_EQ("0", StoredSetting("FullScreen"));
}

TEST_F(WindowTest, RefusedDisplayModeLeavesABorderlessWindowOnTheDesktopMode)
{
    nox::Window& window = OpenWindowed(1366, 768);
    // A refused mode does not count as a failed switch: the window turns borderless at its own
    // 1366 x 768 while the display stays 1920 wide.
    EXPECT_TRUE(window.SwitchFullScreen(true)) << "1366 x 768 is not a mode of the display";

    const plat::fake::WindowRecord& record = plat::fake::Window();
    EXPECT_TRUE(record.popup);
    EXPECT_FALSE(record.displayModeChanged);
    EXPECT_EQ(1920, record.displayWidth);
    EXPECT_EQ(1366, window.mClientWidth);
    EXPECT_EQ(768, window.mClientHeight);
    const auto& calls = Calls();
    const auto refused = std::find(calls.begin(), calls.end(), "SetDisplayMode 1366 768");
    ASSERT_NE(calls.end(), refused);
    // The search starts at the refused request, so an earlier RestoreDesktopMode would not satisfy
    // it. The desktop mode has to be requested after the refusal.
    EXPECT_NE(calls.end(), std::find(refused, calls.end(), "RestoreDesktopMode"));
}

TEST_F(WindowTest, FailedStyleChangeAbandonsTheSwitch)
{
    nox::Window& window = OpenWindowed(1024, 768);
    In().LockCursor(false);
    Step();
    plat::fake::ClearCalls();
    test::Caught().Clear();
    // Set after the opening, which changes styles too and must succeed. The code 87 has to turn up
    // again in the error box.
    plat::fake::FailStyleChange(87);

    EXPECT_FALSE(window.SwitchFullScreen(true));
    EXPECT_FALSE(plat::fake::Window().displayModeChanged);
    // The style comes before the display mode, so a failure there ends the switch before the
    // display is touched.
    EXPECT_FALSE(Called("SetDisplayMode 1024 768"));
    EXPECT_FALSE(Called("WarpCursor 512 384")) << "the cursor is not restored after a failure";
    EXPECT_TRUE(window.mFullScreen);
#if NOX_EDITOR
    ASSERT_EQ(1u, test::Caught().errorBoxes.size());
    EXPECT_EQ("Window::SetFullScreen | Failed to set window style: 87\n", test::Caught().errorBoxes[0]);
#endif
}

TEST_F(WindowTest, FocusEventsOfTheSetUpAreForgotten)
{
    // Queued before the window exists. If the event survived the set-up, the first step would
    // deactivate the window and mute the sound.
    plat::fake::PushActivate(false);
    nox::Window& window = Open();
    Step();
    EXPECT_TRUE(window.mActive);
    EXPECT_FALSE(mSystem->mSoundManager->IsMuted());
}

TEST_F(WindowTest, RefusedDisplayRequestsAreLoggedAndTheGameGoesOn)
{
    Open();
    // Clears what the opening reported, so that an error box found below could come only from the
    // refused request.
    test::Caught().Clear();
    plat::fake::RefuseRequest("BadValue (error 2) for request 138.31 on resource 0x0");
    Step();
    EXPECT_TRUE(mSystem->mRunning);
    EXPECT_TRUE(test::Caught().errorBoxes.empty()) << "no dialog from inside the display's error handling";
    EXPECT_NE(std::string::npos, test::LogFile().find("Window::OnDisplayError | The display refused a request, the "
                                                      "game goes on: BadValue (error 2) for request 138.31"));
}
