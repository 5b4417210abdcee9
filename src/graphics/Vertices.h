// The vertex records the renderer streams besides meshes, with the byte layouts the
// programs' attribute bindings assume (see Shader).
#pragma once

#include "platform/Types.h"

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

namespace nox
{
// Full-screen quad and warm-up triangle: 36 bytes.
struct ScreenVertex
{
    float position[3];
    u32 color; // packed bytes
    float texCoord[2];
    float normal[3];
};

// Text glyph corners: 20 bytes.
struct TextVertex
{
    float position[3];
    float texCoord[2];
};

// Debug lines: 28 bytes.
struct LineVertex
{
    glm::vec3 position;
    glm::vec4 color; // 0 to 1
};

static_assert(sizeof(ScreenVertex) == 36, "screen vertex layout");
static_assert(sizeof(TextVertex) == 20, "text vertex layout");
static_assert(sizeof(LineVertex) == 28, "line vertex layout");
} // namespace nox
