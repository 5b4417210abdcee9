// A small builder for original model geometry: vertices with a full tangent frame,
// triangles wound counter-clockwise seen from outside, and bounds computed on finish. For a
// skinned model every vertex is bound wholly to the bone chosen when it was added.
#pragma once

#include "graphics/MeshData.h"
#include "graphics/ModelFile.h"

#include <glm/glm.hpp>

#include <string>
#include <utility>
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
    // An axis-aligned box between two corners, with its own four vertices per face.
    void Box(const glm::vec3& lo, const glm::vec3& hi);

    // Vertices added from now on follow bone `bone` alone (weight 1).
    void SetBone(u32 bone) { mBone = bone; }
    // One record per vertex, for the skinned part.
    const std::vector<nox::ModelSkinWeight>& Skin() const { return mSkin; }

    // Scales the positions about the origin so that every triangle's plane lies at least
    // `radius` from the origin: the surface then encloses the sphere of that radius.
    void ScaleToEnclose(float radius);

    // Replaces every vertex normal by the area-weighted average of its triangles' normals
    // and rebuilds the tangent frames (for displaced surfaces).
    void SmoothNormals();

    // The finished record: version 1, static, bounds from the positions, the oriented box
    // equal to the axis-aligned one.
    nox::MeshData Finish() const;

    std::size_t VertexCount() const { return mData.mAttribs.size(); }
    glm::vec3 Position(u16 index) const { return mData.mAttribs[index].mPosition; }

private:
    nox::MeshData mData;
    std::vector<nox::ModelSkinWeight> mSkin;
    u32 mBone = 0;
};

struct NamedModel
{
    NamedModel(std::string name, nox::MeshData data, nox::SkinnedModelData skin = nox::SkinnedModelData())
        : mName(std::move(name)), mData(std::move(data)), mSkin(std::move(skin))
    {
    }

    std::string mName;
    nox::MeshData mData;
    // Bones, clips and skin of a skinned model (mData.mSkinned 1); empty otherwise.
    nox::SkinnedModelData mSkin;
};
} // namespace modelgen
