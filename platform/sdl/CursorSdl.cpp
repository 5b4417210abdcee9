#include "platform/Cursor.h"
#include "platform/PointerHold.h"

#include <SDL.h>

#include <vector>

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

// Whether SDL's hold can keep the pointer at the window's centre. The window is taken where
// the X server has it: SDL's record answers its display's origin for a fullscreen window,
// which on a display without a window manager stays wherever it was and may be moved by any
// client, and a fullscreen switch there sizes only the record. SDL's record stands in
// where the server gives no answer.
bool PointerHoldFits(SDL_Window* window)
{
    int width = 0;
    int height = 0;
    SDL_GetWindowSize(window, &width, &height);
    RootRect placement;
    if (!sdl::GameWindowPlacement(placement.x, placement.y, placement.width, placement.height))
    {
        SDL_GetWindowPosition(window, &placement.x, &placement.y);
        placement.width = width;
        placement.height = height;
    }
    std::vector<RootRect> displays;
    const int count = SDL_GetNumVideoDisplays();
    for (int i = 0; i < count; ++i)
    {
        SDL_Rect bounds;
        if (SDL_GetDisplayBounds(i, &bounds) == 0)
            displays.push_back({bounds.x, bounds.y, bounds.w, bounds.h});
    }
    return PointerHoldReachable(placement, width, height, displays);
}

// Whether the game holds the pointer (relative mode), whatever the window's place allows.
bool sHoldWanted = false;

// SDL holds the pointer by warping it back to the window's centre after every motion, and a
// motion that does not end there is answered with another warp, all within one pump. A
// centre off the screen (a window moved partly above or beside it, or made larger than it)
// or outside the window as it really is (SDL's record of a fullscreen window on a bare
// display) is never reached: the pointer stops at the edge, every warp brings another
// motion and the pump never ends. The hold therefore waits while the centre cannot be
// reached; the pointer's plain motion turns the view meanwhile.
//
// The hold also grabs the pointer, and SDL retries a grab the server refuses for seconds
// before it gives up: a window the server does not show (unmapped by another client, or
// between the unmapping and mapping of a mode switch) refuses it. The hold waits for the
// window to show as well.
void ApplyHold(SDL_Window* window)
{
    const bool hold = sHoldWanted && PointerHoldFits(window) &&
                      (SDL_GetRelativeMouseMode() || sdl::IsGameWindowViewable() != 0);
    const SDL_bool wanted = hold ? SDL_TRUE : SDL_FALSE;
    if (SDL_GetRelativeMouseMode() == wanted)
        return;
    if (hold)
        SDL_SetWindowMouseRect(window, nullptr);
    // Without raw device motion (an X server without XInput 2) SDL refuses the mode; its
    // warp variant then holds the pointer by warping it back and reports the motion.
    if (SDL_SetRelativeMouseMode(wanted) != 0 && hold)
    {
        SDL_SetHint(SDL_HINT_MOUSE_RELATIVE_MODE_WARP, "1");
        SDL_SetRelativeMouseMode(wanted);
    }
    // SDL takes the first motion after a warp (and the game warps the pointer to its lock
    // point just before) as placing the pointer and drops how far it moved. A warp made in
    // relative mode only notes where the pointer is, so the first motion counts as every
    // later one does.
    if (hold && SDL_GetRelativeMouseMode())
        PlaceHeldPointer(window);
    ApplyClip(window);
}

// SDL forgets where the pointer stands whenever the window regains the keyboard or the
// pointer (a short focus loss around a mode switch, a window that comes back), and then
// takes the next motion as placing the pointer: in relative mode that whole motion is lost,
// however far the player moved. And a window moved or resized by anyone may take its centre
// off the screen or bring it back. Called as SDL queues each event, inside the pump, so both
// are settled before any motion that follows in the same pump.
int KeepHeldPointerPlaced(void*, SDL_Event* event)
{
    SDL_Window* window = sdl::GameWindow();
    if (event->type != SDL_WINDOWEVENT || !window || SDL_GetWindowID(window) != event->window.windowID)
        return 0;
    switch (event->window.event)
    {
    case SDL_WINDOWEVENT_MOVED:
    case SDL_WINDOWEVENT_RESIZED:
    case SDL_WINDOWEVENT_SIZE_CHANGED:
    case SDL_WINDOWEVENT_SHOWN:
    case SDL_WINDOWEVENT_HIDDEN:
    case SDL_WINDOWEVENT_EXPOSED:
    case SDL_WINDOWEVENT_RESTORED:
        ApplyHold(window);
        break;
    case SDL_WINDOWEVENT_FOCUS_GAINED:
    case SDL_WINDOWEVENT_ENTER:
        if (SDL_GetRelativeMouseMode())
            PlaceHeldPointer(window);
        break;
    default:
        break;
    }
    return 0;
}
} // namespace

namespace sdl
{
void ForgetPointerHold()
{
    sHoldWanted = false;
    SDL_DelEventWatch(&KeepHeldPointerPlaced, nullptr);
}

bool PointerHoldWanted()
{
    return sHoldWanted;
}

void ReviewPointerHold()
{
    if (SDL_Window* window = GameWindow())
        ApplyHold(window);
}
} // namespace sdl

void WarpCursor(int x, int y)
{
    if (SDL_Window* window = sdl::GameWindow())
        SDL_WarpMouseInWindow(window, x, y);
}

void SetRelativeMouse(bool relative)
{
    SDL_Window* window = sdl::GameWindow();
    if (!window)
        return;
    sHoldWanted = relative;
    SDL_DelEventWatch(&KeepHeldPointerPlaced, nullptr);
    SDL_AddEventWatch(&KeepHeldPointerPlaced, nullptr);
    ApplyHold(window);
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
