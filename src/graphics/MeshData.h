// Vertex layout and the in-memory form of a model's static part.
//
// MeshVertex is the one vertex layout of every mesh: 72 bytes that go to the GPU as they
// are, in the order the model file stores them. MeshData is what the model reader fills
// and the model writer writes: vertices, 16-bit triangles and the three local bounds.
#pragma once

#include "graphics/BoundPrimitives.h"

#include "platform/Types.h"

#include <glm/glm.hpp>

#include <cstddef>
#include <vector>

namespace nox
{
// Byte offsets (stride 72) and shader attributes: position 0 "aVertex", texture coordinate
// 12 "aTexCoord", normal 20 "aNormal", bitangent 32 "aBiTangent", tangent 44 "aTangent",
// colour 56 "aVertexCol". Everything starts at 0 except the colour, which starts white.
struct MeshVertex
{
    glm::vec3 mPosition = glm::vec3(0.0f);
    glm::vec2 mTexCoord = glm::vec2(0.0f);
    glm::vec3 mNormal = glm::vec3(0.0f);
    glm::vec3 mBiTangent = glm::vec3(0.0f);
    glm::vec3 mTangent = glm::vec3(0.0f);
    glm::vec4 mColor = glm::vec4(1.0f);
};
static_assert(sizeof(MeshVertex) == 72, "the GPU and the model file expect 72-byte vertices");
static_assert(offsetof(MeshVertex, mTexCoord) == 12 && offsetof(MeshVertex, mNormal) == 20 &&
                  offsetof(MeshVertex, mBiTangent) == 32 && offsetof(MeshVertex, mTangent) == 44 &&
                  offsetof(MeshVertex, mColor) == 56,
              "vertex attribute offsets");

// 16-bit indices address at most this many vertices.
constexpr u32 kMaxMeshVertices = 65536;

struct MeshData
{
    std::vector<MeshVertex> mAttribs;
    // Three indices per triangle.
    std::vector<u16> mIndices;
    u32 mVersion = 1;
    // 1 when the skinned part follows the static part in the file.
    u32 mSkinned = 0;
    PrimitiveAABB mAABB;
    PrimitiveBoundingSphere mSphere;
    PrimitiveOBB mOBB;

    u32 VertexCount() const { return static_cast<u32>(mAttribs.size()); }
    u32 TriangleCount() const { return static_cast<u32>(mIndices.size() / 3); }
};

// Fills the box and the sphere of `data` from its vertex positions; the oriented box is
// left as the caller set it. The sphere is a quick estimate grown to cover every vertex,
// not the tightest one. A record without vertices keeps its bounds (logged at level 1).
void ComputeMeshBounds(MeshData& data);
} // namespace nox
