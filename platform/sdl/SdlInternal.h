// Shared state of the SDL back end; only platform/sdl includes this.
#pragma once

#include "platform/GLSurface.h"
#include "platform/TweakBars.h"

#include <string>
#include <vector>

struct SDL_Window;

namespace plat
{
namespace sdl
{
// The game window, or null before it is created.
SDL_Window* GameWindow();
// The game window's X11 id (0 when there is no window or it is not an X11 one). Reads
// SDL's record of the window only: safe inside an X error handler.
unsigned long GameWindowId();
// The X display connection the game window lives on (a Display*); null without one.
void* GameDisplay();

// An attribute (GLX_DOUBLEBUFFER, GLX_DEPTH_SIZE, ...) of the visual the game window was
// made with, as the window system describes it; -1 without an X11 window or an answer.
int WindowVisualAttribute(int attribute);

// An attribute (GLX_DOUBLEBUFFER, ...) of the frame buffer configuration the current
// context was made with, as the window system records it; -1 without a current context or
// an answer.
int ContextConfigAttribute(int attribute);

// The display of the context GLX has current on this thread (a Display*); null when GLX
// has none, as when the context is current through another window system interface.
void* CurrentGlxDisplay();

// Whether `context` (a GLXContext) is current on this thread with the game window as its
// drawable: 1 or 0, -1 without an X11 window or an answer.
int IsContextCurrentOnGameWindow(void* context);

// Every source's answers for the surface of `context`, which should be current with the game
// window: the window's visual and the context's configuration as the window system records
// them, the context's own state and SDL's read of it. `failures` gets a line for each read
// that failed on the way.
std::vector<GLSurfaceReading> ReadGLSurface(void* context, std::string& failures);

// Whether the X server shows the game window now (mapped, and every ancestor too): 1 or 0,
// -1 without an X11 window or an answer. SDL's own record of it may lag behind.
int IsGameWindowViewable();

// Where the X server has the game window now: the root position of its top-left corner,
// and its size. SDL's record may say otherwise: it places a fullscreen window at its
// display's origin and gives it the display mode's size, whatever the window system did,
// and on a display without a window manager nothing moves or sizes the window for a
// fullscreen switch, while any client may move it. False without an X11 window or an answer.
bool GameWindowPlacement(int& x, int& y, int& width, int& height);

// Starts SDL's video subsystem once. False with a reason when no display can be reached.
bool EnsureVideo(std::string* error);

// Replaces libX11's process-ending handler of refused requests with one that reports them
// through the display error hook. Called right before and right after SDL's video starts.
void InstallDisplayErrorHandler();

// Window-manager focus changes that follow the game's own dialogs and mode switches come
// late and in pairs; a focus loss seen shortly after one of those is only reported once
// it has lasted.
void HoldFocusLoss();

// The game no longer holds the pointer: its window is about to go.
void ForgetPointerHold();
// The game holds the pointer (SetRelativeMouse), also while the hold waits for the window's
// centre to come back onto a display.
bool PointerHoldWanted();

// The game changed its window (place, size, fullscreen, display mode), which SDL records
// without an event: the pointer hold is weighed again.
void ReviewPointerHold();

// Clears the event state of a closed window.
void ResetEventState();

// Takes a window that is about to be destroyed off the screen at once. A fullscreen window
// that SDL destroys first leaves fullscreen and then waits up to 100 ms for a window manager
// to move or resize it; an unmapped window is not waited for. The display still gets its
// desktop mode back. Nothing happens outside X11.
void UnmapBeforeDestroy(SDL_Window* window);

// The editor's tweak bars see every input event of the pump first; null while they are not
// started (always in the shipping build, which has no bars). Input they hold (TwRoute::Hold)
// waits in the pump, with every input event after it, while `holding` answers true.
using BarRouter = TwRoute (*)(const TwInput& input);
using BarHolding = bool (*)();
void SetBarRouter(BarRouter router, BarHolding holding);
} // namespace sdl
} // namespace plat
