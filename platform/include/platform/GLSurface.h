// Whether the game can draw on a window's OpenGL surface, from the attributes read back once
// its context is current. The renderer needs a back buffer to present its frames, 24 depth
// bits for the scene and 8 stencil bits for the light volumes.
#pragma once

#include <initializer_list>
#include <string>

namespace plat
{
// What was read back of the surface; -1 where no reading gave an answer.
struct GLSurfaceAttributes
{
    int doubleBuffer = -1;
    int depthBits = -1;
    int stencilBits = -1;
};

// Empty when the game can draw on such a surface; otherwise every attribute that rules it
// out, with the value read ("double buffer 0", "depth bits 16, stencil bits 0"). Only an
// answer rules a surface out: an attribute no reading answered does not.
inline std::string RefuseGLSurface(const GLSurfaceAttributes& surface)
{
    std::string refused;
    const auto add = [&refused](const char* name, int value) {
        refused += (refused.empty() ? "" : ", ") + std::string(name) + " " + std::to_string(value);
    };
    if (surface.doubleBuffer == 0)
        add("double buffer", surface.doubleBuffer);
    if (surface.depthBits >= 0 && surface.depthBits < 24)
        add("depth bits", surface.depthBits);
    if (surface.stencilBits >= 0 && surface.stencilBits < 8)
        add("stencil bits", surface.stencilBits);
    return refused;
}

// The readings of one attribute from several sources (the window system's description of
// the window, the context's own state, SDL), each -1 when it gave no answer. Any source
// that found the attribute present is believed: a surface that lacks it reads the same
// from every source, while one source may answer short for a surface that has it.
inline int CombineGLReadings(std::initializer_list<int> readings)
{
    int combined = -1;
    for (const int reading : readings)
        combined = reading > combined ? reading : combined;
    return combined;
}
} // namespace plat
