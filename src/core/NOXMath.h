// Math helpers shared by every subsystem, and the Color type.
#pragma once

#include "platform/Types.h"

namespace nox
{
// Four bytes r, g, b, a, in that order. In XML: four decimal integers separated by blanks.
struct Color
{
    u8 r = 0;
    u8 g = 0;
    u8 b = 0;
    u8 a = 0;
};

inline bool operator==(const Color& x, const Color& y)
{
    return x.r == y.r && x.g == y.g && x.b == y.b && x.a == y.a;
}
inline bool operator!=(const Color& x, const Color& y)
{
    return !(x == y);
}

// Builds a colour from 0xRRGGBBAA.
inline Color ColorFromRGBA(u32 rgba)
{
    Color c;
    c.r = static_cast<u8>(rgba >> 24);
    c.g = static_cast<u8>(rgba >> 16);
    c.b = static_cast<u8>(rgba >> 8);
    c.a = static_cast<u8>(rgba);
    return c;
}
} // namespace nox
