// The game's one window, the display modes and the OpenGL context.
//
// The engine decides when to go fullscreen, which mode to ask for and what to do when the
// display refuses it; this layer only carries out single steps. Sizes are client sizes in
// pixels: a windowed game of 1024 x 768 draws into exactly 1024 x 768 pixels.
//
// Every call is safe without a window (it then does nothing or reports failure).
#pragma once

#include <string>
#include <vector>

namespace plat
{
struct DisplayMode
{
    int width;
    int height;
    int bitsPerPixel;
};

// Sets the OpenGL attributes (they must precede the window), then creates the window,
// not resizable, hidden, at (0, 0) with that client size. False with a reason on failure.
bool CreateGameWindow(const char* title, int clientWidth, int clientHeight, std::string* error);
// Closes the window (and its OpenGL context) and gives the desktop its own mode back.
void DestroyGameWindow();
bool HasGameWindow();

// Shows the window normally and brings it to the front.
void ShowGameWindow();
void MinimizeGameWindow();

// Size of the primary display's desktop mode. False when no display can be reached.
bool GetDesktopSize(int& width, int& height);
// Every mode the primary display offers, in the display's order; a size may repeat with
// other depths or refresh rates.
std::vector<DisplayMode> ListDisplayModes();

// Popup: borderless, as the fullscreen window is. Otherwise a fixed-size window with a
// caption. Returns 0, or a non-zero error number when the style could not be changed.
int SetPopupStyle(bool popup);
// Changes the display to that mode for the game window's fullscreen use. False when the
// display refuses it; the display is then left as it was.
bool SetDisplayMode(int width, int height);
// The window leaves fullscreen and the display returns to its desktop mode.
void RestoreDesktopMode();
// Moves the window to (x, y) and gives it that client size.
void SetWindowRect(int x, int y, int width, int height);
void GetClientSize(int& width, int& height);

// What became of a request for the OpenGL context. Each failure names the step at which
// making the context stopped; nothing is left behind after a failure.
enum class GLContextResult
{
    // The context is current on this thread and its entry points are loaded: the renderer
    // may call OpenGL.
    Ready,
    // The scripted platform of the unit tests: a context record with no OpenGL behind it,
    // so no OpenGL function may be called.
    Recorded,
    // No window that OpenGL can draw into.
    NoPixelFormat,
    // The drawing surface lacks the double buffering, 24 depth bits or 8 stencil bits the
    // window was asked for.
    PixelFormatRefused,
    // The driver would not create the context.
    ContextRefused,
    // The context could not be made current.
    NotCurrent,
    // The OpenGL entry points could not be loaded, also on a context made anew: the
    // reason's first line is the loader's own text, the lines after it say why.
    NoEntryPoints,
};

// Creates an OpenGL compatibility context (never a core profile) for the window, makes it
// current, turns vsync off and loads the entry points (GLEW), making the context once more
// when they cannot be loaded. The OpenGL version is the caller's to check. A failure comes
// with a reason in `error`; a context made comes with what the log should note of it there
// (empty when nothing).
GLContextResult CreateGLContext(std::string* error);
// Releases and deletes the context. False when it could not be released from this thread
// (it is deleted all the same); true when there was none.
bool DestroyGLContext();
void SwapWindowBuffers();

// Told of a request the display refused (an X protocol error such as a pointer confinement
// the server rejects), once for each kind of refusal, with a one-line description. A refused
// request never ends the game; while no hook is set the description goes to standard error.
using DisplayErrorHook = void (*)(const char* description);
void SetDisplayErrorHook(DisplayErrorHook hook);
// True once the display has refused a request because the game's window no longer exists
// (another client destroyed it): drawing into it then has no defined result, and some
// drivers write past their buffers, so the game draws nothing more. Until then each call
// asks the display whether the window is still there (one round trip), so a caller that
// asks before drawing a frame never draws into a window lost before it.
bool IsWindowLost();
} // namespace plat
