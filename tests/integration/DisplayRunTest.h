// What the tests that drive the real game on an X display share: a fixture that skips
// without a usable display or xdotool and knows the display's size, and small helpers to
// read what the screen shows and to give the game the keyboard.
#pragma once

#include "platform/WindowSystem.h"

#include <gtest/gtest.h>

#include <string>

#include "DisplaySupport.h"
#include "GameProcess.h"
#include "XRequests.h"

namespace test
{
// A run of the game on the display, driven with xdotool. A fixture that does more in its
// SetUp calls this one first and returns when it skipped or failed.
class DisplayRunTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (const char* reason = WhyNoDisplay())
            GTEST_SKIP() << reason;
        if (Shell("command -v xdotool").empty())
            GTEST_SKIP() << "xdotool is not installed";
        ASSERT_TRUE(plat::GetDesktopSize(mWidth, mHeight));
    }

    // The display's size; the game's window fills it.
    int mWidth = 0;
    int mHeight = 0;
};

// A colour as a failure message shows it.
inline std::string Describe(const ScreenColor& c)
{
    return "(" + std::to_string(c.r) + ", " + std::to_string(c.g) + ", " + std::to_string(c.b) + ")";
}

// Waits until the game's window has the keyboard (without a window manager: the window
// under the pointer).
inline bool FocusGame(GameProcess& run)
{
    const std::string window = run.WindowId();
    if (window.empty())
        return false;
    if (FocusedWindowId() != window)
        Shell("xdotool mousemove 100 100");
    return run.WaitFor([&] { return FocusedWindowId() == window; });
}
} // namespace test
