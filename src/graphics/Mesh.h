// A drawable mesh: GPU buffers of 72-byte vertices and 16-bit triangles, and the local
// bounds that graphics components derive their world bounds from.
//
// Meshes are resources of the MeshManager, named by their file in the meshes folder.
//
// NOTE: the GPU side is not wired up yet. UploadBuffers is a stand-in that records which
// buffers would exist and the index byte count, and creates no OpenGL objects; buffer
// names stay 0. Skinned files are read and checked, but their skeleton and clips are not
// kept until the animation types exist.
#pragma once

#include "core/Resource.h"
#include "graphics/BoundPrimitives.h"
#include "graphics/MeshData.h"

#include "platform/Types.h"

#include <string>

namespace nox
{
class Mesh : public Resource
{
public:
    enum BufferFlags
    {
        NOX_MESH_VERTEX_BUFFER = 1 << 0,
        NOX_MESH_INDEX_BUFFER = 1 << 1,
        NOX_MESH_WEIGHT_BUFFER = 1 << 2,
        NOX_MESH_BONE_INDEX_BUFFER = 1 << 3,
    };

    Mesh();
    ~Mesh() override;
    Mesh(const Mesh&) = delete;
    Mesh& operator=(const Mesh&) = delete;

    // Loads "assets\meshes\" + name. False when the file is missing (silently), broken
    // (logged by the reader) or of another version ("Model version mismatch!").
    bool Load(const std::string& name);

    // Replaces the contents of the vertex and index buffers, creating them on first use.
    // Static data is uploaded once; data rebuilt at run time passes isStatic false.
    void UploadBuffers(const MeshVertex* vertices, const u16* indices, u32 vertexCount, u32 triangleCount,
                       bool isStatic);

    // Builds and uploads a NOX_BUILTIN_SHAPE; any other number leaves the mesh as it is.
    void CreatePrimitive(int shape);

    // Deletes every buffer and forgets the skeleton.
    void Release();

    const std::string& GetName() const { return mResourceName; }
    u32 GetIndexByteCount() const { return mIndexByteCount; }
    // OpenGL buffer names; 0 for a buffer the mesh does not have.
    u32 GetVertexBuffer() const { return mVertexBuffer; }
    u32 GetIndexBuffer() const { return mIndexBuffer; }
    u32 GetWeightBuffer() const { return mWeightBuffer; }
    u32 GetBoneIndexBuffer() const { return mBoneIndexBuffer; }
    u32 GetBufferFlags() const { return mBufferFlags; }
    bool IsSkinned() const { return mSkinned; }
    const PrimitiveAABB& GetAABB() const { return mAABB; }
    const PrimitiveBoundingSphere& GetSphere() const { return mSphere; }
    const PrimitiveOBB& GetOBB() const { return mOBB; }

private:
    u32 mVertexBuffer;
    u32 mIndexBuffer;
    u32 mWeightBuffer;
    u32 mBoneIndexBuffer;
    u32 mIndexByteCount;
    u32 mVersion;
    bool mSkinned;
    u32 mBufferFlags;
    PrimitiveAABB mAABB;
    PrimitiveBoundingSphere mSphere;
    PrimitiveOBB mOBB;
};
} // namespace nox
