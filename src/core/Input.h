// The keyboard and mouse state of the game as two snapshots: now, written by the window
// as events arrive, and before, the state at the start of the previous step.
//
// Input::Update runs first in every logic step, before the window pumps its events, so a
// key pressed during step n's pump is triggered in step n and pressed from then on. Every
// press the pump delivers counts: a quick tap, pressed and released within the same pump, is
// triggered (and pressed) in step n and released in step n + 1, and a key released and
// pressed again within one pump is triggered anew. Mouse buttons behave the same. A key
// released after another key or a button went down in the same pump stays pressed until
// step n + 1 too, so the press is read with the keys that were down when it happened
// (Shift released right after a Shift+click). Created by System::Init after the window and
// reached through the System's input pointer.
//
// The mouse position follows the window's motion events as the pump delivers them, so a
// button event acts where the motion before it left the pointer; a button of the shown
// pointer ends its pump, so motion after it waits for the next step. While the cursor is
// locked the window system holds the pointer (relative mode) and the position is the lock
// point plus the motion of this step.
#pragma once

#include "platform/Types.h"

#include <glm/vec3.hpp>

namespace nox
{
class Input
{
public:
    static constexpr int kKeyCount = 256;
    static constexpr int kButtonCount = 4;

    // Wheel values of one step.
    static constexpr int kWheelForward = 0;
    static constexpr int kWheelBackward = 1;
    static constexpr int kWheelNone = 2;

    Input();

    // Start of a step: the now snapshot becomes the before snapshot, releases held back
    // from taps of the last step take effect, the cursor lock and visibility are applied (a
    // locked cursor's position goes back to the lock point). Buttons are released while the
    // pointer is outside the client area.
    void Update();

    // A key that is up goes down and counts as triggered in this step.
    void OnKeyDown(int key);
    // A key that went down during this step's pump stays down until the next step.
    void OnKeyUp(int key);
    // Button 0 left, 1 right, 2 middle, 3 a left click the editor's bars consumed.
    void OnMouseDown(int button);
    void OnMouseUp(int button);
    // Takes the wheel message's parameter: its signed high word is the wheel delta. A
    // positive delta turns the wheel forward, any other backward.
    void OnMouseWheel(u32 wheelParam);
    // The pointer moved to (x, y) in client pixels, by (dx, dy). Inside the client area the
    // position follows it; outside, the position stays and every button is released. While
    // the cursor is locked only the motion counts.
    void OnMouseMove(int x, int y, int dx, int dy);
    // The pointer left the window: every button is released, the position stays.
    void OnMouseLeave();
    // Every key and button up, now and before.
    void Reset();

    // Keys are taken as unsigned bytes, so any int names one of the 256 keys.
    bool IsKeyPressed(int key) const;
    bool IsKeyTriggered(int key) const;
    bool IsKeyReleased(int key) const;
    // A button outside 0 to 3 is never pressed.
    bool IsMousePressed(int button) const;
    bool IsMouseTriggered(int button) const;
    bool IsMouseReleased(int button) const;

    // The key or button counts as released in this step.
    void ForceKeyRelease(int key);
    void ForceMouseRelease(int button);
    // The key counts as triggered in this step.
    void InjectKeyTrigger(int key);

    // Holds the cursor at the current mouse position (atCursor) or at the client centre;
    // from then on each step's position is the lock point plus how far the user moved the
    // mouse in that step. Once unlocked, the cursor shows at the lock point.
    void LockCursor(bool atCursor);

    bool mKeysNow[kKeyCount];
    bool mKeysBefore[kKeyCount];
    bool mButtonsNow[kButtonCount];
    bool mButtonsBefore[kButtonCount];
    // Client pixels, y down, z always 0; kept while the pointer is outside the client area.
    glm::vec3 mMousePosition;
    // Where each button last went down, as mMousePosition was then: the pointer can move on
    // within the step that pressed it.
    glm::vec3 mPressPositions[kButtonCount];
    int mLockX;
    int mLockY;
    // kWheelForward, kWheelBackward or kWheelNone for this step.
    int mWheel;
    bool mCursorLocked;
    bool mCursorShown;
    // Set by every keyboard, mouse-button and wheel event; cleared at the start of a step.
    bool mInputEvent;

private:
    static bool IsButton(int button);
    void ReleaseButtons();

    // Keys and buttons released in the same step that pressed them (and keys released after
    // another press of this step's pump): they go up at the start of the next step.
    bool mKeysReleasePending[kKeyCount];
    bool mButtonsReleasePending[kButtonCount];
    // A key or button went down during this step's pump.
    bool mPressedInPump;
    // The pointer was last reported outside the client area, or leaving the window.
    bool mPointerOutside;
    // The window system holds the pointer and reports its motion only.
    bool mRelative;
    // Motion of this step while the cursor is locked.
    int mMotionX;
    int mMotionY;
};
} // namespace nox
