// The procedural shapes: debug drawing and the stand-in for a model that failed to load.
//
// Shapes set vertex positions only (every other field keeps the MeshVertex default) and
// no bounds. All are centred on the origin with unit size.
#pragma once

#include "graphics/MeshData.h"

#include "platform/Types.h"

#include <vector>

namespace nox
{
enum NOX_BUILTIN_SHAPE
{
    NOX_SHAPE_CUBE = 0,    // 8 vertices, 12 triangles, side 1
    NOX_SHAPE_SPHERE = 1,  // 92 vertices, 180 triangles, radius 0.5
    NOX_SHAPE_PLANE = 2,   // 4 vertices, 2 triangles, in y = 0
    NOX_SHAPE_HEXAGON = 9, // hexagonal prism: 12 vertices, 20 triangles, height 1, corner radius 0.5
};

// Fills `vertices` and `indices` (3 per triangle) with shape `shape`. Any other number
// builds nothing and returns false.
bool BuildBuiltinShape(int shape, std::vector<MeshVertex>& vertices, std::vector<u16>& indices);
} // namespace nox
