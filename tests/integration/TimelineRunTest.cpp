// The level editor's key-frame timeline on a real X display (Xvfb in CI), as a designer
// keys levelvista's camera path: backtick freezes the level under the bars, H picks the
// path and the strip along the bottom shows its two keys; a press on the time bar moves
// the time, "a" and "s" key the path there, the new key is dragged along its row, and ";"
// looks through the path's camera and back. The screen is read where the strip stands; the
// keyed strip and the preview are kept as screenshots for a person to look at
// (NOX_SCREENSHOTS names a folder to keep them in).
//
// Every wait wakes up on what the game logs or draws and is bounded by a generous deadline.
#include "nox/Config.h"
#include "support/TestSupport.h"

#include "platform/WindowSystem.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <functional>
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

// The level launcher with the level editor, on levelvista, with a profile and temporary
// folder of its own.
class TimelineRun : public test::GameProcess
{
public:
    TimelineRun() : test::GameProcess("timeline-run", NOX_LEVEL_LAUNCHER, {"levelvista.xml", "editor"}) { Clear(); }
};

class TimelineRunTest : public test::DisplayRunTest
{
protected:
    // The key markers' colours: red spline-time and blue rotation keys, their green raised to
    // full while selected.
    static bool IsSplineTimeKey(const test::ScreenColor& c)
    {
        return c.r >= 200 && c.b >= 30 && c.b <= 130 && (c.g <= 80 || c.g >= 200);
    }
    static bool IsSelectedKey(const test::ScreenColor& c) { return IsSplineTimeKey(c) && c.g >= 200; }
    static bool IsRotationKey(const test::ScreenColor& c)
    {
        return c.b >= 200 && c.r >= 30 && c.r <= 130 && (c.g <= 80 || c.g >= 200);
    }

    // The game fills the screen, so a UI point stands at (W/2 + x, H/2 - y) on it. The
    // strip's rows: with one row of bars, the top row's centre is 90 + (H + 25) / 2 - H
    // (fullscreen) in UI space, the spline-time keys 30 below it, the rotation keys 60.
    int RowY(double below) const
    {
        const double y0 = 90.0 + (mHeight + 25.0) / 2.0 - mHeight;
        return static_cast<int>(std::lround(mHeight / 2.0 - (y0 - below)));
    }
    // The screen x of a time while the visible part is the first 30 seconds.
    int TimeX(double time) const
    {
        const double left = 70.0 - mWidth / 2.0;
        const double right = mWidth / 2.0 - 260.0;
        return static_cast<int>(std::lround(mWidth / 2.0 + left + time * (right - left) / 30.0));
    }

    // The centres of the runs of key-coloured pixels along a row of the strip.
    std::vector<int> Keys(int y, bool (*isKey)(const test::ScreenColor&)) const
    {
        const int left = TimeX(0.0) - 8;
        const int width = TimeX(30.0) + 8 - left;
        const std::vector<test::ScreenColor> row = test::ReadScreen(left, y, width, 1);
        std::vector<int> centres;
        int start = -1;
        for (int i = 0; i <= static_cast<int>(row.size()); ++i)
        {
            const bool key = i < static_cast<int>(row.size()) && isKey(row[static_cast<size_t>(i)]);
            if (key && start < 0)
                start = i;
            if (!key && start >= 0)
            {
                if (i - start >= 4)
                    centres.push_back(left + (start + i) / 2);
                start = -1;
            }
        }
        return centres;
    }

    static bool HasKeyNear(const std::vector<int>& keys, int x)
    {
        for (int key : keys)
            if (std::abs(key - x) <= 6)
                return true;
        return false;
    }

    // Gives the game window the keyboard and waits until it has it.
    static bool FocusGame(TimelineRun& run) { return run.GiveKeyboard(); }

    // The screen x of the current-time slider in the strip's top row, or -1000.
    int TimeSliderX() const
    {
        const int left = TimeX(0.0) - 10;
        const std::vector<test::ScreenColor> row = test::ReadScreen(left, RowY(-7), TimeX(30.0) + 10 - left, 1);
        int sum = 0;
        int count = 0;
        for (size_t i = 0; i < row.size(); ++i)
            if (row[i].r >= 220 && row[i].g >= 130 && row[i].g <= 210 && row[i].b <= 90)
            {
                sum += left + static_cast<int>(i);
                ++count;
            }
        return count > 0 ? sum / count : -1000;
    }

    // The File bar's title in the Pause colour.
    bool PauseBarsShown() const
    {
        const std::vector<test::ScreenColor> title = test::ReadScreen(60, 2, 70, 10);
        size_t n = 0;
        for (const test::ScreenColor& c : title)
            n += std::abs(c.r - 255) <= 12 && std::abs(c.g - 165) <= 12 && c.b <= 12 ? 1 : 0;
        return !title.empty() && n * 2 > title.size();
    }

    // The scene between the bars and above the strip.
    std::vector<test::ScreenColor> Scene() const { return test::ReadScreen(200, 120, mWidth - 460, mHeight - 300); }

    // The share of the scene's pixels that differ from `before`.
    double Changed(const std::vector<test::ScreenColor>& before) const
    {
        const std::vector<test::ScreenColor> now = Scene();
        if (now.size() != before.size() || now.empty())
            return 0.0;
        size_t changed = 0;
        for (size_t i = 0; i < now.size(); ++i)
            changed +=
                std::abs(now[i].r - before[i].r) + std::abs(now[i].g - before[i].g) + std::abs(now[i].b - before[i].b) >
                        30
                    ? 1
                    : 0;
        return static_cast<double>(changed) / static_cast<double>(now.size());
    }
};
} // namespace

TEST_F(TimelineRunTest, ADesignerKeysTheCameraPathDragsAKeyAndPreviewsTheCinematic)
{
#if !NOX_EDITOR
    GTEST_SKIP() << "the shipping build has no level editor";
#else
    TimelineRun run;
    ASSERT_TRUE(run.Start());
    ASSERT_TRUE(run.WaitFor([&] { return test::Count(run.LogText(), "GamePlayState::Init | Done Initing") > 0; }))
        << run.LogText() << run.StderrText();
    ASSERT_TRUE(FocusGame(run));
    const int splineRow = RowY(30);
    const int rotationRow = RowY(60);

    // Pause, then H: the strip shows the path's keys at 0 and 6 seconds.
    test::Shell("xdotool key grave");
    ASSERT_TRUE(run.WaitFor([&] { return PauseBarsShown(); })) << run.LogText();
    ASSERT_TRUE(run.WaitFor(
        [&]
        {
            test::Shell("xdotool key h");
            const std::vector<int> keys = Keys(splineRow, IsSplineTimeKey);
            return keys.size() == 2 && HasKeyNear(keys, TimeX(0.0)) && HasKeyNear(keys, TimeX(6.0));
        }))
        << "the path's two keys on the strip";
    EXPECT_TRUE(Keys(rotationRow, IsRotationKey).empty());

    // A press on the time bar at 3 seconds (the bar takes a press once the pointer rests on
    // it), then "a" and "s": a key of each kind there.
    test::Shell("xdotool mousemove " + std::to_string(TimeX(3.0)) + " " + std::to_string(rotationRow));
    ASSERT_TRUE(run.WaitFor(
        [&]
        {
            test::Shell("xdotool click 1");
            return std::abs(TimeSliderX() - TimeX(3.0)) <= 3;
        }))
        << "the time slider follows the press";
    test::Shell("xdotool key a");
    ASSERT_TRUE(run.WaitFor([&] { return HasKeyNear(Keys(splineRow, IsSplineTimeKey), TimeX(3.0)); }))
        << "\"a\" keys the path at the time pressed";
    test::Shell("xdotool key s");
    ASSERT_TRUE(run.WaitFor([&] { return HasKeyNear(Keys(rotationRow, IsRotationKey), TimeX(3.0)); }))
        << "\"s\" keys the camera's turn there";

    // The new spline-time key, pressed (it turns yellow, selected, and the editor holds
    // the pointer), then dragged right along its row: it leaves 3 seconds for a later time
    // short of the key at 6.
    test::Shell("xdotool mousemove " + std::to_string(TimeX(3.0)) + " " + std::to_string(splineRow));
    test::Shell("xdotool mousedown 1");
    ASSERT_TRUE(run.WaitFor([&] { return HasKeyNear(Keys(splineRow, IsSelectedKey), TimeX(3.0)); }))
        << "a press selects the key";
    test::Shell("xdotool mousemove_relative -- 40 0");
    EXPECT_TRUE(run.WaitFor([&] { return !HasKeyNear(Keys(splineRow, IsSelectedKey), TimeX(3.0)); }))
        << "the key follows the mouse";
    test::Shell("xdotool mouseup 1");
    EXPECT_TRUE(run.WaitFor(
        [&]
        {
            const std::vector<int> keys = Keys(splineRow, IsSplineTimeKey);
            const std::vector<int> moved = Keys(splineRow, IsSelectedKey);
            return keys.size() == 3 && HasKeyNear(keys, TimeX(0.0)) && HasKeyNear(keys, TimeX(6.0)) &&
                   moved.size() == 1 && moved[0] > TimeX(3.5) && moved[0] < TimeX(5.5);
        }))
        << "the dragged key stays where it was let go";
    EXPECT_TRUE(HasKeyNear(Keys(rotationRow, IsRotationKey), TimeX(3.0))) << "the rotation key stays";
    run.Screenshot("timeline-keyed");

    // ";" looks through the path's camera, and ";" again gives the view back.
    test::Shell("xdotool mousemove " + std::to_string(mWidth / 2) + " " + std::to_string(mHeight / 3));
    const std::vector<test::ScreenColor> before = Scene();
    test::Shell("xdotool key semicolon");
    EXPECT_TRUE(run.WaitFor([&] { return Changed(before) > 0.2; })) << "the preview looks from the camera marker";
    run.Screenshot("timeline-preview");
    test::Shell("xdotool key semicolon");
    EXPECT_TRUE(run.WaitFor([&] { return Changed(before) < 0.01; })) << "the editor camera comes back";

    EXPECT_EQ(0, run.Stop()) << run.StderrText();
#endif
}
