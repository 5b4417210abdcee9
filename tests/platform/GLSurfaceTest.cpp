// The window layer's rule for a window's OpenGL surface: the game starts whenever the
// surface can present frames with 24 depth and 8 stencil bits, and refuses only a surface
// that an answer shows to lack one, naming each attribute that does.
#include "platform/GLSurface.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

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

// The sources in the order the window layer reads them: two records of the surface's
// configuration, then the context's state and SDL's read of it (-1: the read failed or was
// not made). Any source finding an attribute present is believed; a short answer counts only
// from a record.
TEST(GLSurfaceTest, TheContextsStateAloneNeverRefusesTheSurface)
{
    using Attributes = plat::GLSurfaceAttributes;
    const struct
    {
        const char* name;
        Attributes visual;
        Attributes config;
        Attributes state;
        Attributes sdl;
        const char* refused;
    } cases[] = {
        {"all agree", {1, 24, 8}, {1, 24, 8}, {1, 24, 8}, {1, 24, 8}, ""},
        {"SDL reads short", {1, 24, 8}, {1, 24, 8}, {1, 24, 8}, {0, 0, 0}, ""},
        {"SDL's read failed", {1, 24, 8}, {1, 24, 8}, {1, 24, 8}, {-1, -1, -1}, ""},
        {"only the context's state answers", {-1, -1, -1}, {-1, -1, -1}, {1, 24, 8}, {-1, -1, -1}, ""},
        // As a loaded machine answered: the context's state and SDL read no back buffer where the
        // window's records gave no answer, or one that has it.
        {"the state reads no back buffer, no record answers", {-1, -1, -1}, {-1, -1, -1}, {0, 24, 8}, {0, 24, 8}, ""},
        {"the state reads no back buffer, the visual's query failed", {-1, -1, -1}, {1, 24, 8}, {0, 24, 8}, {0, 24, 8},
         ""},
        {"the state reads no back buffer, the records have one", {1, 24, 8}, {1, 24, 8}, {0, 24, 8}, {0, 24, 8}, ""},
        {"the context was not current: no state read", {1, 24, 8}, {1, 24, 8}, {-1, -1, -1}, {-1, -1, -1}, ""},
        {"the state reads nothing at all", {-1, -1, -1}, {-1, -1, -1}, {0, 0, 0}, {0, 0, 0}, ""},
        // What a record shows short stands when nothing finds it present.
        {"a single-buffered surface everywhere", {0, 24, 8}, {0, 24, 8}, {0, 24, 8}, {0, 24, 8}, "double buffer 0"},
        {"a single-buffered configuration, nothing else answers", {-1, -1, -1}, {0, 24, 8}, {-1, -1, -1},
         {-1, -1, -1}, "double buffer 0"},
        {"a shallow depth buffer", {1, 16, 8}, {1, 16, 8}, {1, 16, 8}, {1, 16, 8}, "depth bits 16"},
        {"the deepest record counts", {1, 16, 0}, {1, 24, 0}, {1, 16, 0}, {1, 16, 0}, "stencil bits 0"},
        {"no source answers", {-1, -1, -1}, {-1, -1, -1}, {-1, -1, -1}, {-1, -1, -1}, ""},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        const std::vector<plat::GLSurfaceReading> readings = {{"window visual", true, c.visual},
                                                              {"context config", true, c.config},
                                                              {"context state", false, c.state},
                                                              {"SDL", false, c.sdl}};
        EXPECT_EQ(c.refused, plat::RefuseGLSurface(plat::JudgeGLSurface(readings)));
    }
}

// The log names every attribute some source answered short or not at all, with where each
// answer came from; a surface every source finds whole has nothing to tell.
TEST(GLSurfaceTest, EveryDoubtfulAnswerIsToldWithItsSource)
{
    const std::vector<plat::GLSurfaceReading> whole = {{"window visual", true, {1, 24, 8}},
                                                       {"context state", false, {1, 32, 8}}};
    EXPECT_EQ("", plat::DescribeGLReadings(whole));

    const std::vector<plat::GLSurfaceReading> doubtful = {{"window visual", true, {-1, 24, 8}},
                                                          {"context config", true, {1, 24, 8}},
                                                          {"context state", false, {0, 24, 8}},
                                                          {"SDL", false, {0, 24, -1}}};
    EXPECT_EQ("double buffer: window visual no answer, context config 1, context state 0, SDL 0\n"
              "stencil bits: window visual 8, context config 8, context state 8, SDL no answer\n",
              plat::DescribeGLReadings(doubtful));
}
