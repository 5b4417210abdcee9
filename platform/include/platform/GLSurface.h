// Whether the game can draw on a window's OpenGL surface, from the attributes read back once
// its context is current. The renderer needs a back buffer to present its frames, 24 depth
// bits for the scene and 8 stencil bits for the light volumes.
//
// Several sources answer for one surface, and they are not equally firm. The window system's
// records of the surface's configuration (the window's visual, the context's frame buffer
// configuration) say what the surface was made with. The context's own state (what
// glGetIntegerv answers, and SDL's read, which asks the same) says what the context has
// bound at the moment of the read: two answers from one place, and the one a refused start
// was seen to rest on. So any source that finds an attribute present is believed, a record
// that finds it short is believed when no source finds it present, and the context's state
// alone never rules a surface out.
#pragma once

#include <string>
#include <vector>

namespace plat
{
// What was read back of the surface; -1 where no reading gave an answer.
struct GLSurfaceAttributes
{
    int doubleBuffer = -1;
    int depthBits = -1;
    int stencilBits = -1;
};

// What the renderer needs of each attribute.
constexpr int kGLNeededDoubleBuffer = 1;
constexpr int kGLNeededDepthBits = 24;
constexpr int kGLNeededStencilBits = 8;

// One source's answers.
struct GLSurfaceReading
{
    const char* source; // as the log names it: "window visual", "context config", ...
    bool record;        // a record of the surface's configuration, not the context's state
    GLSurfaceAttributes attributes;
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
    if (surface.doubleBuffer >= 0 && surface.doubleBuffer < kGLNeededDoubleBuffer)
        add("double buffer", surface.doubleBuffer);
    if (surface.depthBits >= 0 && surface.depthBits < kGLNeededDepthBits)
        add("depth bits", surface.depthBits);
    if (surface.stencilBits >= 0 && surface.stencilBits < kGLNeededStencilBits)
        add("stencil bits", surface.stencilBits);
    return refused;
}

namespace glsurface
{
// The three attributes by name, for the functions below.
struct Attribute
{
    const char* name;
    int GLSurfaceAttributes::*member;
    int needed;
};
inline const Attribute (&Attributes())[3]
{
    static const Attribute kAttributes[3] = {
        {"double buffer", &GLSurfaceAttributes::doubleBuffer, kGLNeededDoubleBuffer},
        {"depth bits", &GLSurfaceAttributes::depthBits, kGLNeededDepthBits},
        {"stencil bits", &GLSurfaceAttributes::stencilBits, kGLNeededStencilBits},
    };
    return kAttributes;
}
} // namespace glsurface

// The surface as the readings show it, attribute by attribute: the best answer when any
// source finds the attribute present; otherwise the best answer of the records; -1 when no
// record answered (the context's state alone rules nothing out).
inline GLSurfaceAttributes JudgeGLSurface(const std::vector<GLSurfaceReading>& readings)
{
    GLSurfaceAttributes judged;
    for (const glsurface::Attribute& attribute : glsurface::Attributes())
    {
        int best = -1;
        int bestRecord = -1;
        for (const GLSurfaceReading& reading : readings)
        {
            const int value = reading.attributes.*attribute.member;
            best = value > best ? value : best;
            if (reading.record)
                bestRecord = value > bestRecord ? value : bestRecord;
        }
        judged.*attribute.member = best >= attribute.needed ? best : bestRecord;
    }
    return judged;
}

// A line for every attribute that some source answered short of what the renderer needs or
// could not answer, with every source's answer ("no answer" for a failed read): "double
// buffer: window visual 1, context config 1, context state 0, SDL 0". Lines end with '\n';
// empty when every source found every attribute present.
inline std::string DescribeGLReadings(const std::vector<GLSurfaceReading>& readings)
{
    std::string described;
    for (const glsurface::Attribute& attribute : glsurface::Attributes())
    {
        bool doubtful = false;
        std::string answers;
        for (const GLSurfaceReading& reading : readings)
        {
            const int value = reading.attributes.*attribute.member;
            doubtful = doubtful || value < attribute.needed;
            answers += (answers.empty() ? "" : ", ") + std::string(reading.source) + " " +
                       (value < 0 ? std::string("no answer") : std::to_string(value));
        }
        if (doubtful)
            described += std::string(attribute.name) + ": " + answers + "\n";
    }
    return described;
}
} // namespace plat
