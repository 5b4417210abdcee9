// The editor's create, copy, delete and undo commands in the editor-enabled game on a real X
// display (Xvfb in CI), as a level designer uses them on level0: in Pause the Create bar's
// category and object are chosen from their lists, C makes the crate before the camera, the
// mouse carries it up into the empty sky and a click puts it down; Shift+D copies it, the
// mouse carries the copy aside, Delete removes the copy; Ctrl+Z brings the copy back, Ctrl+Y
// removes it again and Ctrl+Z brings it back once more.
//
// The crate shows the yellow outline of rewindable objects, and a selected object is boxed
// in white: the test counts those pixels where the crates stand. Every wait wakes up on what
// the game draws and is bounded by a generous deadline.
#include "nox/Config.h"
#include "support/TestSupport.h"

#include "platform/WindowSystem.h"

#include <gtest/gtest.h>

#include <chrono>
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

// The Create bar's value column (the bar is the second of the top row), its rows and the
// rows of an open list below a field (the shipping build, without the editor, uses none).
[[maybe_unused]] constexpr int kValueX = 320;
[[maybe_unused]] constexpr int kCategoryRow = 15;
[[maybe_unused]] constexpr int kObjectListRow = 25;
[[maybe_unused]] constexpr int kListFirstEntry = 11;
[[maybe_unused]] constexpr int kListEntryHeight = 10;
[[maybe_unused]] constexpr int kRewindableEntry = 5;

// The game program with a profile and temporary folder of its own, emptied first.
class EditorGame : public test::GameProcess
{
public:
    explicit EditorGame(const std::string& name) : test::GameProcess(name) { Clear(); }
};

bool Near(const test::ScreenColor& c, int r, int g, int b, int tolerance)
{
    return std::abs(c.r - r) <= tolerance && std::abs(c.g - g) <= tolerance && std::abs(c.b - b) <= tolerance;
}

// Pixels of a rectangle of the screen that pass `test`.
size_t CountPixels(int x, int y, int width, int height, const std::function<bool(const test::ScreenColor&)>& test)
{
    size_t count = 0;
    for (const test::ScreenColor& c : test::ReadScreen(x, y, width, height))
        count += test(c) ? 1 : 0;
    return count;
}

// The outline of rewindable objects, and the white of selection boxes.
bool IsOutline(const test::ScreenColor& c)
{
    return c.r >= 200 && c.g >= 190 && c.b <= 60;
}

bool IsWhite(const test::ScreenColor& c)
{
    return c.r >= 245 && c.g >= 245 && c.b >= 245;
}

class EditorCommandsRunTest : public test::DisplayRunTest
{
protected:
    bool PauseBarsShown() const
    {
        // The File bar's title in the Pause colour.
        return CountPixels(60, 2, 70, 10, [](const test::ScreenColor& c) { return Near(c, 255, 165, 0, 12); }) > 350;
    }

    // The field below the one at `row` shows its dark value background unless an open list
    // covers it.
    bool ListOpenBelow(int row) const
    {
        return CountPixels(kValueX - 50, row + 7, 100, 7,
                           [](const test::ScreenColor& c) { return Near(c, 64, 41, 0, 6); }) < 40;
    }

    // Points at the bar row through (kValueX, y) and waits until the bars show it hovered,
    // so that the click that follows lands on a row they know is under the pointer.
    // With `tries`, the pointer is put there again each half second until the row shows
    // hovered, at most that many times: the game may still move it back to its lock point.
    static bool PointAt(EditorGame& game, int y, int tries = 1)
    {
        const int x = kValueX - 50;
        const std::vector<test::ScreenColor> before = test::ReadScreen(x, y - 4, 100, 8);
        const auto hovered = [&]
        {
            const std::vector<test::ScreenColor> now = test::ReadScreen(x, y - 4, 100, 8);
            size_t changed = 0;
            for (size_t i = 0; i < now.size() && i < before.size(); ++i)
                changed += Near(now[i], before[i].r, before[i].g, before[i].b, 20) ? 0 : 1;
            return changed > 100;
        };
        for (int i = 1; i < tries && !hovered(); ++i)
        {
            test::Shell("xdotool mousemove " + std::to_string(kValueX) + " " + std::to_string(y));
            game.WaitFor(hovered, std::chrono::milliseconds(500));
        }
        test::Shell("xdotool mousemove " + std::to_string(kValueX) + " " + std::to_string(y));
        return game.WaitFor(hovered);
    }

    // Opens the list of the Create bar field at `row` and chooses its entry `entry`.
    bool Choose(EditorGame& game, int row, int entry)
    {
        if (!PointAt(game, row))
            return false;
        test::Shell("xdotool click 1");
        if (!game.WaitFor([&] { return ListOpenBelow(row); }))
            return false;
        if (!PointAt(game, row + kListFirstEntry + kListEntryHeight * entry))
            return false;
        test::Shell("xdotool click 1");
        return game.WaitFor([&] { return !ListOpenBelow(row); });
    }

    static bool FocusGame(EditorGame& game) { return game.GiveKeyboard(); }

    // The middle row of the outline pixels in a rectangle, or 0 when it shows none.
    static int OutlineRow(int x, int y, int width, int height)
    {
        const std::vector<test::ScreenColor> pixels = test::ReadScreen(x, y, width, height);
        long sum = 0;
        long count = 0;
        for (size_t i = 0; i < pixels.size(); ++i)
            if (IsOutline(pixels[i]))
            {
                sum += y + static_cast<int>(i) / width;
                ++count;
            }
        return count > 20 ? static_cast<int>(sum / count) : 0;
    }

    // Outline and white pixels in a box of the scene around (x, y).
    size_t OutlineAround(int x, int y) const { return CountPixels(x - 45, y - 45, 90, 90, IsOutline); }
    size_t WhiteAround(int x, int y) const { return CountPixels(x - 45, y - 45, 90, 90, IsWhite); }

    // Moves the mouse by (dx, dy) at a time until what the game draws shows `there` (at
    // most `moves` times; the motion of moves that fall into one step adds up). Each nudge
    // is given time to show before the next: a game slow to draw would otherwise be sent
    // every nudge at once and carry the object past where the test looks for it.
    static bool DragUntil(EditorGame& game, int dx, int dy, int moves, const std::function<bool()>& there)
    {
        for (int i = 0; i < moves && !there(); ++i)
        {
            test::Shell("xdotool mousemove_relative -- " + std::to_string(dx) + " " + std::to_string(dy));
            game.WaitFor(there, std::chrono::milliseconds(500));
        }
        return game.WaitFor(there);
    }
};
} // namespace

TEST_F(EditorCommandsRunTest, ACrateIsMadeCarriedCopiedDeletedAndBroughtBackByUndo)
{
#if !NOX_EDITOR
    GTEST_SKIP() << "the shipping build has no level editor";
#else
    EditorGame game("editor-commands");
    ASSERT_TRUE(game.Start());
    ASSERT_TRUE(game.WaitFor([&] { return test::Count(game.LogText(), "GamePlayState::Init | Done Initing") > 0; }))
        << game.LogText();
    // The level is drawn once the loading screen's white has gone.
    ASSERT_TRUE(game.WaitFor([&] { return CountPixels(200, 120, mWidth - 210, mHeight - 250, IsWhite) < 1000; }))
        << "the loading screen stays";
    ASSERT_TRUE(FocusGame(game));
    test::Shell("xdotool key grave");
    ASSERT_TRUE(game.WaitFor([&] { return PauseBarsShown(); })) << game.LogText();

    // The rewindable category; its crate is the first object of the list.
    ASSERT_TRUE(Choose(game, kCategoryRow, kRewindableEntry)) << "the category list";
    ASSERT_TRUE(Choose(game, kObjectListRow, 0)) << "the object list";

    // C: the crate stands 100 units before the editor camera, at the middle of the window
    // (inside the level's floor there), selected; the mouse carries it up into the sky,
    // where nothing else stands, and a click puts it down.
    const int middleX = mWidth / 2;
    const int middleY = mHeight / 2;
    const int skyTop = 120;
    // Up means clear of the floor: its outline has reached the upper part of the column.
    const int upperBottom = middleY - 160;
    const size_t upperBefore = CountPixels(middleX - 45, skyTop, 90, upperBottom - skyTop, IsOutline);
    const auto crateUp = [&]
    { return CountPixels(middleX - 45, skyTop, 90, upperBottom - skyTop, IsOutline) > upperBefore + 20; };
    test::Shell("xdotool mousemove " + std::to_string(middleX) + " " + std::to_string(middleY) + " key c");
    ASSERT_TRUE(DragUntil(game, 0, -20, 60, crateUp)) << "C makes the crate, which follows the mouse up";
    test::Shell("xdotool click 1");
    // Where it was put down: the rows of the column that show its outline.
    int crateY = 0;
    ASSERT_TRUE(game.WaitFor(
        [&]
        {
            crateY = OutlineRow(middleX - 45, skyTop, 90, middleY - 40 - skyTop);
            return crateY > 0 && WhiteAround(middleX, crateY) > 20;
        }))
        << "the placed crate stays selected";
    // The bars show the pointer again once the game has let it go: the crate is down, and
    // Shift+D, read in a step before the click's, would have copied a crate still moving.
    ASSERT_TRUE(PointAt(game, kCategoryRow, 40)) << "the click put the crate down";
    const size_t crateBefore = OutlineAround(middleX, crateY);
    const auto crateThere = [&] { return OutlineAround(middleX, crateY) > crateBefore / 2; };

    // Shift+D copies it; the mouse carries the copy to the right and a click puts it down.
    const int asideX = middleX + 60;
    const size_t asideBefore = CountPixels(asideX, crateY - 45, 400, 90, IsOutline);
    const auto copyAside = [&] { return CountPixels(asideX, crateY - 45, 400, 90, IsOutline) > asideBefore + 20; };
    test::Shell("xdotool key shift+d");
    ASSERT_TRUE(DragUntil(game, 20, 0, 60, copyAside)) << "Shift+D: the copy follows the mouse";
    test::Shell("xdotool click 1");
    EXPECT_TRUE(crateThere()) << "the original stays";

    // Delete removes the selected copy, the original stays.
    test::Shell("xdotool key Delete");
    ASSERT_TRUE(game.WaitFor([&] { return !copyAside(); })) << "Delete removes the copy";
    EXPECT_TRUE(crateThere());

    // Ctrl+Z brings the copy back, Ctrl+Y takes it away again, Ctrl+Z once more brings it
    // back; the original stays throughout.
    test::Shell("xdotool key ctrl+z");
    ASSERT_TRUE(game.WaitFor(copyAside)) << "undo brings the copy back";
    test::Shell("xdotool key ctrl+y");
    ASSERT_TRUE(game.WaitFor([&] { return !copyAside(); })) << "redo deletes it again";
    test::Shell("xdotool key ctrl+z");
    ASSERT_TRUE(game.WaitFor(copyAside)) << "undo brings it back once more";
    EXPECT_TRUE(crateThere());

    EXPECT_EQ(0, game.Stop()) << game.StderrText();
#endif
}
