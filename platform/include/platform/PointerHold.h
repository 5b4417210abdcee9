// Whether the window system's pointer hold (relative mouse mode) can keep the pointer where
// it puts it. The hold puts the pointer back after every motion at the centre of the window
// as its own record sizes the window, counted from where the window really stands, and grabs
// the pointer into the window. A centre that lies off every display, or outside the window
// as it really is, is never reached: the pointer stops short, the stop is another motion,
// and the put-backs never end. The SDL back end uses this; it is here to be tested alone.
#pragma once

#include <vector>

namespace plat
{
// A rectangle of the window system's root coordinates (y down).
struct RootRect
{
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

inline bool RootRectHolds(const RootRect& rect, int x, int y)
{
    return x >= rect.x && y >= rect.y && x < rect.x + rect.width && y < rect.y + rect.height;
}

// `window` is where the window system has the window now, `recordedWidth` and
// `recordedHeight` the size the hold's own record gives it (they differ where nothing
// answered a fullscreen switch: a display without a window manager), `displays` the
// displays' bounds.
inline bool PointerHoldReachable(const RootRect& window, int recordedWidth, int recordedHeight,
                                 const std::vector<RootRect>& displays)
{
    const int x = window.x + recordedWidth / 2;
    const int y = window.y + recordedHeight / 2;
    if (!RootRectHolds(window, x, y))
        return false;
    for (const RootRect& display : displays)
    {
        if (RootRectHolds(display, x, y))
            return true;
    }
    return false;
}
} // namespace plat
