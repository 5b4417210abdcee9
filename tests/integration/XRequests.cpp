#include "XRequests.h"

// libX11 is loaded at run time, so the test program does not link against it; the header
// only gives the types. It comes last: its macros (None, Bool, Status) would clash.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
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

std::vector<ScreenColor> ReadScreen(int x, int y, int width, int height)
{
    std::vector<ScreenColor> pixels;
    WithDisplay([&](void* library, Display* display) {
        auto rootWindow = reinterpret_cast<Window (*)(Display*)>(dlsym(library, "XDefaultRootWindow"));
        auto getImage = reinterpret_cast<XImage* (*)(Display*, Drawable, int, int, unsigned, unsigned, unsigned long,
                                                     int)>(dlsym(library, "XGetImage"));
        auto defaultScreen = reinterpret_cast<int (*)(Display*)>(dlsym(library, "XDefaultScreen"));
        auto displayWidth = reinterpret_cast<int (*)(Display*, int)>(dlsym(library, "XDisplayWidth"));
        auto displayHeight = reinterpret_cast<int (*)(Display*, int)>(dlsym(library, "XDisplayHeight"));
        if (!rootWindow || !getImage || !defaultScreen || !displayWidth || !displayHeight)
            return false;
        // A rectangle off the screen would be refused, and Xlib's default answer to a
        // refusal ends the program.
        const int screen = defaultScreen(display);
        if (x < 0 || y < 0 || width <= 0 || height <= 0 || x + width > displayWidth(display, screen) ||
            y + height > displayHeight(display, screen))
            return false;
        XImage* image = getImage(display, rootWindow(display), x, y, static_cast<unsigned>(width),
                                 static_cast<unsigned>(height), AllPlanes, ZPixmap);
        if (!image)
            return false;
        // A channel's value from its mask: shifted down to its lowest bit, scaled to 8 bits.
        auto channel = [](unsigned long pixel, unsigned long mask) {
            if (mask == 0)
                return 0;
            unsigned long value = pixel & mask;
            while ((mask & 1) == 0)
            {
                mask >>= 1;
                value >>= 1;
            }
            return static_cast<int>(value * 255 / mask);
        };
        pixels.reserve(static_cast<size_t>(width) * static_cast<size_t>(height));
        for (int row = 0; row < height; ++row)
        {
            for (int column = 0; column < width; ++column)
            {
                const unsigned long pixel = XGetPixel(image, column, row);
                pixels.push_back({channel(pixel, image->red_mask), channel(pixel, image->green_mask),
                                  channel(pixel, image->blue_mask)});
            }
        }
        XDestroyImage(image);
        return true;
    });
    return pixels;
}
} // namespace test
