// Requests to the X server that xdotool cannot make, for the tests that run on a display.
#pragma once

namespace test
{
// Asks the window to close as a window manager's close button does (WM_DELETE_WINDOW).
// False when libX11 or the display is not available.
bool SendCloseRequest(unsigned long windowId);

// Destroys the window from another client, so that the owner's next requests on it are
// refused (BadWindow, BadDrawable). False when libX11 or the display is not available.
bool DestroyForeignWindow(unsigned long windowId);
} // namespace test
