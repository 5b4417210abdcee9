#include "platform/Cursor.h"

#include <SDL.h>

#include "SdlInternal.h"

namespace plat
{
namespace
{
// The rectangle the engine keeps the cursor in. Relative mode holds the pointer by warping
// it back to the window's centre, which a window mouse rectangle defeats under X11: the
// pointer then stops at the rectangle's edge and the motion with it. So the rectangle
// stands aside while the mode is on and comes back when it ends.
bool sClipped = false;
SDL_Rect sClip = {0, 0, 0, 0};

void ApplyClip(SDL_Window* window)
{
    SDL_SetWindowMouseRect(window, sClipped && !SDL_GetRelativeMouseMode() ? &sClip : nullptr);
}

// Notes where the held pointer stands, so that SDL counts the next motion in full.
void PlaceHeldPointer(SDL_Window* window)
{
    int x = 0;
    int y = 0;
    SDL_GetMouseState(&x, &y);
    SDL_WarpMouseInWindow(window, x, y);
}

// SDL forgets where the pointer stands whenever the window regains the keyboard or the
// pointer (a short focus loss around a mode switch, a window that comes back), and then
// takes the next motion as placing the pointer: in relative mode that whole motion is lost,
// however far the player moved. Called as SDL queues each event, inside the pump, so the
// place is noted before any motion that follows in the same pump.
int KeepHeldPointerPlaced(void*, SDL_Event* event)
{
    SDL_Window* window = sdl::GameWindow();
    if (event->type != SDL_WINDOWEVENT || !window || !SDL_GetRelativeMouseMode())
        return 0;
    if (event->window.event == SDL_WINDOWEVENT_FOCUS_GAINED || event->window.event == SDL_WINDOWEVENT_ENTER)
        PlaceHeldPointer(window);
    return 0;
}
} // namespace

void WarpCursor(int x, int y)
{
    if (SDL_Window* window = sdl::GameWindow())
        SDL_WarpMouseInWindow(window, x, y);
}

void SetRelativeMouse(bool relative)
{
    if (!sdl::GameWindow())
        return;
    const SDL_bool wanted = relative ? SDL_TRUE : SDL_FALSE;
    if (SDL_GetRelativeMouseMode() == wanted)
        return;
    if (relative)
        SDL_SetWindowMouseRect(sdl::GameWindow(), nullptr);
    // Without raw device motion (an X server without XInput 2) SDL refuses the mode; its
    // warp variant then holds the pointer by warping it back and reports the motion.
    if (SDL_SetRelativeMouseMode(wanted) != 0 && relative)
    {
        SDL_SetHint(SDL_HINT_MOUSE_RELATIVE_MODE_WARP, "1");
        SDL_SetRelativeMouseMode(wanted);
    }
    // SDL takes the first motion after a warp (and the game warps the pointer to its lock
    // point just before) as placing the pointer and drops how far it moved. A warp made in
    // relative mode only notes where the pointer is, so the first motion counts as every
    // later one does.
    if (relative && SDL_GetRelativeMouseMode())
    {
        PlaceHeldPointer(sdl::GameWindow());
        SDL_DelEventWatch(&KeepHeldPointerPlaced, nullptr);
        SDL_AddEventWatch(&KeepHeldPointerPlaced, nullptr);
    }
    ApplyClip(sdl::GameWindow());
}

void ClipCursor(int x, int y, int width, int height)
{
    sClip = {x, y, width, height};
    sClipped = true;
    if (SDL_Window* window = sdl::GameWindow())
        ApplyClip(window);
}

void ReleaseCursorClip()
{
    sClipped = false;
    if (SDL_Window* window = sdl::GameWindow())
        SDL_SetWindowMouseRect(window, nullptr);
}

void ShowCursor(bool shown)
{
    SDL_ShowCursor(shown ? SDL_ENABLE : SDL_DISABLE);
}
} // namespace plat
