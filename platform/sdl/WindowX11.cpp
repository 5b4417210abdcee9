// What the window system does to the game window without SDL in between.
#include <SDL.h>
#include <SDL_syswm.h>

#include <dlfcn.h>

#include "SdlInternal.h"

// Only the types: libX11 is reached at run time, as SDL reaches it. Its macros (None, Bool,
// Status) would clash with names above, so it comes last.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace plat
{
namespace sdl
{
namespace
{
// libGL's GLX entry points, looked up once; null where the library or one of them is missing.
struct GlxCalls
{
    using GetConfig = int (*)(Display*, XVisualInfo*, int, int*);
    using CurrentContext = void* (*)();
    using CurrentDrawable = unsigned long (*)();
    using CurrentDisplay = Display* (*)();
    using QueryContext = int (*)(Display*, void*, int, int*);
    using GetFBConfigs = void** (*)(Display*, int, int*);
    using GetFBConfigAttrib = int (*)(Display*, void*, int, int*);
    GetConfig getConfig = nullptr;
    CurrentContext currentContext = nullptr;
    CurrentDrawable currentDrawable = nullptr;
    CurrentDisplay currentDisplay = nullptr;
    QueryContext queryContext = nullptr;
    GetFBConfigs getFBConfigs = nullptr;
    GetFBConfigAttrib getFBConfigAttrib = nullptr;
};

// The function-local static runs the lookup on the first call, and the language lets only one
// thread run it. The result is kept even when it failed, so a library that could not be opened
// then is not tried again.
const GlxCalls& Glx()
{
    static const GlxCalls calls = [] {
        GlxCalls found;
        // The handle is never closed, which keeps the function pointers below valid until the
        // process ends.
        void* gl = dlopen("libGL.so.1", RTLD_NOW);
        if (!gl)
            return found;
        // dlsym gives null for a name the library lacks, so one missing entry point leaves the
        // others usable. That is why each caller tests just the pointers it is going to call.
        found.getConfig = reinterpret_cast<GlxCalls::GetConfig>(dlsym(gl, "glXGetConfig"));
        found.currentContext = reinterpret_cast<GlxCalls::CurrentContext>(dlsym(gl, "glXGetCurrentContext"));
        found.currentDrawable = reinterpret_cast<GlxCalls::CurrentDrawable>(dlsym(gl, "glXGetCurrentDrawable"));
        found.currentDisplay = reinterpret_cast<GlxCalls::CurrentDisplay>(dlsym(gl, "glXGetCurrentDisplay"));
        found.queryContext = reinterpret_cast<GlxCalls::QueryContext>(dlsym(gl, "glXQueryContext"));
        found.getFBConfigs = reinterpret_cast<GlxCalls::GetFBConfigs>(dlsym(gl, "glXGetFBConfigs"));
        found.getFBConfigAttrib = reinterpret_cast<GlxCalls::GetFBConfigAttrib>(dlsym(gl, "glXGetFBConfigAttrib"));
        return found;
    }();
    return calls;
}

// As glx.h numbers them.
constexpr int kGlxFBConfigId = 0x8013;
constexpr int kGlxScreen = 0x800C;
} // namespace

// Goes from the game window to its X visual, from there to the full visual record, and asks GLX
// for the attribute of that record. It needs no current context, unlike ContextConfigAttribute,
// and answers -1 when a step fails.
int WindowVisualAttribute(int attribute)
{
    SDL_Window* window = GameWindow();
    SDL_SysWMinfo info;
    // SDL reads the version from the struct to learn which layout the caller was built with, so it
    // has to be filled in before SDL_GetWindowWMInfo.
    SDL_VERSION(&info.version);
    // The info.x11 member belongs to a union and holds meaningful values only when the subsystem
    // is X11, so a window on another system, such as Wayland, stops here.
    if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11)
        return -1;
    static void* x11 = dlopen("libX11.so.6", RTLD_NOW);
    if (!x11)
        return -1;
    using GetAttributes = Status (*)(Display*, Window, XWindowAttributes*);
    using GetVisualInfo = XVisualInfo* (*)(Display*, long, XVisualInfo*, int*);
    using Free = int (*)(void*);
    static const auto getAttributes = reinterpret_cast<GetAttributes>(dlsym(x11, "XGetWindowAttributes"));
    static const auto getVisualInfo = reinterpret_cast<GetVisualInfo>(dlsym(x11, "XGetVisualInfo"));
    static const auto release = reinterpret_cast<Free>(dlsym(x11, "XFree"));
    const auto getConfig = Glx().getConfig;
    // XFree is required up front too, since a visual record that could not be released must not be
    // requested.
    if (!getAttributes || !getVisualInfo || !release || !getConfig)
        return -1;
    XWindowAttributes attributes;
    if (!getAttributes(info.info.x11.display, info.info.x11.window, &attributes) || !attributes.visual)
        return -1;
    XVisualInfo wanted;
    // VisualIDMask makes Xlib compare the id alone, so the other fields of the template can stay
    // uninitialised.
    wanted.visualid = attributes.visual->visualid;
    int count = 0;
    XVisualInfo* visual = getVisualInfo(info.info.x11.display, VisualIDMask, &wanted, &count);
    if (!visual)
        return -1;
    int value = -1;
    // glXGetConfig answers 0 on success.
    if (count < 1 || getConfig(info.info.x11.display, visual, attribute, &value) != 0)
        value = -1;
    // Xlib allocated the record, so XFree gives it back, on the failed query as well as on
    // success.
    release(visual);
    return value;
}


// Reads an attribute of the framebuffer config behind the current context. The context tells only
// its config's id and screen, so the matching config is searched for in that screen's list.
// Answers -1 without a current context, a match or a needed library call.
int ContextConfigAttribute(int attribute)
{
    const GlxCalls& glx = Glx();
    if (!glx.currentContext || !glx.currentDisplay || !glx.queryContext || !glx.getFBConfigs ||
        !glx.getFBConfigAttrib)
        return -1;
    void* context = glx.currentContext();
    Display* display = glx.currentDisplay();
    int id = 0;
    int screen = 0;
    // glXQueryContext answers 0 on success.
    if (!context || !display || glx.queryContext(display, context, kGlxFBConfigId, &id) != 0 ||
        glx.queryContext(display, context, kGlxScreen, &screen) != 0)
        return -1;
    static void* x11 = dlopen("libX11.so.6", RTLD_NOW);
    using Free = int (*)(void*);
    static const auto release = x11 ? reinterpret_cast<Free>(dlsym(x11, "XFree")) : nullptr;
    int count = 0;
    // The list is requested only when XFree was found, because the caller has to free it.
    void** configs = release ? glx.getFBConfigs(display, screen, &count) : nullptr;
    if (!configs)
        return -1;
    int value = -1;
    // With id 5 and configs whose ids are 3, 5 and 7, the first pass skips 3, the second reads the
    // attribute from 5 and leaves the loop, and 7 is never looked at. If nothing matches, value
    // keeps its -1.
    for (int i = 0; i < count; ++i)
    {
        int configId = 0;
        if (glx.getFBConfigAttrib(display, configs[i], kGlxFBConfigId, &configId) != 0 || configId != id)
            continue;
        if (glx.getFBConfigAttrib(display, configs[i], attribute, &value) != 0)
            value = -1;
        break;
    }
    // Frees the array only; the configs it points to belong to GLX.
    release(configs);
    return value;
}

void* CurrentGlxDisplay()
{
    const GlxCalls& glx = Glx();
    return glx.currentDisplay ? glx.currentDisplay() : nullptr;
}

// Three answers: 1 when the given context is current and draws to the game window, 0 when either
// differs, -1 when it can't be told. GLX keeps the current context per thread, so the answer holds
// for the calling thread.
int IsContextCurrentOnGameWindow(void* context)
{
    const GlxCalls& glx = Glx();
    const unsigned long window = GameWindowId();
    if (!glx.currentContext || !glx.currentDrawable || !context || window == 0)
        return -1;
    return glx.currentContext() == context && glx.currentDrawable() == window ? 1 : 0;
}

// Viewable means that the window and all its ancestors are mapped, so a mapped window inside an
// unmapped parent gives 0. A failed query gives -1, so callers must not use the result as a plain
// bool.
int IsGameWindowViewable()
{
    SDL_Window* window = GameWindow();
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11)
        return -1;
    static void* x11 = dlopen("libX11.so.6", RTLD_NOW);
    if (!x11)
        return -1;
    using GetAttributes = Status (*)(Display*, Window, XWindowAttributes*);
    static const auto getAttributes = reinterpret_cast<GetAttributes>(dlsym(x11, "XGetWindowAttributes"));
    XWindowAttributes attributes;
    if (!getAttributes || !getAttributes(info.info.x11.display, info.info.x11.window, &attributes))
        return -1;
    return attributes.map_state == IsViewable ? 1 : 0;
}

// Gives the position on the root window and the size without the border. Callers may use the four
// outputs only after true.
bool GameWindowPlacement(int& x, int& y, int& width, int& height)
{
    SDL_Window* window = GameWindow();
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11)
        return false;
    static void* x11 = dlopen("libX11.so.6", RTLD_NOW);
    if (!x11)
        return false;
    using GetAttributes = Status (*)(Display*, Window, XWindowAttributes*);
    using Translate = Bool (*)(Display*, Window, Window, int, int, int*, int*, Window*);
    static const auto getAttributes = reinterpret_cast<GetAttributes>(dlsym(x11, "XGetWindowAttributes"));
    static const auto translate = reinterpret_cast<Translate>(dlsym(x11, "XTranslateCoordinates"));
    XWindowAttributes attributes;
    if (!getAttributes || !translate || !getAttributes(info.info.x11.display, info.info.x11.window, &attributes))
        return false;
    Window child = 0;
    // The x and y in the attributes are relative to the parent, which may be a window manager's
    // frame. With a frame at 100,50 and the window at 4,24 inside it, they would say 4,24, while
    // translating the window's own origin to the root gives 104,74.
    if (!translate(info.info.x11.display, info.info.x11.window, attributes.root, 0, 0, &x, &y, &child))
        return false;
    width = attributes.width;
    height = attributes.height;
    return true;
}

// Must run while the window still exists, since it takes the X handles from it. Without X11 or its
// library it does nothing.
void UnmapBeforeDestroy(SDL_Window* window)
{
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11)
        return;
    static void* library = dlopen("libX11.so.6", RTLD_NOW);
    if (!library)
        return;
    using Unmap = int (*)(Display*, Window);
    using Sync = int (*)(Display*, int);
    static const auto unmap = reinterpret_cast<Unmap>(dlsym(library, "XUnmapWindow"));
    static const auto sync = reinterpret_cast<Sync>(dlsym(library, "XSync"));
    if (!unmap || !sync)
        return;
    unmap(info.info.x11.display, info.info.x11.window);
    // Xlib only queues the unmap request; XSync sends it and waits until the server has handled
    // it. The 0 keeps events that are already queued instead of discarding them.
    sync(info.info.x11.display, 0);
}
} // namespace sdl
} // namespace plat
