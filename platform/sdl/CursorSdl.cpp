#include "platform/Cursor.h"

#include <SDL.h>

#include "SdlInternal.h"

namespace plat
{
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
    return true;
}

void WarpCursor(int x, int y)
{
    if (SDL_Window* window = sdl::GameWindow())
        SDL_WarpMouseInWindow(window, x, y);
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
