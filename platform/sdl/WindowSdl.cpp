#include "platform/WindowSystem.h"

#include <GL/glew.h>
#include <SDL.h>
#include <SDL_syswm.h>

#include <string>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

#include "platform/GLSetUp.h"
#include "platform/GLSurface.h"

#include "SdlInternal.h"

namespace plat
{
namespace sdl
{
namespace
{
SDL_Window* sWindow = nullptr;
SDL_GLContext sContext = nullptr;
bool sVideoStarted = false;
} // namespace

SDL_Window* GameWindow()
{
    return sWindow;
}

unsigned long GameWindowId()
{
    SDL_Window* window = GameWindow();
    if (!window)
        return 0;
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11)
        return 0;
    return static_cast<unsigned long>(info.info.x11.window);
}

void* GameDisplay()
{
    SDL_Window* window = GameWindow();
    if (!window)
        return nullptr;
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11)
        return nullptr;
    return info.info.x11.display;
}

namespace
{
// SDL's reason for a video start or a window that failed, and what the game needs, for
// whoever started it to act on.
std::string VideoFailure(const char* reason)
{
    return std::string(reason) +
           " (the game needs an X11 display: DISPLAY naming a running X server, SDL_VIDEODRIVER unset or x11)";
}
} // namespace

bool EnsureVideo(std::string* error)
{
    if (sVideoStarted)
        return true;
    // The engine turns a close request into a quit itself, one step later, and decides
    // what losing the focus in fullscreen does.
    SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
    SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
    // Relative mode reads the pointer's motion events and puts it back by a warp: XInput2's
    // raw motion, SDL's default, carries nothing of a synthetic pointer (XTEST, remote
    // desktops), so a held cursor would never move.
    SDL_SetHint(SDL_HINT_MOUSE_RELATIVE_MODE_WARP, "1");
    // A press is the player's whatever the focus did just before it, as on Windows, where
    // the click that brings the window to the front reaches it. SDL's X11 back end would
    // drop a press it reads within 10 ms of reading a focus gain: the time it goes by is
    // when the events are read, not when they happened, so a press and a focus gain read in
    // one pump (a long step, a loaded machine) lose the press, however far apart they came.
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    // The game's window lives on an X11 display and draws through GLX. Without this SDL goes
    // on to its other video drivers when the display cannot be reached, and its offscreen
    // one succeeds: a window no one sees, whose context GLX knows nothing of, so the start
    // fails later and for another reason. A driver the environment names (SDL_VIDEODRIVER)
    // still comes first.
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
    InstallDisplayErrorHandler();
#if defined(__SANITIZE_ADDRESS__)
    // SDL's video start opens a D-Bus connection that it keeps, and never frees, for the life
    // of the process. The leak checker leaves what the start allocates alone: a leak it
    // found at exit would have to be matched against the system libraries' list of known
    // leaks, which symbolises its stack, and loading the symbols took seconds, more on a
    // loaded machine, every time the sanitizer build ended, after a termination signal too.
    __lsan::ScopedDisabler leaksOfTheVideoStart;
#endif
    // An X server may drop a connection while it is still being set up when other clients
    // come and go at the same moment (a window list, a taskbar, a script polling the
    // windows): the start tries again before it gives up.
    constexpr int kVideoAttempts = 3;
    constexpr Uint32 kVideoRetryPauseMs = 100;
    for (int attempt = 1; SDL_InitSubSystem(SDL_INIT_VIDEO) != 0; ++attempt)
    {
        if (attempt == kVideoAttempts)
        {
            if (error)
                *error = VideoFailure(SDL_GetError());
            return false;
        }
        SDL_Delay(kVideoRetryPauseMs);
    }
    sVideoStarted = true;
    InstallDisplayErrorHandler();
    return true;
}

namespace
{
// The window system's attributes of a visual or frame buffer configuration, as glx.h numbers
// them.
constexpr int kGlxDoubleBuffer = 5;
constexpr int kGlxDepthSize = 12;
constexpr int kGlxStencilSize = 13;

// One SDL reading of the current context's surface; -1 when SDL gave no answer (its query
// failed, for instance on an OpenGL error left by the driver). SDL clears the value it
// fails to read, so a failed read must never be taken for a zero.
int ReadSdlAttribute(SDL_GLattr attribute, std::string& failures, const char* name)
{
    int value = 0;
    if (SDL_GL_GetAttribute(attribute, &value) == 0)
        return value;
    failures += std::string(failures.empty() ? "" : "\n") + "SDL could not read " + name + ": " + SDL_GetError();
    return -1;
}

// One reading of the current context's own state; -1 when it answered with an error.
int ReadContextState(GLenum name)
{
    while (glGetError() != GL_NO_ERROR)
    {
    }
    GLint value = 0;
    glGetIntegerv(name, &value);
    return glGetError() == GL_NO_ERROR ? value : -1;
}
} // namespace

std::vector<GLSurfaceReading> ReadGLSurface(void* context, std::string& failures)
{
    std::vector<GLSurfaceReading> readings;
    GLSurfaceReading visual = {"window visual", true, {}};
    visual.attributes = {WindowVisualAttribute(kGlxDoubleBuffer), WindowVisualAttribute(kGlxDepthSize),
                         WindowVisualAttribute(kGlxStencilSize)};
    readings.push_back(visual);
    GLSurfaceReading config = {"context config", true, {}};
    config.attributes = {ContextConfigAttribute(kGlxDoubleBuffer), ContextConfigAttribute(kGlxDepthSize),
                         ContextConfigAttribute(kGlxStencilSize)};
    readings.push_back(config);

    // The context's state tells of the surface only while the context is current here with
    // the window: otherwise every query answers for something else, or for nothing.
    GLSurfaceReading state = {"context state", false, {}};
    GLSurfaceReading sdl = {"SDL", false, {}};
    if (IsContextCurrentOnGameWindow(context) == 0)
        failures += std::string(failures.empty() ? "" : "\n") + "the context was not current on the game window";
    else
    {
        state.attributes = {ReadContextState(GL_DOUBLEBUFFER), ReadContextState(GL_DEPTH_BITS),
                            ReadContextState(GL_STENCIL_BITS)};
        sdl.attributes = {ReadSdlAttribute(SDL_GL_DOUBLEBUFFER, failures, "the double buffering"),
                          ReadSdlAttribute(SDL_GL_DEPTH_SIZE, failures, "the depth bits"),
                          ReadSdlAttribute(SDL_GL_STENCIL_SIZE, failures, "the stencil bits")};
    }
    readings.push_back(state);
    readings.push_back(sdl);
    return readings;
}

namespace
{
void StopVideo()
{
    if (!sVideoStarted)
        return;
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    sVideoStarted = false;
}

bool IsFullscreen()
{
    return sWindow && (SDL_GetWindowFlags(sWindow) & SDL_WINDOW_FULLSCREEN) != 0;
}
} // namespace
} // namespace sdl

using sdl::sContext;
using sdl::sWindow;

bool CreateGameWindow(const char* title, int clientWidth, int clientHeight, std::string* error)
{
    if (sWindow)
    {
        if (error)
            *error = "the game window exists already";
        return false;
    }
    if (!sdl::EnsureVideo(error))
        return false;

    // The context's attributes are taken from these when the window is created.
    SDL_GL_ResetAttributes();
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 1);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, 0);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, 0);

    sWindow = SDL_CreateWindow(title, 0, 0, clientWidth, clientHeight, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    if (!sWindow)
    {
        if (error)
        {
            const char* driver = SDL_GetCurrentVideoDriver();
            *error = driver && std::string(driver) == "x11" ? std::string(SDL_GetError())
                                                            : sdl::VideoFailure(SDL_GetError());
        }
        return false;
    }
    // Keys arrive as key events only; no input method sits in between.
    SDL_StopTextInput();
    sdl::ResetEventState();
    return true;
}

void DestroyGameWindow()
{
    DestroyGLContext();
    if (sWindow)
    {
        sdl::ForgetPointerHold();
        SDL_SetRelativeMouseMode(SDL_FALSE);
        SDL_SetWindowMouseRect(sWindow, nullptr);
        sdl::UnmapBeforeDestroy(sWindow);
        // Destroying a fullscreen window gives the display its desktop mode back.
        SDL_DestroyWindow(sWindow);
        sWindow = nullptr;
    }
    sdl::ResetEventState();
    sdl::StopVideo();
}

bool HasGameWindow()
{
    return sWindow != nullptr;
}

void ShowGameWindow()
{
    if (!sWindow)
        return;
    SDL_ShowWindow(sWindow);
    SDL_RaiseWindow(sWindow);
}

void MinimizeGameWindow()
{
    if (sWindow)
        SDL_MinimizeWindow(sWindow);
}

bool GetDesktopSize(int& width, int& height)
{
    if (!sdl::EnsureVideo(nullptr))
        return false;
    SDL_DisplayMode mode;
    if (SDL_GetDesktopDisplayMode(0, &mode) != 0)
        return false;
    width = mode.w;
    height = mode.h;
    return true;
}

std::vector<DisplayMode> ListDisplayModes()
{
    std::vector<DisplayMode> modes;
    if (!sdl::EnsureVideo(nullptr))
        return modes;
    const int count = SDL_GetNumDisplayModes(0);
    for (int i = 0; i < count; ++i)
    {
        SDL_DisplayMode mode;
        if (SDL_GetDisplayMode(0, i, &mode) != 0)
            break;
        modes.push_back({mode.w, mode.h, static_cast<int>(SDL_BITSPERPIXEL(mode.format))});
    }
    return modes;
}

int SetPopupStyle(bool popup)
{
    if (!sWindow)
        return -1;
    SDL_SetWindowBordered(sWindow, popup ? SDL_FALSE : SDL_TRUE);
    return 0;
}

bool SetDisplayMode(int width, int height)
{
    if (!sWindow)
        return false;
    const int display = SDL_GetWindowDisplayIndex(sWindow);
    const int count = SDL_GetNumDisplayModes(display < 0 ? 0 : display);
    // The display lists its modes deepest and fastest first, so the first match is best.
    for (int i = 0; i < count; ++i)
    {
        SDL_DisplayMode mode;
        if (SDL_GetDisplayMode(display < 0 ? 0 : display, i, &mode) != 0 || mode.w != width || mode.h != height)
            continue;
        sdl::HoldFocusLoss();
        // A window minimised in the background comes back as it takes the display.
        if (SDL_GetWindowFlags(sWindow) & SDL_WINDOW_MINIMIZED)
            SDL_RestoreWindow(sWindow);
        if (SDL_SetWindowDisplayMode(sWindow, &mode) != 0)
            return false;
        if (SDL_SetWindowFullscreen(sWindow, SDL_WINDOW_FULLSCREEN) != 0)
        {
            SDL_SetWindowFullscreen(sWindow, 0);
            sdl::ReviewPointerHold();
            return false;
        }
        sdl::ReviewPointerHold();
        return true;
    }
    return false;
}

void RestoreDesktopMode()
{
    if (!sdl::IsFullscreen())
        return;
    sdl::HoldFocusLoss();
    SDL_SetWindowFullscreen(sWindow, 0);
    sdl::ReviewPointerHold();
}

void SetWindowRect(int x, int y, int width, int height)
{
    // A fullscreen window covers its display mode; it keeps its place and size.
    if (!sWindow || sdl::IsFullscreen())
        return;
    SDL_SetWindowSize(sWindow, width, height);
    SDL_SetWindowPosition(sWindow, x, y);
    sdl::ReviewPointerHold();
}

void GetClientSize(int& width, int& height)
{
    if (sWindow)
        SDL_GetWindowSize(sWindow, &width, &height);
}

namespace sdl
{
namespace
{
// Why GLEW could not load the entry points, for a person to act on.
std::string EntryPointFailure(GLenum code)
{
    switch (code)
    {
    case GLEW_ERROR_NO_GLX_DISPLAY:
    {
        const char* driver = SDL_GetCurrentVideoDriver();
        const std::string name = driver ? driver : "none";
        if (name != "x11")
            return "No GLX display is current: the window is on SDL's \"" + name +
                   "\" video driver, not on an X11 display, and the game draws through GLX. Start it on an "
                   "X11 display, with SDL_VIDEODRIVER unset or set to x11.";
        if (SDL_GetHintBoolean(SDL_HINT_VIDEO_X11_FORCE_EGL, SDL_FALSE))
            return "No GLX display is current: SDL was asked to draw through EGL (SDL_VIDEO_X11_FORCE_EGL), and "
                   "the game draws through GLX. Leave SDL_VIDEO_X11_FORCE_EGL unset.";
        return std::string("No GLX display is current, although SDL made the context current on the game "
                           "window") +
               (CurrentGlxDisplay() ? " (GLX has one now)." : ".");
    }
    case GLEW_ERROR_NO_GL_VERSION:
        return "The context answers no OpenGL version.";
    case GLEW_ERROR_GL_VERSION_10_ONLY:
        return "The driver offers only OpenGL 1.0; the game needs OpenGL 2.0 or newer.";
    case GLEW_ERROR_GLX_VERSION_11_ONLY:
        return "The display offers only GLX 1.1; the game needs GLX 1.2 or newer.";
    default:
        return "The loader failed with error " + std::to_string(code) + ".";
    }
}

// The set-up's steps on SDL's window and GLX.
class SdlGLSetUp : public GLSetUpSteps
{
public:
    GLContextResult MakeContext(bool afresh, std::string& error) override;
    bool LoadEntryPoints(std::string& loaderText, std::string& reason) override;
    void DestroyContext() override { DestroyGLContext(); }
};

GLContextResult SdlGLSetUp::MakeContext(bool afresh, std::string& error)
{
    // The surface the window got must be what the renderer relies on: double buffering
    // for the swap, depth for the scene, stencil for the light volumes. A reading that shows
    // it short is taken again with the context made current afresh, and then with a context
    // made anew, so that no single answer ends the start. The note has a line for every
    // doubtful answer and every failed read, each attempt after the first marked as such.
    constexpr int kAttempts = 3;
    const char* const kAttemptNames[kAttempts] = {"", "current afresh: ", "new context: "};
    std::string note;
    std::string refused;
    for (int attempt = 0; attempt < kAttempts; ++attempt)
    {
        if (attempt == 2)
            DestroyGLContext();
        if (!sContext)
        {
            sContext = SDL_GL_CreateContext(sWindow);
            if (!sContext)
            {
                error = SDL_GetError();
                return GLContextResult::ContextRefused;
            }
        }
        // SDL answers a make current at once when its own record says the context is current
        // with the window already, as it does right after making one: released first, the
        // call reaches GLX.
        if (attempt == 1 || afresh)
            SDL_GL_MakeCurrent(sWindow, nullptr);
        if (SDL_GL_MakeCurrent(sWindow, sContext) != 0)
        {
            error = SDL_GetError();
            DestroyGLContext();
            return GLContextResult::NotCurrent;
        }
        std::string failures;
        const std::vector<GLSurfaceReading> readings = ReadGLSurface(sContext, failures);
        refused = RefuseGLSurface(JudgeGLSurface(readings));
        const std::string lines = DescribeGLReadings(readings) + (failures.empty() ? "" : failures + "\n");
        for (size_t at = 0; at < lines.size();)
        {
            const size_t end = lines.find('\n', at);
            note += kAttemptNames[attempt] + lines.substr(at, end - at + 1);
            at = end + 1;
        }
        if (refused.empty())
            break;
    }
    if (!note.empty())
        note.pop_back();
    if (!refused.empty())
    {
        error = refused + "\n" + note;
        DestroyGLContext();
        return GLContextResult::PixelFormatRefused;
    }
    error = note;
    // The fixed-step loop paces itself.
    SDL_GL_SetSwapInterval(0);
    return GLContextResult::Ready;
}

bool SdlGLSetUp::LoadEntryPoints(std::string& loaderText, std::string& reason)
{
    glewExperimental = GL_TRUE;
    const GLenum result = glewInit();
    // Probing for extensions may leave an OpenGL error behind on some drivers; it is not
    // the game's, so the renderer's first error check must not report it.
    glGetError();
    if (result == GLEW_OK)
        return true;
    loaderText = reinterpret_cast<const char*>(glewGetErrorString(result));
    reason = EntryPointFailure(result);
    return false;
}
} // namespace
} // namespace sdl

GLContextResult CreateGLContext(std::string* error)
{
    if (!sWindow || (SDL_GetWindowFlags(sWindow) & SDL_WINDOW_OPENGL) == 0)
    {
        if (error)
            *error = "no game window that OpenGL can draw into";
        return GLContextResult::NoPixelFormat;
    }
    if (sContext)
        return GLContextResult::Ready;
    sdl::SdlGLSetUp steps;
    return SetUpGLContext(steps, error);
}

bool DestroyGLContext()
{
    if (!sContext)
        return true;
    const bool released = SDL_GL_MakeCurrent(sWindow, nullptr) == 0;
    SDL_GL_DeleteContext(sContext);
    sContext = nullptr;
    return released;
}

void SwapWindowBuffers()
{
    if (sWindow && sContext)
        SDL_GL_SwapWindow(sWindow);
}
} // namespace plat
