#include "core/Input.h"

#include "core/Assert.h"
#include "core/System.h"
#include "core/Window.h"

#include "platform/Cursor.h"

#include <algorithm>

namespace nox
{
namespace
{
int KeyIndex(int key)
{
    return static_cast<u8>(key);
}
} // namespace

Input::Input()
    : mMousePosition(0.0f, 0.0f, 0.0f), mLockX(0), mLockY(0), mWheel(kWheelNone), mCursorLocked(false),
      mCursorShown(true), mInputEvent(false), mPressedInPump(false), mPointerOutside(false), mRelative(false),
      mMotionX(0), mMotionY(0)
{
    std::fill(mPressPositions, mPressPositions + kButtonCount, glm::vec3(0.0f));
    Reset();
}

void Input::Update()
{
    std::copy(mButtonsNow, mButtonsNow + kButtonCount, mButtonsBefore);
    std::copy(mKeysNow, mKeysNow + kKeyCount, mKeysBefore);
    for (int key = 0; key < kKeyCount; ++key)
    {
        if (mKeysReleasePending[key])
            mKeysNow[key] = false;
    }
    for (int button = 0; button < kButtonCount; ++button)
    {
        if (mButtonsReleasePending[button])
            mButtonsNow[button] = false;
    }
    std::fill(mKeysReleasePending, mKeysReleasePending + kKeyCount, false);
    std::fill(mButtonsReleasePending, mButtonsReleasePending + kButtonCount, false);
    mInputEvent = false;
    mPressedInPump = false;
    mWheel = kWheelNone;

    // A locked cursor is held by the window system itself: a pointer put back by a warp each
    // step can be read stale (X11 with synthetic input), and would stop at the screen's edge.
    // The pointer stands at the lock point while it is held, and is shown there when let go.
    if (mCursorLocked != mRelative)
    {
        mRelative = mCursorLocked;
        if (mRelative)
        {
            plat::WarpCursor(mLockX, mLockY);
            plat::SetRelativeMouse(true);
        }
        else
        {
            plat::SetRelativeMouse(false);
            plat::WarpCursor(mLockX, mLockY);
            mMousePosition = glm::vec3(static_cast<float>(mLockX), static_cast<float>(mLockY), 0.0f);
        }
    }
    if (mCursorLocked)
    {
        mMotionX = 0;
        mMotionY = 0;
        mMousePosition = glm::vec3(static_cast<float>(mLockX), static_cast<float>(mLockY), 0.0f);
        mPointerOutside = false;
    }
    plat::ShowCursor(mCursorShown);

    // A button held outside the window would never see its release.
    if (mPointerOutside)
        ReleaseButtons();
}

void Input::OnMouseMove(int x, int y, int dx, int dy)
{
    if (mCursorLocked)
    {
        mMotionX += dx;
        mMotionY += dy;
        mMousePosition = glm::vec3(static_cast<float>(mLockX + mMotionX), static_cast<float>(mLockY + mMotionY), 0.0f);
        return;
    }
    const Window* window = System::Instance()->mWindow;
    const int width = window ? window->mClientWidth : 0;
    const int height = window ? window->mClientHeight : 0;
    mPointerOutside = x < 0 || x >= width || y < 0 || y >= height;
    if (mPointerOutside)
        ReleaseButtons();
    else
        mMousePosition = glm::vec3(static_cast<float>(x), static_cast<float>(y), 0.0f);
}

void Input::OnMouseLeave()
{
    if (mCursorLocked)
        return;
    mPointerOutside = true;
    ReleaseButtons();
}

void Input::ReleaseButtons()
{
    std::fill(mButtonsNow, mButtonsNow + kButtonCount, false);
    std::fill(mButtonsReleasePending, mButtonsReleasePending + kButtonCount, false);
}

void Input::OnKeyDown(int key)
{
    const int index = KeyIndex(key);
    // A key that goes down while it is up (or on its way up) is a new press of this step,
    // even when it was down when the step began and went up earlier in this pump.
    if (!mKeysNow[index] || mKeysReleasePending[index])
        mKeysBefore[index] = false;
    mKeysNow[index] = true;
    mKeysReleasePending[index] = false;
    mPressedInPump = true;
}

void Input::OnKeyUp(int key)
{
    const int index = KeyIndex(key);
    // Pressed in this step, or held when another press of this step happened: the step still
    // sees it down, the release comes with the next.
    if (mKeysNow[index] && (!mKeysBefore[index] || mPressedInPump))
        mKeysReleasePending[index] = true;
    else
        mKeysNow[index] = false;
}

bool Input::IsButton(int button)
{
    return button >= 0 && button < kButtonCount;
}

void Input::OnMouseDown(int button)
{
    NOX_ASSERT(IsButton(button));
    if (!IsButton(button))
        return;
    if (!mButtonsNow[button])
        mButtonsBefore[button] = false;
    mButtonsNow[button] = true;
    mPressPositions[button] = mMousePosition;
    mButtonsReleasePending[button] = false;
    mPressedInPump = true;
}

void Input::OnMouseUp(int button)
{
    NOX_ASSERT(IsButton(button));
    if (!IsButton(button))
        return;
    if (mButtonsNow[button] && !mButtonsBefore[button])
        mButtonsReleasePending[button] = true;
    else
        mButtonsNow[button] = false;
}

void Input::OnMouseWheel(u32 wheelParam)
{
    const s16 delta = static_cast<s16>(static_cast<u16>(wheelParam >> 16));
    mWheel = delta > 0 ? kWheelForward : kWheelBackward;
}

void Input::Reset()
{
    mPressedInPump = false;
    std::fill(mKeysReleasePending, mKeysReleasePending + kKeyCount, false);
    std::fill(mButtonsReleasePending, mButtonsReleasePending + kButtonCount, false);
    std::fill(mKeysNow, mKeysNow + kKeyCount, false);
    std::fill(mKeysBefore, mKeysBefore + kKeyCount, false);
    std::fill(mButtonsNow, mButtonsNow + kButtonCount, false);
    std::fill(mButtonsBefore, mButtonsBefore + kButtonCount, false);
}

bool Input::IsKeyPressed(int key) const
{
    return mKeysNow[KeyIndex(key)];
}

bool Input::IsKeyTriggered(int key) const
{
    return mKeysNow[KeyIndex(key)] && !mKeysBefore[KeyIndex(key)];
}

bool Input::IsKeyReleased(int key) const
{
    return !mKeysNow[KeyIndex(key)] && mKeysBefore[KeyIndex(key)];
}

bool Input::IsMousePressed(int button) const
{
    return IsButton(button) && mButtonsNow[button];
}

bool Input::IsMouseTriggered(int button) const
{
    return IsButton(button) && mButtonsNow[button] && !mButtonsBefore[button];
}

bool Input::IsMouseReleased(int button) const
{
    return IsButton(button) && !mButtonsNow[button] && mButtonsBefore[button];
}

void Input::ForceKeyRelease(int key)
{
    mKeysReleasePending[KeyIndex(key)] = false;
    mKeysNow[KeyIndex(key)] = false;
    mKeysBefore[KeyIndex(key)] = true;
}

void Input::ForceMouseRelease(int button)
{
    NOX_ASSERT(IsButton(button));
    if (!IsButton(button))
        return;
    mButtonsReleasePending[button] = false;
    mButtonsNow[button] = false;
    mButtonsBefore[button] = true;
}

void Input::InjectKeyTrigger(int key)
{
    mKeysNow[KeyIndex(key)] = true;
    mKeysBefore[KeyIndex(key)] = false;
}

void Input::LockCursor(bool atCursor)
{
    mCursorLocked = true;
    if (atCursor)
    {
        mLockX = static_cast<int>(mMousePosition.x);
        mLockY = static_cast<int>(mMousePosition.y);
    }
    else
    {
        const Window* window = System::Instance()->mWindow;
        mLockX = window ? window->mClientWidth / 2 : 0;
        mLockY = window ? window->mClientHeight / 2 : 0;
    }
    mMousePosition = glm::vec3(static_cast<float>(mLockX), static_cast<float>(mLockY), 0.0f);
    mMotionX = 0;
    mMotionY = 0;
    plat::WarpCursor(mLockX, mLockY);
}
} // namespace nox
