// A small builder for original model geometry: vertices with a full tangent frame,
// triangles wound counter-clockwise seen from outside, and bounds computed on finish.
#pragma once

#include "graphics/MeshData.h"

#include <glm/glm.hpp>

#include <string>
#include <vector>

namespace modelgen
{
class ModelBuilder
{
public:
    // Adds a vertex. The tangent is made orthogonal to the normal; the bitangent is
    // normal x tangent. Returns its index.
    u16 Vertex(const glm::vec3& position, const glm::vec2& uv, const glm::vec3& normal, const glm::vec3& tangent);

    // Adds a triangle, swapping its winding when needed so its face normal points along
    // `outward`.
    void Triangle(u16 a, u16 b, u16 c, const glm::vec3& outward);
    // Two triangles a-b-c and a-c-d.
    void Quad(u16 a, u16 b, u16 c, u16 d, const glm::vec3& outward);

    // Replaces every vertex normal by the area-weighted average of its triangles' normals
    // and rebuilds the tangent frames (for displaced surfaces).
    void SmoothNormals();

    // The finished record: version 1, static, bounds from the positions, the oriented box
    // equal to the axis-aligned one.
    nox::MeshData Finish() const;

    std::size_t VertexCount() const { return mData.mAttribs.size(); }

private:
    nox::MeshData mData;
};

struct NamedModel
{
    std::string mName;
    nox::MeshData mData;
};
} // namespace modelgen
