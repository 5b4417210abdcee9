#include "XRequests.h"

// libX11 is loaded at run time, so the test program does not link against it; the header
// only gives the types. It comes last: its macros (None, Bool, Status) would clash.
#include <X11/Xlib.h>
#include <dlfcn.h>

namespace test
{
namespace
{
// Runs `request` on a connection of its own to the default display; false when libX11 or
// the display is not there, else what `request` returned.
template <typename Request> bool WithDisplay(Request request)
{
    void* library = dlopen("libX11.so.6", RTLD_NOW | RTLD_LOCAL);
    if (!library)
        return false;
    auto openDisplay = reinterpret_cast<Display* (*)(const char*)>(dlsym(library, "XOpenDisplay"));
    auto sync = reinterpret_cast<int (*)(Display*, Bool)>(dlsym(library, "XSync"));
    auto closeDisplay = reinterpret_cast<int (*)(Display*)>(dlsym(library, "XCloseDisplay"));
    bool done = false;
    Display* display = (openDisplay && sync && closeDisplay) ? openDisplay(nullptr) : nullptr;
    if (display)
    {
        done = request(library, display);
        sync(display, False);
        closeDisplay(display);
    }
    dlclose(library);
    return done;
}
} // namespace

bool SendCloseRequest(unsigned long windowId)
{
    return WithDisplay([windowId](void* library, Display* display) {
        auto internAtom = reinterpret_cast<Atom (*)(Display*, const char*, Bool)>(dlsym(library, "XInternAtom"));
        auto sendEvent =
            reinterpret_cast<Status (*)(Display*, Window, Bool, long, XEvent*)>(dlsym(library, "XSendEvent"));
        if (!internAtom || !sendEvent)
            return false;
        XEvent event{};
        event.xclient.type = ClientMessage;
        event.xclient.window = windowId;
        event.xclient.message_type = internAtom(display, "WM_PROTOCOLS", False);
        event.xclient.format = 32;
        event.xclient.data.l[0] = static_cast<long>(internAtom(display, "WM_DELETE_WINDOW", False));
        event.xclient.data.l[1] = CurrentTime;
        return sendEvent(display, windowId, False, NoEventMask, &event) != 0;
    });
}

bool DestroyForeignWindow(unsigned long windowId)
{
    return WithDisplay([windowId](void* library, Display* display) {
        auto destroyWindow = reinterpret_cast<int (*)(Display*, Window)>(dlsym(library, "XDestroyWindow"));
        return destroyWindow && destroyWindow(display, windowId) != 0;
    });
}
} // namespace test
