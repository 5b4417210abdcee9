// Requests to the X server that xdotool cannot make, for the tests that run on a display.
#pragma once

#include <string>
#include <vector>

namespace test
{
// A pixel of the screen, 8 bits a channel.
struct ScreenColor
{
    int r = 0;
    int g = 0;
    int b = 0;
};
// Asks the window to close as a window manager's close button does (WM_DELETE_WINDOW).
// False when libX11 or the display is not available.
bool SendCloseRequest(unsigned long windowId);

// Destroys the window from another client, so that the owner's next requests on it are
// refused (BadWindow, BadDrawable). False when libX11 or the display is not available.
bool DestroyForeignWindow(unsigned long windowId);

// A window shown on the screen: its id and where it stands, in pixels from the screen's top
// left corner.
struct ShownWindow
{
    unsigned long id = 0;
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

// The shown top-level window of that title (a window of the game, or a box it shows). False
// when there is none, or libX11 or the display is not available.
bool FindShownWindow(const std::string& title, ShownWindow& out);

// Gives the window the keyboard, as a window manager does with a window that comes to the
// front. False when libX11 or the display is not available.
bool FocusWindow(unsigned long windowId);
// Gives the keyboard to the desktop (the root window), away from every window, as a window
// system does for a moment around a change of the display mode. False when libX11 or the
// display is not available.
bool FocusDesktop();

// What the screen shows in the rectangle (x, y, width, height) in pixels from its top left
// corner, row by row: what a player sees, windows and all. Empty when libX11 or the display
// is not available or the rectangle is not on the screen.
std::vector<ScreenColor> ReadScreen(int x, int y, int width, int height);
} // namespace test
