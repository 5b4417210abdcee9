#include "core/Input.h"

#include "core/EngineEnums.h"
#include "core/KeyInput.h"
#include "support/WindowTestSupport.h"

#include <vector>

namespace
{
class InputTest : public test::WindowFixture
{
protected:
    void SetUp() override
    {
        test::WindowFixture::SetUp();
        OpenWindowed(800, 600);
        plat::fake::MoveCursor(100, 100);
    }
};

struct StepExpectation
{
    std::vector<bool> events; // true: down, false: up, in the order of this step's pump
    bool pressed;
    bool triggered;
    bool released;
};

// A key held over several steps is triggered only in the step whose pump delivered the
// key-down and released only in the step whose pump delivered the key-up. Every press a pump
// delivers counts: a tap within one pump (a 12 ms press) is triggered in its step and
// released in the next, and a release followed by a new press within one pump triggers.
const StepExpectation kTimeline[] = {
    {{true}, true, true, false},         {{}, true, false, false},
    {{true}, true, false, false},        {{}, true, false, false},
    {{false}, false, false, true},       {{}, false, false, false},
    {{true, false}, true, true, false},  {{}, false, false, true},
    {{}, false, false, false},           {{true, false}, true, true, false},
    {{true, false, true}, true, true, false}, {{}, true, false, false},
    {{false, true}, true, true, false},  {{false}, false, false, true},
};
} // namespace

TEST_F(InputTest, KeysAreTriggeredPressedAndReleasedByStep)
{
    int step = 0;
    for (const StepExpectation& expected : kTimeline)
    {
        SCOPED_TRACE("step " + std::to_string(step++));
        for (bool down : expected.events)
            plat::fake::PushKey(NOX_KEY_Q, down);
        Step();
        EXPECT_EQ(expected.pressed, In().IsKeyPressed(NOX_KEY_Q));
        EXPECT_EQ(expected.triggered, In().IsKeyTriggered(NOX_KEY_Q));
        EXPECT_EQ(expected.released, In().IsKeyReleased(NOX_KEY_Q));
        EXPECT_FALSE(In().IsKeyPressed(NOX_KEY_E));
    }
}

// With the pointer held (mouse look) the pump delivers every button event it read, as it
// does keys; a button of the shown pointer ends its pump (below).
TEST_F(InputTest, MouseButtonsOfAHeldPointerFollowTheSameSteps)
{
    In().LockCursor(false);
    Step();
    int step = 0;
    for (const StepExpectation& expected : kTimeline)
    {
        SCOPED_TRACE("step " + std::to_string(step++));
        for (bool down : expected.events)
            plat::fake::PushMouseButton(NOX_INPUT_MOUSE_2, down);
        Step();
        EXPECT_EQ(expected.pressed, In().IsMousePressed(NOX_INPUT_MOUSE_2));
        EXPECT_EQ(expected.triggered, In().IsMouseTriggered(NOX_INPUT_MOUSE_2));
        EXPECT_EQ(expected.released, In().IsMouseReleased(NOX_INPUT_MOUSE_2));
    }
}

// A press is read with the keys that were down when it happened: Shift released right
// after a Shift+click, in the same pump, is still down in the click's step and up in the
// next. Released before the press, it is up for it; a key released and pressed again after
// another press of the pump is triggered anew.
TEST_F(InputTest, AKeyReleasedAfterAPressOfThePumpIsStillDownForThatPress)
{
    struct Event
    {
        int key; // 0 for the left button
        bool down;
    };
    struct Case
    {
        const char* name;
        std::vector<std::vector<Event>> pumps; // Shift is down before the first
        std::vector<bool> shiftPressed;        // after each pump
        bool clickSeesShift;                   // in the step the left button or Q went down
    };
    const Case cases[] = {
        {"click then Shift up", {{{0, true}, {0, false}, {NOX_KEY_SHIFT, false}}, {}}, {true, false}, true},
        {"Q then Shift up", {{{NOX_KEY_Q, true}, {NOX_KEY_SHIFT, false}}, {}}, {true, false}, true},
        {"Shift up then click", {{{NOX_KEY_SHIFT, false}, {0, true}, {0, false}}, {}}, {false, false}, false},
        {"Shift up and down again after a click",
         {{{0, true}, {NOX_KEY_SHIFT, false}, {NOX_KEY_SHIFT, true}}, {}},
         {true, true},
         true},
    };
    // The pointer is held, so that a pump carries the click and the keys after it: a button
    // of the shown pointer ends its pump, and what follows it comes with the next step.
    In().LockCursor(false);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        In().Reset();
        plat::fake::PushKey(NOX_KEY_SHIFT, true);
        Step();
        ASSERT_TRUE(In().IsKeyPressed(NOX_KEY_SHIFT));
        for (size_t i = 0; i < c.pumps.size(); ++i)
        {
            for (const Event& e : c.pumps[i])
            {
                if (e.key == 0)
                    plat::fake::PushMouseButton(NOX_INPUT_MOUSE_1, e.down);
                else
                    plat::fake::PushKey(e.key, e.down);
            }
            Step();
            EXPECT_EQ(c.shiftPressed[i], In().IsKeyPressed(NOX_KEY_SHIFT)) << "after pump " << i;
            if (i == 0)
            {
                EXPECT_TRUE(In().IsMouseTriggered(NOX_INPUT_MOUSE_1) || In().IsKeyTriggered(NOX_KEY_Q));
                EXPECT_EQ(c.clickSeesShift, In().IsKeyPressed(NOX_KEY_SHIFT));
            }
        }
        // Let go of everything for the next case.
        plat::fake::PushKey(NOX_KEY_SHIFT, false);
        plat::fake::PushKey(NOX_KEY_Q, false);
        Step();
        Step();
    }
}

// A press or release of the shown pointer ends its pump, so each comes in a step of its
// own, with the pointer where it happened: a double click and a move away, all read in one
// step that ran long, are two clicks on the place clicked, and the move follows.
TEST_F(InputTest, EachButtonOfTheShownPointerComesInAStepOfItsOwn)
{
    Step();
    plat::fake::PushMouseButton(NOX_INPUT_MOUSE_1, true);
    plat::fake::PushMouseButton(NOX_INPUT_MOUSE_1, false);
    plat::fake::PushMouseButton(NOX_INPUT_MOUSE_1, true);
    plat::fake::PushKey(NOX_KEY_A, true);
    plat::fake::PushMouseButton(NOX_INPUT_MOUSE_1, false);
    plat::fake::MoveCursor(500, 300);
    struct Expected
    {
        bool triggered;
        bool released;
        bool key;
        float x;
    };
    const Expected steps[] = {
        {true, false, false, 100.0f}, {false, true, false, 100.0f}, {true, false, false, 100.0f},
        {false, true, true, 100.0f},  {false, false, true, 500.0f},
    };
    int index = 0;
    for (const Expected& expected : steps)
    {
        SCOPED_TRACE("step " + std::to_string(index++));
        Step();
        EXPECT_EQ(expected.triggered, In().IsMouseTriggered(NOX_INPUT_MOUSE_1));
        EXPECT_EQ(expected.released, In().IsMouseReleased(NOX_INPUT_MOUSE_1));
        EXPECT_EQ(expected.key, In().IsKeyPressed(NOX_KEY_A));
        EXPECT_EQ(expected.x, In().mMousePosition.x);
    }
    EXPECT_EQ(0u, plat::fake::PendingEvents());
}

TEST_F(InputTest, KeysAreIndexedByTheirLowByte)
{
    In().OnKeyDown(NOX_KEY_A + 256);
    EXPECT_TRUE(In().IsKeyPressed(NOX_KEY_A));
    EXPECT_TRUE(In().IsKeyPressed(NOX_KEY_A - 256));
    In().OnKeyUp(-1);
    In().OnKeyDown(-1);
    EXPECT_TRUE(In().IsKeyPressed(255));
}

TEST_F(InputTest, ButtonsOutsideTheTableAreNeverPressed)
{
    test::Caught().Clear();
    In().OnMouseDown(NOX_INPUT_MOUSE_BUTTON_NUM);
    In().OnMouseDown(-1);
    In().ForceMouseRelease(7);
    for (int button : {-1, 4, 1000})
    {
        EXPECT_FALSE(In().IsMousePressed(button)) << button;
        EXPECT_FALSE(In().IsMouseTriggered(button)) << button;
        EXPECT_FALSE(In().IsMouseReleased(button)) << button;
    }
    for (int button = 0; button < nox::Input::kButtonCount; ++button)
        EXPECT_FALSE(In().IsMousePressed(button));
    EXPECT_EQ(3u, test::Caught().asserts.size());
}

TEST_F(InputTest, WheelHoldsItsDirectionForOneStep)
{
    struct WheelCase
    {
        std::vector<int> deltas;
        int wheel;
    };
    const WheelCase steps[] = {
        {{120}, nox::Input::kWheelForward},       {{}, nox::Input::kWheelNone},
        {{-120}, nox::Input::kWheelBackward},     {{0}, nox::Input::kWheelBackward},
        {{-120, 240}, nox::Input::kWheelForward}, {{}, nox::Input::kWheelNone},
    };
    int step = 0;
    for (const WheelCase& expected : steps)
    {
        SCOPED_TRACE("step " + std::to_string(step++));
        for (int delta : expected.deltas)
            plat::fake::PushWheel(delta);
        Step();
        EXPECT_EQ(expected.wheel, In().mWheel);
    }
    // Only the signed high word of the message parameter counts.
    In().OnMouseWheel(0x0000FFFFu);
    EXPECT_EQ(nox::Input::kWheelBackward, In().mWheel);
    In().OnMouseWheel(0x7FFF0000u);
    EXPECT_EQ(nox::Input::kWheelForward, In().mWheel);
    In().OnMouseWheel(0x8000FFFFu);
    EXPECT_EQ(nox::Input::kWheelBackward, In().mWheel);
}

TEST_F(InputTest, CursorLeavingTheClientAreaReleasesTheButtons)
{
    struct CursorCase
    {
        int x;
        int y;
        bool inside;
    };
    const CursorCase cases[] = {{0, 0, true},     {799, 599, true}, {800, 300, false}, {400, 600, false},
                                {-1, 300, false}, {400, -1, false}, {250, 350, true}};
    for (const CursorCase& cursor : cases)
    {
        SCOPED_TRACE(std::to_string(cursor.x) + ", " + std::to_string(cursor.y));
        plat::fake::PushMouseButton(NOX_INPUT_MOUSE_1, true);
        Step();
        ASSERT_TRUE(In().IsMousePressed(NOX_INPUT_MOUSE_1));

        plat::fake::MoveCursor(cursor.x, cursor.y);
        Step();
        EXPECT_EQ(cursor.inside, In().IsMousePressed(NOX_INPUT_MOUSE_1));
        EXPECT_EQ(!cursor.inside, In().IsMouseReleased(NOX_INPUT_MOUSE_1));
        // Outside, the position stays where the cursor was last seen inside.
        EXPECT_EQ(cursor.inside ? cursor.x : 100, In().mMousePosition.x);
        EXPECT_EQ(cursor.inside ? cursor.y : 100, In().mMousePosition.y);
        EXPECT_EQ(0.0f, In().mMousePosition.z);
        plat::fake::PushMouseButton(NOX_INPUT_MOUSE_1, false);
        plat::fake::MoveCursor(100, 100);
        Step();
    }
}

TEST_F(InputTest, ForcedReleasesAndInjectedTriggersLastOneStep)
{
    plat::fake::PushKey(NOX_KEY_SPACE, true);
    plat::fake::PushMouseButton(NOX_INPUT_MOUSE_1, true);
    Step();
    Step();
    In().ForceKeyRelease(NOX_KEY_SPACE);
    In().ForceMouseRelease(NOX_INPUT_MOUSE_1);
    EXPECT_TRUE(In().IsKeyReleased(NOX_KEY_SPACE));
    EXPECT_FALSE(In().IsKeyPressed(NOX_KEY_SPACE));
    EXPECT_TRUE(In().IsMouseReleased(NOX_INPUT_MOUSE_1));
    EXPECT_FALSE(In().IsMousePressed(NOX_INPUT_MOUSE_1));
    Step();
    EXPECT_FALSE(In().IsKeyReleased(NOX_KEY_SPACE));
    EXPECT_FALSE(In().IsMouseReleased(NOX_INPUT_MOUSE_1));
    EXPECT_FALSE(In().IsMousePressed(NOX_INPUT_MOUSE_1)) << "the held button stays cut short";

    In().InjectKeyTrigger(NOX_KEY_E);
    EXPECT_TRUE(In().IsKeyTriggered(NOX_KEY_E));
    Step();
    EXPECT_TRUE(In().IsKeyPressed(NOX_KEY_E));
    EXPECT_FALSE(In().IsKeyTriggered(NOX_KEY_E));
}

TEST_F(InputTest, ResetClearsBothSnapshots)
{
    plat::fake::PushKey(NOX_KEY_D, true);
    plat::fake::PushMouseButton(NOX_INPUT_MOUSE_3, true);
    Step();
    Step();
    In().Reset();
    EXPECT_FALSE(In().IsKeyPressed(NOX_KEY_D));
    EXPECT_FALSE(In().IsKeyReleased(NOX_KEY_D));
    EXPECT_FALSE(In().IsMousePressed(NOX_INPUT_MOUSE_3));
    EXPECT_FALSE(In().IsMouseReleased(NOX_INPUT_MOUSE_3));
}

// The pointer is where the window's motion events put it, with no button needed to make
// the window system notice it; a press acts where the motion before it left the pointer,
// also within one pump, and motion after it waits for the next step. Motion is no input
// event (the main menu's idle timer runs on).
TEST_F(InputTest, ThePointerFollowsTheWindowsMotionEvents)
{
    Step();
    EXPECT_EQ(glm::vec3(100.0f, 100.0f, 0.0f), In().mMousePosition);

    plat::fake::MoveCursor(250, 120);
    plat::fake::MoveCursor(251, 122);
    Step();
    EXPECT_EQ(glm::vec3(251.0f, 122.0f, 0.0f), In().mMousePosition);
    EXPECT_FALSE(In().mInputEvent);
    for (int button = 0; button < nox::Input::kButtonCount; ++button)
        EXPECT_FALSE(In().IsMousePressed(button));

    // Moved and pressed in the same pump: the press sees the new place.
    plat::fake::MoveCursor(600, 500);
    plat::fake::PushMouseButton(NOX_INPUT_MOUSE_1, true);
    Step();
    EXPECT_TRUE(In().IsMouseTriggered(NOX_INPUT_MOUSE_1));
    EXPECT_EQ(glm::vec3(600.0f, 500.0f, 0.0f), In().mMousePosition);
    EXPECT_TRUE(In().mInputEvent);

    // A move with the button held (a drag) keeps it down.
    plat::fake::MoveCursor(610, 505);
    Step();
    EXPECT_TRUE(In().IsMousePressed(NOX_INPUT_MOUSE_1));
    EXPECT_EQ(610.0f, In().mMousePosition.x);
    EXPECT_EQ(glm::vec3(600.0f, 500.0f, 0.0f), In().mPressPositions[NOX_INPUT_MOUSE_1]);

    // Moved, pressed and moved on within one pump (a drag begun at once): the step of the
    // press sees the pointer where it went down, the next one where it moved on.
    plat::fake::PushMouseButton(NOX_INPUT_MOUSE_1, false);
    Step();
    plat::fake::MoveCursor(300, 200);
    plat::fake::PushMouseButton(NOX_INPUT_MOUSE_1, true);
    plat::fake::MoveCursor(340, 220);
    Step();
    EXPECT_TRUE(In().IsMouseTriggered(NOX_INPUT_MOUSE_1));
    EXPECT_EQ(glm::vec3(300.0f, 200.0f, 0.0f), In().mMousePosition);
    EXPECT_EQ(glm::vec3(300.0f, 200.0f, 0.0f), In().mPressPositions[NOX_INPUT_MOUSE_1]);
    Step();
    EXPECT_TRUE(In().IsMousePressed(NOX_INPUT_MOUSE_1));
    EXPECT_FALSE(In().IsMouseTriggered(NOX_INPUT_MOUSE_1));
    EXPECT_EQ(glm::vec3(340.0f, 220.0f, 0.0f), In().mMousePosition);
    EXPECT_EQ(glm::vec3(300.0f, 200.0f, 0.0f), In().mPressPositions[NOX_INPUT_MOUSE_1]);
}

TEST_F(InputTest, ThePointerLeavingTheWindowReleasesTheButtonsAndKeepsThePosition)
{
    plat::fake::MoveCursor(300, 200);
    plat::fake::PushMouseButton(NOX_INPUT_MOUSE_1, true);
    plat::fake::PushMouseButton(NOX_INPUT_MOUSE_2, true);
    Step(); // each press in a step of its own
    Step();
    plat::fake::LeaveWindow();
    Step();
    EXPECT_TRUE(In().IsMouseReleased(NOX_INPUT_MOUSE_1));
    EXPECT_TRUE(In().IsMouseReleased(NOX_INPUT_MOUSE_2));
    EXPECT_EQ(glm::vec3(300.0f, 200.0f, 0.0f), In().mMousePosition);

    // A press that reaches the game while the pointer is away is not held.
    plat::fake::PushMouseButton(NOX_INPUT_MOUSE_1, false);
    plat::fake::PushMouseButton(NOX_INPUT_MOUSE_1, true);
    Step();
    Step();
    Step();
    EXPECT_FALSE(In().IsMousePressed(NOX_INPUT_MOUSE_1));

    // Back inside, presses count again.
    plat::fake::MoveCursor(310, 210);
    plat::fake::PushMouseButton(NOX_INPUT_MOUSE_1, false);
    plat::fake::PushMouseButton(NOX_INPUT_MOUSE_1, true);
    Step();
    Step();
    EXPECT_TRUE(In().IsMousePressed(NOX_INPUT_MOUSE_1));
}

// A locked cursor is held by the window system's relative mode: each step's position is the
// lock point plus that step's motion, with no edge to stop it. Let go, it shows at the lock
// point and follows the pointer again.
TEST_F(InputTest, ALockedCursorYieldsEachStepsMotionFromTheLockPoint)
{
    Step();
    In().LockCursor(false);
    EXPECT_EQ(400, In().mLockX);
    EXPECT_EQ(300, In().mLockY);
    EXPECT_EQ(glm::vec3(400.0f, 300.0f, 0.0f), In().mMousePosition);
    EXPECT_EQ(400, plat::fake::Window().cursorX);

    plat::fake::MoveCursor(417, 291);
    Step();
    EXPECT_TRUE(plat::fake::Window().relativeMouse);
    EXPECT_EQ(glm::vec3(417.0f, 291.0f, 0.0f), In().mMousePosition);

    // Each step's motion counts from the lock point, also far beyond the window's edge.
    struct Motion
    {
        std::vector<int> dx;
        float x;
    };
    const Motion steps[] = {{{}, 400.0f}, {{5}, 405.0f}, {{5, 5}, 410.0f}, {{-1000}, -600.0f}, {{900}, 1300.0f}};
    for (const Motion& motion : steps)
    {
        for (int dx : motion.dx)
            plat::fake::MoveCursor(plat::fake::Window().cursorX + dx, 300);
        Step();
        EXPECT_EQ(motion.x, In().mMousePosition.x);
        EXPECT_EQ(300.0f, In().mMousePosition.y);
        EXPECT_EQ(400, plat::fake::Window().cursorX) << "the pointer is held";
    }

    In().mCursorLocked = false;
    Step();
    EXPECT_FALSE(plat::fake::Window().relativeMouse);
    EXPECT_EQ(glm::vec3(400.0f, 300.0f, 0.0f), In().mMousePosition);
    plat::fake::MoveCursor(123, 45);
    Step();
    EXPECT_EQ(glm::vec3(123.0f, 45.0f, 0.0f), In().mMousePosition);
    In().LockCursor(true);
    EXPECT_EQ(123, In().mLockX);
    EXPECT_EQ(45, In().mLockY);
}

TEST_F(InputTest, LockPointIsTheTruncatedClientCentre)
{
    mSystem->mWindow->mClientWidth = 801;
    mSystem->mWindow->mClientHeight = 599;
    In().LockCursor(false);
    EXPECT_EQ(400, In().mLockX);
    EXPECT_EQ(299, In().mLockY);
}

TEST_F(InputTest, CursorVisibilityFollowsTheFlagEveryStep)
{
    In().mCursorShown = false;
    Step();
    EXPECT_FALSE(plat::fake::Window().cursorShown);
    In().mCursorShown = true;
    Step();
    EXPECT_TRUE(plat::fake::Window().cursorShown);
}

TEST_F(InputTest, BindingsAskTheInputStateByKind)
{
    nox::KeyboardInput key;
    key.SetCode(NOX_KEY_ENTER);
    nox::MouseInput button;
    button.SetCode(NOX_INPUT_MOUSE_3);
    EXPECT_EQ(NOX_KEY_INPUT_KEYBOARD, key.GetKind());
    EXPECT_EQ(NOX_KEY_INPUT_MOUSE, button.GetKind());

    plat::fake::PushKey(NOX_KEY_ENTER, true);
    plat::fake::PushMouseButton(NOX_INPUT_MOUSE_3, true);
    Step();
    EXPECT_TRUE(key.IsTriggered());
    EXPECT_TRUE(key.IsPressed());
    EXPECT_TRUE(button.IsTriggered());
    EXPECT_TRUE(button.IsPressed());

    plat::fake::PushKey(NOX_KEY_ENTER, false);
    Step();
    EXPECT_TRUE(key.IsReleased());
    EXPECT_FALSE(key.IsPressed());
    EXPECT_TRUE(button.IsPressed());
    EXPECT_FALSE(button.IsTriggered());

    // The code of a mouse binding is a button, not a key: Enter (13) is no button.
    nox::KeyInput* binding = new nox::MouseInput();
    binding->SetCode(NOX_KEY_ENTER);
    EXPECT_FALSE(binding->IsPressed());
    delete binding;

    delete mSystem->mInput;
    mSystem->mInput = nullptr;
    EXPECT_FALSE(button.IsPressed());
}
