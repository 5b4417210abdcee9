// The system cursor over the game window. Positions are client pixels of the game window
// (origin at the top-left of the client area, y down); they may lie outside it.
#pragma once

namespace plat
{
// False when there is no window.
bool GetCursorPosition(int& x, int& y);
void WarpCursor(int x, int y);
// Keeps the cursor inside the rectangle until released.
void ClipCursor(int x, int y, int width, int height);
void ReleaseCursorClip();
// Idempotent: the cursor is visible exactly when the last call said so.
void ShowCursor(bool shown);
} // namespace plat
