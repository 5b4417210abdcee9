/*
 * Collects vertices, triangles and per-vertex bone weights, and turns them into a mesh record. All
 * geometry passes through Vertex and Triangle, which keep the tangent frames orthonormal and the
 * winding outward; the later passes, ScaleToEnclose and SmoothNormals, rework the stored mesh in
 * place. Finish copies the result, so call it last; the weights are fetched separately through
 * Skin.
 */
#include "ModelBuilder.h"

#include <glm/common.hpp>
#include <glm/geometric.hpp>

#include <cmath>
#include <utility>

namespace modelgen
{
namespace
{
// The normal must not be zero. Subtracting the hint's part along the normal leaves the tangent. A
// hint parallel to the normal leaves nothing, so another axis is crossed in: normal and hint both
// (0, 1, 0) give the tangent (0, 0, -1).
void SetFrame(nox::MeshVertex& v, const glm::vec3& normal, const glm::vec3& tangentHint)
{
    const glm::vec3 n = glm::normalize(normal);
    glm::vec3 t = tangentHint - n * glm::dot(n, tangentHint);
    if (glm::length(t) < 1e-6f)
        t = glm::abs(n.y) < 0.9f ? glm::cross(glm::vec3(0, 1, 0), n) : glm::cross(n, glm::vec3(1, 0, 0));
    t = glm::normalize(t);
    v.mNormal = n;
    v.mTangent = t;
    v.mBiTangent = glm::cross(n, t);
}
} // namespace

u16 ModelBuilder::Vertex(const glm::vec3& position, const glm::vec2& uv, const glm::vec3& normal,
                         const glm::vec3& tangent)
{
    nox::MeshVertex v;
    v.mPosition = position;
    v.mTexCoord = uv;
    SetFrame(v, normal, tangent);
    mData.mAttribs.push_back(v);
    // Pushed in step with the vertex, so that entry i of the skin belongs to vertex i.
    nox::ModelSkinWeight weight;
    weight.mWeights[0] = 1.0f;
    weight.mBones[0] = static_cast<float>(mBone);
    mSkin.push_back(weight);
    // The index is 16 bits wide, so one builder can hold at most 65536 vertices.
    return static_cast<u16>(mData.mAttribs.size() - 1);
}

void ModelBuilder::Triangle(u16 a, u16 b, u16 c, const glm::vec3& outward)
{
    const glm::vec3 pa = mData.mAttribs[a].mPosition;
    // For a = (0,0,0), b = (0,1,0), c = (1,0,0) this is (0,0,-1); with outward +z the dot product
    // is -1, so b and c swap.
    const glm::vec3 face = glm::cross(mData.mAttribs[b].mPosition - pa, mData.mAttribs[c].mPosition - pa);
    if (glm::dot(face, outward) < 0.0f)
        std::swap(b, c);
    mData.mIndices.push_back(a);
    mData.mIndices.push_back(b);
    mData.mIndices.push_back(c);
}

void ModelBuilder::Quad(u16 a, u16 b, u16 c, u16 d, const glm::vec3& outward)
{
    // The corners must follow the outline in order, since both triangles share the diagonal a-c.
    Triangle(a, b, c, outward);
    Triangle(a, c, d, outward);
}

void ModelBuilder::Box(const glm::vec3& lo, const glm::vec3& hi)
{
    // `lo` must be the smaller corner on each axis; a negative half size would put faces on the
    // wrong side of their normals.
    const glm::vec3 centre = (lo + hi) * 0.5f;
    const glm::vec3 half = (hi - lo) * 0.5f;
    for (int axis = 0; axis < 3; ++axis)
    {
        for (float sign : {1.0f, -1.0f})
        {
            glm::vec3 normal(0.0f);
            normal[axis] = sign;
            // Taking the axes in cyclic order makes u x v point along +axis. The negative faces
            // use the same corner order and rely on Triangle to flip them.
            const int u = (axis + 1) % 3;
            const int v = (axis + 2) % 3;
            glm::vec3 tangent(0.0f);
            tangent[u] = 1.0f;
            u16 corner[4];
            const float su[4] = {-1, 1, 1, -1};
            const float sv[4] = {-1, -1, 1, 1};
            for (int i = 0; i < 4; ++i)
            {
                glm::vec3 p = centre;
                p[axis] += sign * half[axis];
                p[u] += su[i] * half[u];
                p[v] += sv[i] * half[v];
                corner[i] = Vertex(p, glm::vec2(su[i] * 0.5f + 0.5f, sv[i] * 0.5f + 0.5f), normal, tangent);
            }
            Quad(corner[0], corner[1], corner[2], corner[3], normal);
        }
    }
}

void ModelBuilder::ScaleToEnclose(float radius)
{
    // Starting at `radius` means the mesh can only grow, never shrink.
    float nearest = radius;
    for (std::size_t i = 0; i + 2 < mData.mIndices.size(); i += 3)
    {
        const glm::vec3 a = mData.mAttribs[mData.mIndices[i]].mPosition;
        const glm::vec3 b = mData.mAttribs[mData.mIndices[i + 1]].mPosition;
        const glm::vec3 c = mData.mAttribs[mData.mIndices[i + 2]].mPosition;
        const glm::vec3 face = glm::cross(b - a, c - a);
        const float area = glm::length(face);
        // Distance of the triangle's plane from the origin. Triangles without area have no plane
        // and are skipped.
        if (area > 0.0f)
            nearest = glm::min(nearest, std::fabs(glm::dot(face / area, a)));
    }
    // A plane through the origin cannot be moved outward by scaling, so the mesh is left
    // unchanged. Otherwise a nearest plane at 0.8 with radius 1 gives a factor of 1.25.
    if (!(nearest > 0.0f) || nearest >= radius)
        return;
    // A hair more than the exact factor, so rounding never leaves a face inside.
    const float scale = radius / nearest * (1.0f + 1e-5f);
    for (nox::MeshVertex& v : mData.mAttribs)
        v.mPosition *= scale;
}

void ModelBuilder::SmoothNormals()
{
    std::vector<glm::vec3> sums(mData.mAttribs.size(), glm::vec3(0.0f));
    for (std::size_t i = 0; i + 2 < mData.mIndices.size(); i += 3)
    {
        const u16 a = mData.mIndices[i], b = mData.mIndices[i + 1], c = mData.mIndices[i + 2];
        const glm::vec3 pa = mData.mAttribs[a].mPosition;
        // The cross product's length is twice the triangle's area, so the plain sum is already
        // weighted by area. Only triangles sharing an index are averaged; separate vertices at one
        // position keep separate normals.
        const glm::vec3 face = glm::cross(mData.mAttribs[b].mPosition - pa, mData.mAttribs[c].mPosition - pa);
        sums[a] += face;
        sums[b] += face;
        sums[c] += face;
    }
    for (std::size_t i = 0; i < sums.size(); ++i)
        if (glm::length(sums[i]) > 0.0f)
            SetFrame(mData.mAttribs[i], sums[i], mData.mAttribs[i].mTangent);
}

nox::MeshData ModelBuilder::Finish() const
{
    nox::MeshData data = mData;
    data.mVersion = 1;
    data.mSkinned = 0;
    nox::ComputeMeshBounds(data);
    // Needs the bounds computed just above. The box axes carry the half extents as their lengths;
    // they are not unit vectors.
    data.mOBB.mCenter = data.mAABB.mCenter;
    data.mOBB.mAxes = glm::mat3(glm::vec3(data.mAABB.mHalfExtents.x, 0, 0), glm::vec3(0, data.mAABB.mHalfExtents.y, 0),
                                glm::vec3(0, 0, data.mAABB.mHalfExtents.z));
    return data;
}
} // namespace modelgen
