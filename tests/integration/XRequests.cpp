/*
 * Sends single requests to an X server and reads windows and pixels back from it. Each public
 * function hands a lambda to WithDisplay, which loads libX11, opens a connection, runs the lambda
 * with both, and then syncs, closes and unloads. The lambda looks up by name the further Xlib
 * functions it needs and gives up with false when one is missing. Nothing is kept between calls,
 * so a window id is a bare number that may be stale by the next call. Results other than the bool
 * leave through captured references.
 */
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
    using ErrorHandler = int (*)(Display*, XErrorEvent*);
    auto setErrorHandler = reinterpret_cast<ErrorHandler (*)(ErrorHandler)>(dlsym(library, "XSetErrorHandler"));
    bool done = false;
    // All four functions have to be found before a connection is opened, so a display that is open
    // can also be synced and closed. A null name makes Xlib take the display from the DISPLAY
    // environment variable.
    Display* display = (openDisplay && sync && closeDisplay && setErrorHandler) ? openDisplay(nullptr) : nullptr;
    if (display)
    {
        // A request on a window that went meanwhile (a box closed) is refused; Xlib's own
        // answer to a refusal would end the program.
        const ErrorHandler previous = setErrorHandler([](Display*, XErrorEvent*) { return 0; });
        // The result is taken before the sync, so true for a request without a reply means it was
        // queued, not that the server carried it out.
        done = request(library, display);
        // Xlib buffers requests and learns of refusals later. XSync sends what is queued and waits
        // until the server has handled it, so a refusal arrives while the quiet handler is still
        // in place; after the next line it would go to the previous one.
        sync(display, False);
        // The error handler belongs to the whole process, not to this connection, so it has to be
        // put back.
        setErrorHandler(previous);
        closeDisplay(display);
    }
    // This comes after the connection is closed, because the function pointers looked up above may
    // point to nothing once the library is unloaded.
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
        // Format 32 selects the `data.l` view of the message: the protocol asked for goes in the
        // first element and a timestamp in the second.
        event.xclient.format = 32;
        event.xclient.data.l[0] = static_cast<long>(internAtom(display, "WM_DELETE_WINDOW", False));
        event.xclient.data.l[1] = CurrentTime;
        // With an empty event mask the server delivers the event to the client that created the
        // window, whatever events that client selected. Zero means only that the event could not
        // be encoded.
        return sendEvent(display, windowId, False, NoEventMask, &event) != 0;
    });
}

bool DestroyForeignWindow(unsigned long windowId)
{
    return WithDisplay([windowId](void* library, Display* display) {
        auto destroyWindow = reinterpret_cast<int (*)(Display*, Window)>(dlsym(library, "XDestroyWindow"));
        // A window that is already gone does not show in this value; the server's refusal comes at
        // the sync in WithDisplay and is swallowed there.
        return destroyWindow && destroyWindow(display, windowId) != 0;
    });
}

bool FindShownWindow(const std::string& title, ShownWindow& out)
{
    return WithDisplay([&](void* library, Display* display) {
        auto rootWindow = reinterpret_cast<Window (*)(Display*)>(dlsym(library, "XDefaultRootWindow"));
        auto queryTree = reinterpret_cast<Status (*)(Display*, Window, Window*, Window*, Window**, unsigned*)>(
            dlsym(library, "XQueryTree"));
        auto internAtom = reinterpret_cast<Atom (*)(Display*, const char*, Bool)>(dlsym(library, "XInternAtom"));
        auto getProperty =
            reinterpret_cast<int (*)(Display*, Window, Atom, long, long, Bool, Atom, Atom*, int*, unsigned long*,
                                     unsigned long*, unsigned char**)>(dlsym(library, "XGetWindowProperty"));
        auto getAttributes = reinterpret_cast<Status (*)(Display*, Window, XWindowAttributes*)>(
            dlsym(library, "XGetWindowAttributes"));
        auto release = reinterpret_cast<int (*)(void*)>(dlsym(library, "XFree"));
        if (!rootWindow || !queryTree || !internAtom || !getProperty || !getAttributes || !release)
            return false;
        // The title as the window stores it: in UTF-8 (_NET_WM_NAME) or in WM_NAME, whatever
        // its encoding (a plain title reads the same in both).
        const Atom names[] = {internAtom(display, "_NET_WM_NAME", False), internAtom(display, "WM_NAME", False)};
        // Gives the first non-empty title in the order of `names`, or an empty string when the
        // window has neither property.
        const auto titleOf = [&](Window window) {
            for (Atom name : names)
            {
                Atom type = 0;
                int format = 0;
                unsigned long count = 0;
                unsigned long left = 0;
                unsigned char* data = nullptr;
                // The length is counted in units of 32 bits, so 1024 reads up to 4096 bytes of the
                // title. AnyPropertyType accepts either text encoding.
                if (getProperty(display, window, name, 0, 1024, False, AnyPropertyType, &type, &format, &count,
                                &left, &data) != Success)
                    continue;
                std::string text;
                if (data && format == 8)
                    text.assign(reinterpret_cast<const char*>(data), count);
                // Xlib allocated the buffer, so it is freed with XFree, also when its format was
                // not text.
                if (data)
                    release(data);
                if (!text.empty())
                    return text;
            }
            return std::string();
        };
        Window root = 0;
        Window parent = 0;
        Window* children = nullptr;
        unsigned count = 0;
        if (!queryTree(display, rootWindow(display), &root, &parent, &children, &count))
            return false;
        bool found = false;
        // The last child is the one on top.
        for (unsigned i = count; i-- > 0 && !found;)
        {
            XWindowAttributes attributes{};
            // The title is compared first, so attributes are asked for only on a match. A match
            // that is not viewable is passed over and the search goes on further down the stack.
            if (titleOf(children[i]) != title || !getAttributes(display, children[i], &attributes) ||
                attributes.map_state != IsViewable)
                continue;
            // `out` is written only on a match, so the caller's values stay as they were when
            // nothing is found. The position is relative to the parent, here the root window, and
            // so is a screen position.
            out.id = children[i];
            out.x = attributes.x;
            out.y = attributes.y;
            out.width = attributes.width;
            out.height = attributes.height;
            found = true;
        }
        if (children)
            release(children);
        return found;
    });
}

bool FocusWindow(unsigned long windowId)
{
    return WithDisplay([windowId](void* library, Display* display) {
        auto setInputFocus = reinterpret_cast<int (*)(Display*, Window, int, Time)>(dlsym(library, "XSetInputFocus"));
        // RevertToPointerRoot names where the focus goes should this window later stop being
        // viewable.
        return setInputFocus && setInputFocus(display, windowId, RevertToPointerRoot, CurrentTime) != 0;
    });
}

bool FocusDesktop()
{
    return WithDisplay([](void* library, Display* display) {
        auto setInputFocus = reinterpret_cast<int (*)(Display*, Window, int, Time)>(dlsym(library, "XSetInputFocus"));
        // DefaultRootWindow is a macro that reads the Display structure, so it needs no lookup in
        // the library.
        return setInputFocus &&
               setInputFocus(display, DefaultRootWindow(display), RevertToPointerRoot, CurrentTime) != 0;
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
        // The far edge may touch the screen's edge: on a display 1920 wide, x = 1900 with width 20
        // passes and width 21 does not.
        if (x < 0 || y < 0 || width <= 0 || height <= 0 || x + width > displayWidth(display, screen) ||
            y + height > displayHeight(display, screen))
            return false;
        XImage* image = getImage(display, rootWindow(display), x, y, static_cast<unsigned>(width),
                                 static_cast<unsigned>(height), AllPlanes, ZPixmap);
        if (!image)
            return false;
        // A channel's value from its mask: shifted down to its lowest bit, scaled to 8 bits.
        auto channel = [](unsigned long pixel, unsigned long mask) {
            // Without this a zero mask would keep the loop below running forever.
            if (mask == 0)
                return 0;
            unsigned long value = pixel & mask;
            while ((mask & 1) == 0)
            {
                mask >>= 1;
                value >>= 1;
            }
            // The shifted mask is the channel's largest value. For mask 0xF800 and a channel value
            // of 16 the mask ends as 31, and 16 * 255 / 31 gives 131.
            return static_cast<int>(value * 255 / mask);
        };
        pixels.reserve(static_cast<size_t>(width) * static_cast<size_t>(height));
        for (int row = 0; row < height; ++row)
        {
            for (int column = 0; column < width; ++column)
            {
                // Coordinates count from the image's own corner, not the screen's. XGetPixel and
                // XDestroyImage are macros that call through pointers in the image, so neither is
                // looked up.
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
