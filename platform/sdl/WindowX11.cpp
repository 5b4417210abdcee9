// What the window system does to the game window without SDL in between.
#include <SDL.h>
#include <SDL_syswm.h>

#include <dlfcn.h>

#include "SdlInternal.h"

// Only the types: libX11 is reached at run time, as SDL reaches it. Its macros (None, Bool,
// Status) would clash with names above, so it comes last.
#include <X11/Xlib.h>

namespace plat
{
namespace sdl
{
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
