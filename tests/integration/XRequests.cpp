#include "XRequests.h"

// libX11 is loaded at run time, so the test program does not link against it; the header
// only gives the types. It comes last: its macros (None, Bool, Status) would clash.
#include <X11/Xlib.h>
#include <dlfcn.h>

namespace test
{
bool SendCloseRequest(unsigned long windowId)
{
    void* library = dlopen("libX11.so.6", RTLD_NOW | RTLD_LOCAL);
    if (!library)
        return false;
    auto openDisplay = reinterpret_cast<Display* (*)(const char*)>(dlsym(library, "XOpenDisplay"));
    auto internAtom = reinterpret_cast<Atom (*)(Display*, const char*, Bool)>(dlsym(library, "XInternAtom"));
    auto sendEvent = reinterpret_cast<Status (*)(Display*, Window, Bool, long, XEvent*)>(dlsym(library, "XSendEvent"));
    auto sync = reinterpret_cast<int (*)(Display*, Bool)>(dlsym(library, "XSync"));
    auto closeDisplay = reinterpret_cast<int (*)(Display*)>(dlsym(library, "XCloseDisplay"));
    bool sent = false;
    Display* display =
        (openDisplay && internAtom && sendEvent && sync && closeDisplay) ? openDisplay(nullptr) : nullptr;
    if (display)
    {
        XEvent event{};
        event.xclient.type = ClientMessage;
        event.xclient.window = windowId;
        event.xclient.message_type = internAtom(display, "WM_PROTOCOLS", False);
        event.xclient.format = 32;
        event.xclient.data.l[0] = static_cast<long>(internAtom(display, "WM_DELETE_WINDOW", False));
        event.xclient.data.l[1] = CurrentTime;
        sent = sendEvent(display, windowId, False, NoEventMask, &event) != 0;
        sync(display, False);
        closeDisplay(display);
    }
    dlclose(library);
    return sent;
}
} // namespace test
