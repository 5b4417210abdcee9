// Refused X requests. libX11's own handler ends the process on any protocol error (SDL's
// handler passes the error on to it), so a request the server rejects, such as a pointer
// confinement that no longer fits the screen, would end the game without its shutdown.
// Ours describes the error once for each kind and lets the game go on.
#include "platform/WindowSystem.h"

#include <SDL.h>

#include <cstdio>
#include <cstring>
#include <dlfcn.h>

#include "SdlInternal.h"

// Only the types: libX11 is the one SDL has loaded, reached at run time. Its macros (None,
// Bool, Status) would clash with names above, so it comes last.
#include <X11/Xlib.h>

namespace plat
{
namespace
{
DisplayErrorHook sHook = nullptr;

using SetErrorHandler = XErrorHandler (*)(XErrorHandler);
using GetErrorText = int (*)(Display*, int, char*, int);
GetErrorText sGetErrorText = nullptr;

struct ErrorKind
{
    unsigned char request;
    unsigned char minor;
    unsigned char error;
};
// Kinds already described; a flood of the same refusal (one per pointer motion) is told once.
constexpr int kMaxKinds = 32;
ErrorKind sKinds[kMaxKinds];
int sKindCount = 0;

bool IsNewKind(const XErrorEvent& event)
{
    for (int i = 0; i < sKindCount; ++i)
    {
        if (sKinds[i].request == event.request_code && sKinds[i].minor == event.minor_code &&
            sKinds[i].error == event.error_code)
            return false;
    }
    if (sKindCount < kMaxKinds)
        sKinds[sKindCount++] = {event.request_code, event.minor_code, event.error_code};
    return true;
}

// Called by libX11 inside whatever call received the error. It may make no request of the
// display; looking up the error's text is local.
int OnXError(Display* display, XErrorEvent* event)
{
    if (!event || !IsNewKind(*event))
        return 0;
    char name[96] = "";
    if (sGetErrorText)
        sGetErrorText(display, event->error_code, name, sizeof(name));
    char text[256];
    std::snprintf(text, sizeof(text), "%s (error %d) for request %d.%d on resource 0x%lx", name,
                  static_cast<int>(event->error_code), static_cast<int>(event->request_code),
                  static_cast<int>(event->minor_code), static_cast<unsigned long>(event->resourceid));
    if (sHook)
        sHook(text);
    else
        std::fprintf(stderr, "The display refused a request: %s\n", text);
    return 0;
}
} // namespace

namespace sdl
{
void InstallDisplayErrorHandler()
{
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!driver || std::strcmp(driver, "x11") != 0)
        return;
    // The library SDL opened; nothing is loaded when it is not there.
    static void* library = dlopen("libX11.so.6", RTLD_NOW | RTLD_NOLOAD);
    if (!library)
        return;
    auto setHandler = reinterpret_cast<SetErrorHandler>(dlsym(library, "XSetErrorHandler"));
    sGetErrorText = reinterpret_cast<GetErrorText>(dlsym(library, "XGetErrorText"));
    // SDL sets its own handler when its video starts and sets back whatever it replaced
    // after its own guarded calls, so ours, set after SDL's start, stays.
    if (setHandler)
        setHandler(&OnXError);
}
} // namespace sdl

void SetDisplayErrorHook(DisplayErrorHook hook)
{
    sHook = hook;
}
} // namespace plat
