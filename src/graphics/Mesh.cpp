#include "graphics/Mesh.h"

#include "core/Logger.h"
#include "graphics/BuiltinMeshes.h"
#include "graphics/ModelFile.h"

#include <vector>

namespace nox
{
Mesh::Mesh()
    : mVertexBuffer(0), mIndexBuffer(0), mWeightBuffer(0), mBoneIndexBuffer(0), mIndexByteCount(0), mVersion(1),
      mSkinned(false), mBufferFlags(0)
{
}

Mesh::~Mesh()
{
    Release();
}

bool Mesh::Load(const std::string& name)
{
    mResourceName = name;
    ModelData model;
    if (LoadModelFile(name, model) != NOX_MODEL_OK)
        return false;
    const MeshData& data = model.mMesh;
    if (data.mVersion != mVersion)
    {
        NOX_LOG(2) << "Model version mismatch!" << std::endl;
        return false;
    }
    mAABB.mCenter = data.mAABB.mCenter;
    mAABB.mHalfExtents = data.mAABB.mHalfExtents;
    mSphere.mCenter = data.mSphere.mCenter;
    mSphere.mRadius = data.mSphere.mRadius;
    mSphere.mSquaredRadius = data.mSphere.mSquaredRadius;
    mOBB.mAxes = data.mOBB.mAxes;
    mOBB.mCenter = data.mOBB.mCenter;
    UploadBuffers(data.mAttribs.data(), data.mIndices.data(), data.VertexCount(), data.TriangleCount(), true);
    if (data.mSkinned == 1)
    {
        mSkinned = true;
        // Stand-in for the weight and bone-index buffers.
        mBufferFlags |= NOX_MESH_WEIGHT_BUFFER | NOX_MESH_BONE_INDEX_BUFFER;
    }
    return true;
}

void Mesh::UploadBuffers(const MeshVertex* vertices, const u16* indices, u32 vertexCount, u32 triangleCount,
                         bool isStatic)
{
    // Stand-in until the renderer exists: no OpenGL calls, only the bookkeeping the
    // renderer's draw reads.
    (void)vertices;
    (void)indices;
    (void)vertexCount;
    (void)isStatic;
    mBufferFlags |= NOX_MESH_VERTEX_BUFFER | NOX_MESH_INDEX_BUFFER;
    mIndexByteCount = triangleCount * 6;
}

void Mesh::CreatePrimitive(int shape)
{
    std::vector<MeshVertex> vertices;
    std::vector<u16> indices;
    if (!BuildBuiltinShape(shape, vertices, indices))
        return;
    UploadBuffers(vertices.data(), indices.data(), static_cast<u32>(vertices.size()),
                  static_cast<u32>(indices.size() / 3), true);
}

void Mesh::Release()
{
    mVertexBuffer = mIndexBuffer = mWeightBuffer = mBoneIndexBuffer = 0;
    mBufferFlags = 0;
    mSkinned = false;
}
} // namespace nox
