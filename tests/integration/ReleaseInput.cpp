// After every test on the display, whatever it held down is let go: a test that stops
// between a press and its release (a failed assertion) leaves no button or key held for the
// next one, which would see its own presses come to nothing.
#include <gtest/gtest.h>

#include "DisplaySupport.h"

namespace
{
class ReleaseInput : public ::testing::EmptyTestEventListener
{
    void OnTestEnd(const ::testing::TestInfo&) override
    {
        if (test::WhyNoDisplay())
            return;
        test::Shell("xdotool mouseup 1 mouseup 2 mouseup 3 keyup Shift_L keyup Control_L keyup Alt_L "
                    "keyup w keyup a keyup s keyup d keyup q keyup e");
    }
};

[[maybe_unused]] const bool kRegistered = []
{
    ::testing::UnitTest::GetInstance()->listeners().Append(new ReleaseInput);
    return true;
}();
} // namespace
