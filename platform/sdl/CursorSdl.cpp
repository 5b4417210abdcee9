#include "platform/Cursor.h"

#include <SDL.h>

#include "SdlInternal.h"

namespace plat
{
namespace
{
// X11 caches the global pointer position until the next device event, so after a warp it
// keeps reporting where the cursor was before. Until the reported position changes, the
// cursor is where it was warped to.
struct WarpMemory
{
    bool pending = false;
    int fromX = 0;
    int fromY = 0;
    int toX = 0;
    int toY = 0;
    int lastX = 0;
    int lastY = 0;
};

WarpMemory& Warps()
{
    static WarpMemory memory;
    return memory;
}
} // namespace

bool GetCursorPosition(int& x, int& y)
{
    SDL_Window* window = sdl::GameWindow();
    if (!window)
        return false;
    // The global position, so a cursor outside the window is seen as outside.
    int globalX = 0;
    int globalY = 0;
    SDL_GetGlobalMouseState(&globalX, &globalY);
    int windowX = 0;
    int windowY = 0;
    SDL_GetWindowPosition(window, &windowX, &windowY);
    x = globalX - windowX;
    y = globalY - windowY;
    WarpMemory& warp = Warps();
    warp.lastX = x;
    warp.lastY = y;
    if (warp.pending && x == warp.fromX && y == warp.fromY)
    {
        x = warp.toX;
        y = warp.toY;
    }
    else
    {
        warp.pending = false;
    }
    return true;
}

void WarpCursor(int x, int y)
{
    if (SDL_Window* window = sdl::GameWindow())
    {
        SDL_WarpMouseInWindow(window, x, y);
        WarpMemory& warp = Warps();
        warp.pending = true;
        warp.fromX = warp.lastX;
        warp.fromY = warp.lastY;
        warp.toX = x;
        warp.toY = y;
    }
}

void ClipCursor(int x, int y, int width, int height)
{
    SDL_Window* window = sdl::GameWindow();
    if (!window)
        return;
    const SDL_Rect rect = {x, y, width, height};
    SDL_SetWindowMouseRect(window, &rect);
}

void ReleaseCursorClip()
{
    if (SDL_Window* window = sdl::GameWindow())
        SDL_SetWindowMouseRect(window, nullptr);
}

void ShowCursor(bool shown)
{
    SDL_ShowCursor(shown ? SDL_ENABLE : SDL_DISABLE);
}
} // namespace plat
