// The ObjectInformation bar and the Position bar of the editor-enabled game on a real X display
// (Xvfb in CI), as a level designer uses them on level0: in Pause a click selects the hero,
// a value typed into Position X (Ctrl+click makes the field a text field) and Enter moves it,
// and one Ctrl+Z takes the whole value back, while Esc leaves the value as it was;
// the values typed hold no 0, 1, 2 or letter, which would be the game's and editor's keys
// (0 writes the level's dependencies back) should a field not have taken them;
// with the floor slab and the hero selected, a colour typed as hex into the hero's Graphics
// "Color" picker reaches the slab as well, as its own Color shows once it is selected alone.
//
// The bars' rows are compact: a 9-pixel title, then 10 pixels per entry below 2 of padding;
// a bar's values start its values width (80 unless defined) left of its right edge, at the
// window width the test runs at, where every label fits left of them. Every wait wakes up on
// what the game logs or draws and is bounded by a generous deadline. A gesture comes and goes
// as fast as xdotool sends it, often within one frame of a loaded machine: a click, a
// Shift+click, a Ctrl+A count all the same; what follows a gesture waits for what it drew.
#include "nox/Config.h"
#include "support/TestSupport.h"

#include "platform/WindowSystem.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "DisplayRunTest.h"
#include "DisplaySupport.h"
#include "GameProcess.h"
#include "XRequests.h"

namespace
{
bool Near(const test::ScreenColor& c, int r, int g, int b, int tolerance = 12)
{
    return std::abs(c.r - r) <= tolerance && std::abs(c.g - g) <= tolerance && std::abs(c.b - b) <= tolerance;
}

class InspectorRunTest : public test::DisplayRunTest
{
protected:
    void SetUp() override
    {
        DisplayRunTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        mFocal = mHeight * 0.5 / std::tan(37.5 * 3.14159265358979 / 180.0);
    }

    // Where a point of level0 stands on the screen while the editor camera has its first
    // place, 150 units in front of the origin looking down -Z.
    int ScreenX(double x) const { return static_cast<int>(std::lround(mWidth / 2 + x * mFocal / 150.0)); }
    int ScreenY(double y) const { return static_cast<int>(std::lround(mHeight / 2 - y * mFocal / 150.0)); }

    test::ScreenColor Pixel(int x, int y) const
    {
        const std::vector<test::ScreenColor> pixels = test::ReadScreen(x, y, 1, 1);
        return pixels.empty() ? test::ScreenColor{} : pixels[0];
    }

    // Presses and releases the left button at a point, with a modifier held over the click.
    static void Click(int x, int y, const std::string& modifier = std::string())
    {
        const std::string click = "mousemove " + std::to_string(x) + " " + std::to_string(y) + " click 1";
        test::Shell("xdotool " +
                    (modifier.empty() ? click : "keydown " + modifier + " " + click + " keyup " + modifier));
    }

    // Pure white pixels (the selection box) around a point of the scene.
    size_t WhiteAround(int x, int y) const
    {
        size_t count = 0;
        for (const test::ScreenColor& c : test::ReadScreen(x - 40, y - 90, 80, 180))
            count += c.r >= 245 && c.g >= 245 && c.b >= 245 ? 1 : 0;
        return count;
    }

    bool PauseBars() const { return Near(Pixel(65, 6), 255, 165, 0); }

    // Pixels of a rectangle in the colour of selected text in a field of the Pause bars.
    size_t SelectedIn(int x, int y, int width, int height) const
    {
        size_t count = 0;
        for (const test::ScreenColor& c : test::ReadScreen(x, y, width, height))
            count += Near(c, 65, 79, 87, 6) ? 1 : 0;
        return count;
    }

    // Which pixels of a rectangle are pure white (a field's text and caret).
    std::vector<bool> WhiteIn(int x, int y, int width, int height) const
    {
        std::vector<bool> white;
        for (const test::ScreenColor& c : test::ReadScreen(x, y, width, height))
            white.push_back(c.r == 255 && c.g == 255 && c.b == 255);
        return white;
    }

    // The gizmo's green axis stands above a point: the object there is selected alone.
    bool GizmoAt(int x, int y) const
    {
        for (const test::ScreenColor& c : test::ReadScreen(x - 3, y - 30, 7, 1))
            if (c.g > 80 && c.r < 60 && c.b < 60)
                return true;
        return false;
    }

    // Gives the run's own window the keyboard and waits until it has it.
    static bool FocusGame(test::GameProcess& run) { return run.GiveKeyboard(); }

    // The Position bar's place in the top row: the eight row bars share out what the
    // window has beyond their 1010 pixels, the last one also the rest.
    void PositionBar(int& x, int& width) const
    {
        const int share = (mWidth - 1010) / 8;
        x = 140 + 180 + 100 + 150 + 120 + 5 * share;
        width = 110 + share;
    }

    // The centre line of the ObjectInformation bar's second group header (the first is the
    // Scale group of "Uniform Scale"), or -1.
    int SecondHeaderY() const
    {
        // Right of every label and value: header rows span the bar's width.
        const int x = mWidth - 12;
        const std::vector<test::ScreenColor> column = test::ReadScreen(x, 105, 1, mHeight - 105 - 120);
        int headers = 0;
        int start = -1;
        for (int i = 0; i <= static_cast<int>(column.size()); ++i)
        {
            // Header rows are the Pause colour at 70 percent (hovered: 85 percent).
            const bool header =
                i < static_cast<int>(column.size()) && (Near(column[static_cast<size_t>(i)], 178, 115, 0, 10) ||
                                                        Near(column[static_cast<size_t>(i)], 216, 140, 0, 10));
            if (header && start < 0)
                start = i;
            if (!header && start >= 0)
            {
                if (i - start >= 8 && ++headers == 2)
                    return 105 + (start + i) / 2;
                start = -1;
            }
        }
        return -1;
    }

    double mFocal = 0.0;
};
} // namespace

TEST_F(InspectorRunTest, PositionXTypedMovesTheHeroAndAColourTypedReachesEverySelectedObject)
{
#if !NOX_EDITOR
    GTEST_SKIP() << "the shipping build has no level editor";
#else
    test::GameProcess run("inspector");
    run.Clear();
    ASSERT_TRUE(run.Start());
    ASSERT_TRUE(run.WaitForLog("GamePlayState::Init | Done Initing")) << run.LogText();
    ASSERT_TRUE(FocusGame(run));
    test::Shell("xdotool key grave");
    ASSERT_TRUE(run.WaitFor([&] { return PauseBars(); })) << run.LogText();

    // The hero stands at x 30 on the level's floor; the floor slab's front lies at x -60.
    const int heroX = ScreenX(30);
    const int heroY = ScreenY(5);
    const int movedX = ScreenX(55);
    const int slabX = ScreenX(-60);
    const int slabY = ScreenY(-0.5);
    const size_t heroBefore = WhiteAround(heroX, heroY);
    const size_t movedBefore = WhiteAround(movedX, heroY);
    Click(heroX, heroY);
    ASSERT_TRUE(run.WaitFor([&] { return WhiteAround(heroX, heroY) > heroBefore + 40; })) << "the hero is boxed";

    // Position X: Ctrl+click opens the field for typing, its value selected; Enter applies
    // what is typed.
    int barX = 0;
    int barWidth = 0;
    PositionBar(barX, barWidth);
    const int fieldX = barX + barWidth - 70 + 20;
    const auto moved = [&] { return WhiteAround(movedX, heroY) > movedBefore + 40; };
    Click(fieldX, 15, "ctrl");
    ASSERT_TRUE(run.WaitFor([&] { return SelectedIn(fieldX - 20, 11, 50, 9) > 30; }))
        << "Ctrl+click opens Position X for typing";
    test::Shell("xdotool type 55");
    test::Shell("xdotool key Return");
    ASSERT_TRUE(run.WaitFor(moved)) << "the hero's box stands at x 55";
    EXPECT_LE(WhiteAround(heroX, heroY), heroBefore + 20) << "and no longer at x 30";

    // The value typed was one edit: one Ctrl+Z brings the hero back to x 30, not to the x 5
    // of the first digit. The undo restarts the level and clears the selection; a click at
    // x 30 finds the hero there again.
    const size_t restarts = run.Count("GameStateManager::Restart");
    test::Shell("xdotool key ctrl+z");
    ASSERT_TRUE(run.WaitForLog("GameStateManager::Restart", restarts + 1)) << run.LogText();
    ASSERT_TRUE(run.WaitFor([&] { return WhiteAround(movedX, heroY) <= movedBefore + 20; }))
        << "the selection is cleared";
    Click(heroX, heroY);
    ASSERT_TRUE(run.WaitFor([&] { return WhiteAround(heroX, heroY) > heroBefore + 40; }))
        << "the hero stands at x 30 again";

    // Esc while typing leaves the value as it was. The clicks after it come after it: the
    // empty sky clears the selection, and the hero is found at x 30 still (a click outside
    // a field still open would have set the 55 typed).
    Click(fieldX, 15, "ctrl");
    ASSERT_TRUE(run.WaitFor([&] { return SelectedIn(fieldX - 20, 11, 50, 9) > 30; }))
        << "Ctrl+click opens Position X for typing";
    test::Shell("xdotool type 55");
    test::Shell("xdotool key Escape");
    Click(ScreenX(-80), ScreenY(70));
    ASSERT_TRUE(run.WaitFor([&] { return WhiteAround(heroX, heroY) <= heroBefore + 20; }))
        << "the selection is cleared";
    Click(heroX, heroY);
    ASSERT_TRUE(run.WaitFor([&] { return WhiteAround(heroX, heroY) > heroBefore + 40; }))
        << "the hero stands at x 30 still";
    EXPECT_LE(WhiteAround(movedX, heroY), movedBefore + 20);
    // Typed again and left with Return, the hero goes to x 55 once more for what follows.
    Click(fieldX, 15, "ctrl");
    ASSERT_TRUE(run.WaitFor([&] { return SelectedIn(fieldX - 20, 11, 50, 9) > 30; }));
    test::Shell("xdotool type 55");
    test::Shell("xdotool key Return");
    ASSERT_TRUE(run.WaitFor(moved)) << "the hero's box stands at x 55";

    // The slab, then the hero with Shift: the hero is shown; their common Graphics group
    // comes second, after the Scale group.
    Click(ScreenX(-80), ScreenY(70));
    ASSERT_TRUE(run.WaitFor([&] { return !moved(); })) << "the selection is cleared";
    Click(slabX, slabY);
    ASSERT_TRUE(run.WaitFor([&] { return GizmoAt(slabX, slabY); })) << "the slab is selected";
    Click(movedX, heroY, "shift");
    // The swatch stands at the left of the bar's values column, which lies further left
    // than the bar's values width puts it when a value of the bar needs the room.
    int swatchX = mWidth - 80 + 3;
    int colorY = -1;
    const auto swatchIs = [&](int r, int g, int b)
    {
        // The last row found stays while something (the picker) hides the headers.
        const int header = SecondHeaderY();
        if (header > 0)
            colorY = header + 4 * 10;
        if (colorY <= 0)
            return false;
        const int from = mWidth - 220 + 60;
        const std::vector<test::ScreenColor> row = test::ReadScreen(from, colorY, 160, 1);
        // A colour that is not opaque fills the left half of the swatch only.
        for (size_t i = 0; i + 3 <= row.size(); ++i)
        {
            bool swatch = true;
            for (size_t j = i; j < i + 3 && swatch; ++j)
                swatch = Near(row[j], r, g, b, 8);
            if (swatch)
            {
                swatchX = from + static_cast<int>(i) + 1;
                return true;
            }
        }
        return false;
    };
    ASSERT_TRUE(run.WaitFor([&] { return moved() && swatchIs(90, 170, 235); }))
        << "the hero's colour is shown: header " << SecondHeaderY() << ", " << int(Pixel(swatchX, colorY).r) << " "
        << int(Pixel(swatchX, colorY).g) << " " << int(Pixel(swatchX, colorY).b);

    // The swatch opens the picker below it (its hue bar starts red); its hex field takes
    // the new colour: a click gives it the keyboard (its caret shows), Ctrl+A selects its
    // text, which the colour typed replaces.
    const auto pickerOpen = [&]
    {
        const test::ScreenColor hue = Pixel(mWidth - 48, colorY + 11);
        return hue.r > 200 && hue.g < 60 && hue.b < 60;
    };
    Click(swatchX, colorY);
    ASSERT_TRUE(run.WaitFor(pickerOpen)) << "the swatch opens the picker";
    // The hex field's left end and middle line; a click right of its text puts the caret
    // after the text, where the caret's pixels are all new.
    const int hexX = 1126 - (1280 - mWidth);
    const int hexY = colorY + 130;
    const auto hexWhite = [&] { return WhiteIn(hexX, hexY - 4, 120, 9); };
    const std::vector<bool> hexBefore = hexWhite();
    Click(hexX + 90, hexY);
    const auto caretShown = [&]
    {
        const std::vector<bool> now = hexWhite();
        size_t appeared = 0;
        for (size_t i = 0; i < now.size() && i < hexBefore.size(); ++i)
            appeared += now[i] && !hexBefore[i] ? 1 : 0;
        return appeared >= 6;
    };
    ASSERT_TRUE(run.WaitFor(caretShown)) << "the hex field takes the keyboard";
    test::Shell("xdotool key ctrl+a");
    ASSERT_TRUE(run.WaitFor([&] { return SelectedIn(hexX, hexY - 4, 120, 9) > 100; }))
        << "Ctrl+A selects the hex field's text";
    test::Shell("xdotool type 33557799");
    test::Shell("xdotool key Return");
    const auto typed = [&] { return swatchIs(51, 85, 119); };
    ASSERT_TRUE(run.WaitFor(typed)) << "the hero's colour, " << int(Pixel(swatchX, colorY).r) << " "
                                    << int(Pixel(swatchX, colorY).g) << " " << int(Pixel(swatchX, colorY).b);

    // The slab alone shows the same colour.
    Click(mWidth - 110, 112);
    ASSERT_TRUE(run.WaitFor([&] { return !pickerOpen(); })) << "a click beside the picker closes it";
    Click(ScreenX(-80), ScreenY(70));
    ASSERT_TRUE(run.WaitFor([&] { return !moved(); })) << "the selection is cleared";
    Click(slabX, slabY);
    EXPECT_TRUE(run.WaitFor([&] { return GizmoAt(slabX, slabY) && typed(); }))
        << "the slab's colour, " << int(Pixel(swatchX, colorY).r) << " " << int(Pixel(swatchX, colorY).g) << " "
        << int(Pixel(swatchX, colorY).b);

    EXPECT_EQ(0, run.Stop()) << run.StderrText();
#endif
}
