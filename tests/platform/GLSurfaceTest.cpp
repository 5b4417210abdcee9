// The window layer's rule for a window's OpenGL surface: the game starts whenever the
// surface can present frames with 24 depth and 8 stencil bits, and refuses only a surface
// that an answer shows to lack one, naming each attribute that does.
#include "platform/GLSurface.h"

#include <gtest/gtest.h>

#include <string>

TEST(GLSurfaceTest, OnlyAnAnsweredShortAttributeRefusesTheSurface)
{
    const struct
    {
        const char* name;
        plat::GLSurfaceAttributes surface;
        const char* refused;
    } cases[] = {
        {"what the window asks for", {1, 24, 8}, ""},
        {"more than it asks for", {1, 32, 16}, ""},
        {"no back buffer", {0, 24, 8}, "double buffer 0"},
        {"shallow depth", {1, 16, 8}, "depth bits 16"},
        {"no depth", {1, 0, 8}, "depth bits 0"},
        {"no stencil", {1, 24, 0}, "stencil bits 0"},
        {"nothing at all", {0, 0, 0}, "double buffer 0, depth bits 0, stencil bits 0"},
        {"short depth and stencil", {1, 16, 4}, "depth bits 16, stencil bits 4"},
        // No reading answered: nothing shows the surface to lack it.
        {"double buffering unanswered", {-1, 24, 8}, ""},
        {"nothing answered", {-1, -1, -1}, ""},
        {"unanswered beside a short one", {-1, 24, 0}, "stencil bits 0"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.refused, plat::RefuseGLSurface(c.surface));
    }
}

// Several sources read one attribute; a source that failed gives -1, and one that answers
// short is outweighed by any that found the attribute present.
TEST(GLSurfaceTest, TheBestAnswerOfTheReadingsCounts)
{
    const struct
    {
        const char* name;
        int visual;
        int context;
        int sdl;
        int combined;
    } cases[] = {
        {"all agree", 1, 1, 1, 1},
        {"SDL reads short", 1, 1, 0, 1},
        {"SDL's read failed", 1, 1, -1, 1},
        {"only the context answers", -1, 1, -1, 1},
        {"a single-buffered surface everywhere", 0, 0, 0, 0},
        {"no source answers", -1, -1, -1, -1},
        {"depth bits", 24, 24, 0, 24},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.combined, plat::CombineGLReadings({c.visual, c.context, c.sdl}));
    }
}
