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
int WindowVisualAttribute(int attribute)
{
    SDL_Window* window = GameWindow();
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11)
        return -1;
    static void* x11 = dlopen("libX11.so.6", RTLD_NOW);
    static void* gl = dlopen("libGL.so.1", RTLD_NOW);
    if (!x11 || !gl)
        return -1;
    using GetAttributes = Status (*)(Display*, Window, XWindowAttributes*);
    using GetVisualInfo = XVisualInfo* (*)(Display*, long, XVisualInfo*, int*);
    using Free = int (*)(void*);
    using GetConfig = int (*)(Display*, XVisualInfo*, int, int*);
    static const auto getAttributes = reinterpret_cast<GetAttributes>(dlsym(x11, "XGetWindowAttributes"));
    static const auto getVisualInfo = reinterpret_cast<GetVisualInfo>(dlsym(x11, "XGetVisualInfo"));
    static const auto release = reinterpret_cast<Free>(dlsym(x11, "XFree"));
    static const auto getConfig = reinterpret_cast<GetConfig>(dlsym(gl, "glXGetConfig"));
    if (!getAttributes || !getVisualInfo || !release || !getConfig)
        return -1;
    XWindowAttributes attributes;
    if (!getAttributes(info.info.x11.display, info.info.x11.window, &attributes) || !attributes.visual)
        return -1;
    XVisualInfo wanted;
    wanted.visualid = attributes.visual->visualid;
    int count = 0;
    XVisualInfo* visual = getVisualInfo(info.info.x11.display, VisualIDMask, &wanted, &count);
    if (!visual)
        return -1;
    int value = -1;
    // glXGetConfig answers 0 on success.
    if (count < 1 || getConfig(info.info.x11.display, visual, attribute, &value) != 0)
        value = -1;
    release(visual);
    return value;
}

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
    sync(info.info.x11.display, 0);
}
} // namespace sdl
} // namespace plat
