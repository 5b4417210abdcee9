// The system cursor over the game window. Positions are client pixels of the game window
// (origin at the top-left of the client area, y down); they may lie outside it.
//
// Where the pointer is comes with the window's own events (MouseMove, MouseLeave), never
// from a query of the global pointer: under X11 that is cached and, with synthetic input
// (XTEST, remote desktops), changes only at a button event.
#pragma once

namespace plat
{
void WarpCursor(int x, int y);
// Relative mode holds the pointer hidden where it is, and its MouseMove events report only
// how far the device moved, with no edge to stop it; the first motion after it is switched
// on counts in full. Nothing happens without a window.
void SetRelativeMouse(bool relative);
// Keeps the cursor inside the rectangle until released; while relative mode holds the
// pointer the rectangle waits, so that it cannot stop the motion at its edge.
void ClipCursor(int x, int y, int width, int height);
void ReleaseCursorClip();
// Idempotent: the cursor is visible exactly when the last call said so.
void ShowCursor(bool shown);
} // namespace plat
