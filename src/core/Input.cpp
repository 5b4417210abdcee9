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
      mCursorShown(true), mInputEvent(false)
{
    Reset();
}

void Input::Update()
{
    std::copy(mButtonsNow, mButtonsNow + kButtonCount, mButtonsBefore);
    std::copy(mKeysNow, mKeysNow + kKeyCount, mKeysBefore);
    mInputEvent = false;

    int x = 0;
    int y = 0;
    const bool havePosition = plat::GetCursorPosition(x, y);
    mWheel = kWheelNone;

    if (mCursorLocked)
        plat::WarpCursor(mLockX, mLockY);
    plat::ShowCursor(mCursorShown);

    if (!havePosition)
        return;
    const Window* window = System::Instance()->mWindow;
    const int width = window ? window->mClientWidth : 0;
    const int height = window ? window->mClientHeight : 0;
    if (x >= 0 && x < width && y >= 0 && y < height)
    {
        mMousePosition = glm::vec3(static_cast<float>(x), static_cast<float>(y), 0.0f);
    }
    else
    {
        // A button held outside the window would never see its release.
        std::fill(mButtonsNow, mButtonsNow + kButtonCount, false);
    }
}

void Input::OnKeyDown(int key)
{
    mKeysNow[KeyIndex(key)] = true;
}

void Input::OnKeyUp(int key)
{
    mKeysNow[KeyIndex(key)] = false;
}

bool Input::IsButton(int button)
{
    return button >= 0 && button < kButtonCount;
}

void Input::OnMouseDown(int button)
{
    NOX_ASSERT(IsButton(button));
    if (IsButton(button))
        mButtonsNow[button] = true;
}

void Input::OnMouseUp(int button)
{
    NOX_ASSERT(IsButton(button));
    if (IsButton(button))
        mButtonsNow[button] = false;
}

void Input::OnMouseWheel(u32 wheelParam)
{
    const s16 delta = static_cast<s16>(static_cast<u16>(wheelParam >> 16));
    mWheel = delta > 0 ? kWheelForward : kWheelBackward;
}

void Input::Reset()
{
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
    mKeysNow[KeyIndex(key)] = false;
    mKeysBefore[KeyIndex(key)] = true;
}

void Input::ForceMouseRelease(int button)
{
    NOX_ASSERT(IsButton(button));
    if (!IsButton(button))
        return;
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
    plat::WarpCursor(mLockX, mLockY);
}
} // namespace nox
