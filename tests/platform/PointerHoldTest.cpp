// The window layer's rule for holding the pointer: the hold may start only where the point it
// puts the pointer back to (the centre of the window's recorded size, counted from where the
// window really stands) lies both inside the window and on a display, since a point the
// pointer cannot reach makes the hold put it back for ever.
#include "platform/PointerHold.h"

#include <gtest/gtest.h>

#include <vector>

TEST(PointerHoldTest, TheHoldNeedsACentreThePointerCanReach)
{
    const std::vector<plat::RootRect> screen = {{0, 0, 1280, 1024}};
    // Two displays side by side, the right one shorter.
    const std::vector<plat::RootRect> pair = {{0, 0, 1280, 1024}, {1280, 0, 1024, 768}};
    const struct
    {
        const char* name;
        plat::RootRect window; // where the window system has it
        int recordedWidth;
        int recordedHeight;
        std::vector<plat::RootRect> displays;
        bool reachable;
    } cases[] = {
        {"a window on the screen", {100, 80, 800, 600}, 800, 600, screen, true},
        {"a fullscreen window where it belongs", {0, 0, 1280, 1024}, 1280, 1024, screen, true},
        {"partly off the screen, centre on it", {900, -200, 600, 600}, 600, 600, screen, true},
        {"larger than the screen, centre on it", {-300, -200, 1900, 1400}, 1900, 1400, screen, true},
        // A fullscreen window on a bare display that another client moved: SDL's record still
        // puts it at the origin.
        {"moved so its centre is beside the screen", {700, -100, 1280, 1024}, 1280, 1024, screen, false},
        {"moved so its centre is above the screen", {100, -600, 800, 600}, 800, 600, screen, false},
        {"moved so its centre is below the screen", {477, 576, 1280, 1024}, 1280, 1024, screen, false},
        {"centre just past the right edge", {640, 0, 1280, 1024}, 1280, 1024, screen, false},
        {"centre on the last column", {639, 0, 1280, 1024}, 1280, 1024, screen, true},
        // A fullscreen switch on a bare display sizes only the record: the window stays as
        // another client shrank it, and the grab keeps the pointer inside it.
        {"recorded larger than the window is", {0, 0, 400, 300}, 1280, 1024, screen, false},
        {"recorded smaller than the window is", {0, 0, 1280, 1024}, 400, 300, screen, true},
        {"centre on the second display", {1400, 100, 600, 400}, 600, 400, pair, true},
        {"centre below the shorter display", {1400, 500, 600, 600}, 600, 600, pair, false},
        {"no display known", {0, 0, 800, 600}, 800, 600, {}, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.reachable, plat::PointerHoldReachable(c.window, c.recordedWidth, c.recordedHeight, c.displays));
    }
}
