// Refused X requests. libX11's own handler ends the process on any protocol error, so a
// request the server rejects, such as a pointer confinement that no longer fits the screen,
// would end the game without its shutdown. Ours describes the error once for each kind and
// lets the game go on.
//
// SDL's video, when it starts, puts a handler of its own in front that passes every error on
// to the one it found, and puts that one back when it stops (just before its last requests
// are answered). Ours is therefore set both before SDL's video starts, so that it is the one
// SDL passes errors to and puts back, and after, so that it replaces SDL's in between.
#include "platform/WindowSystem.h"

#include <cstdio>
#include <dlfcn.h>

#include "SdlInternal.h"

// Only the types: libX11 is reached at run time, as SDL reaches it. Its macros (None, Bool,
// Status) would clash with names above, so it comes last.
#include <X11/Xlib.h>

namespace plat
{
namespace
{
DisplayErrorHook sHook = nullptr;
bool sWindowLost = false;

using SetErrorHandler = XErrorHandler (*)(XErrorHandler);
using GetErrorText = int (*)(Display*, int, char*, int);
GetErrorText sGetErrorText = nullptr;
using GetGeometry = Status (*)(Display*, Drawable, Window*, int*, int*, unsigned*, unsigned*, unsigned*, unsigned*);
GetGeometry sGetGeometry = nullptr;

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
    if (!event)
        return 0;
    // BadWindow and BadDrawable name the resource they miss; the window's id is SDL's own
    // record, read without a request.
    constexpr unsigned char kBadWindow = 3;
    constexpr unsigned char kBadDrawable = 9;
    if ((event->error_code == kBadWindow || event->error_code == kBadDrawable) && event->resourceid != 0 &&
        event->resourceid == sdl::GameWindowId())
        sWindowLost = true;
    if (!IsNewKind(*event))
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
    // The library SDL opens for its X11 video; nothing happens where it is not installed.
    static void* library = dlopen("libX11.so.6", RTLD_NOW);
    if (!library)
        return;
    auto setHandler = reinterpret_cast<SetErrorHandler>(dlsym(library, "XSetErrorHandler"));
    sGetErrorText = reinterpret_cast<GetErrorText>(dlsym(library, "XGetErrorText"));
    sGetGeometry = reinterpret_cast<GetGeometry>(dlsym(library, "XGetGeometry"));
    if (setHandler)
        setHandler(&OnXError);
}
} // namespace sdl

void SetDisplayErrorHook(DisplayErrorHook hook)
{
    sHook = hook;
}

bool IsWindowLost()
{
    // The server tells of a destroyed window only in answer to a request that names it, and
    // the renderer acts on the answer to its own first such request of a frame (the window's
    // size) before our handler has had a say: asking here, before anything is drawn, learns
    // it first. A window lost while a frame is drawn is caught at the next one.
    if (!sWindowLost && sGetGeometry)
    {
        Display* display = static_cast<Display*>(sdl::GameDisplay());
        const unsigned long window = sdl::GameWindowId();
        if (display && window != 0)
        {
            Window root = 0;
            int x = 0;
            int y = 0;
            unsigned width = 0;
            unsigned height = 0;
            unsigned border = 0;
            unsigned depth = 0;
            sGetGeometry(display, window, &root, &x, &y, &width, &height, &border, &depth);
        }
    }
    return sWindowLost;
}
} // namespace plat
