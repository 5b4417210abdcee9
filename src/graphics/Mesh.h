// A drawable mesh: GPU buffers of 72-byte vertices and 16-bit triangles, and the local
// bounds that graphics components derive their world bounds from. A skinned mesh adds two
// per-vertex buffers (four bone weights, four bone indices), its bone tree and its clips.
//
// Meshes are resources of the MeshManager, named by their file in the meshes folder. Tiles,
// cloth and generated tubes fill ordinary meshes with UploadBuffers; a later upload reuses
// the same buffer names and replaces their contents.
//
// OpenGL: only this class's .cpp touches the buffers, and it does so only while the
// renderer (System's GraphicsManager) reports that OpenGL can be called. Without it (the
// scripted platform of the unit tests, a failed context) every upload still records what
// the mesh holds (buffer flags, index byte count, skeleton, clips, bounds) but no buffer is
// made and the buffer names stay 0; binding and drawing then do nothing.
//
// Drawing, for the renderer's passes:
//
//     int locations[NOX_MESH_ATTR_NUM];   // glGetAttribLocation of GetMeshAttributeName(i), -1 when absent
//     mesh->Bind(locations);              // buffers bound, located attributes enabled and pointed
//     mesh->Draw();                       // GetIndexCount() unsigned shorts as triangles
//     mesh->Unbind(locations);            // attributes disabled, buffers unbound
#pragma once

#include "core/Resource.h"
#include "graphics/AnimationClip.h"
#include "graphics/BoundPrimitives.h"
#include "graphics/MeshData.h"

#include "platform/Types.h"

#include <string>

namespace nox
{
class Bone;
struct ModelBone;
struct ModelClip;
struct ModelSkinWeight;

// The vertex attributes a mesh feeds, in MeshVertex order, then the two skin streams.
enum NOX_MESH_ATTRIBUTES
{
    NOX_MESH_ATTR_VERTEX = 0,    // "aVertex", 3 floats at byte 0 of the vertex buffer
    NOX_MESH_ATTR_TEXCOORD = 1,  // "aTexCoord", 2 floats at 12
    NOX_MESH_ATTR_NORMAL = 2,    // "aNormal", 3 floats at 20
    NOX_MESH_ATTR_BITANGENT = 3, // "aBiTangent", 3 floats at 32
    NOX_MESH_ATTR_TANGENT = 4,   // "aTangent", 3 floats at 44
    NOX_MESH_ATTR_VERTEXCOL = 5, // "aVertexCol", 4 floats at 56 (stride 72 for all six)
    NOX_MESH_ATTR_WEIGHT = 6,    // "weight", 4 floats of the weight buffer (stride 16)
    NOX_MESH_ATTR_BONE = 7,      // "bone", 4 palette indices as floats (stride 16)
    NOX_MESH_ATTR_NUM = 8
};

// The shader attribute name of a NOX_MESH_ATTRIBUTES slot; "" for any other number.
const char* GetMeshAttributeName(int slot);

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

    // No buffers, version 1, not skinned, empty bounds (see BoundPrimitives.h).
    Mesh();
    // Releases everything.
    ~Mesh() override;
    Mesh(const Mesh&) = delete;
    Mesh& operator=(const Mesh&) = delete;

    // Loads "assets\meshes\" + name, replacing any skeleton and clips the mesh had. False
    // when the file is missing (silently), broken (logged at level 2 by the reader) or of
    // another version ("Model version mismatch!"); the mesh is then left without geometry
    // for the manager's fallback.
    bool Load(const std::string& name);

    // Replaces the contents of the vertex and index buffers, creating them on first use.
    // Static data goes up once (GL_STATIC_DRAW); data rebuilt at run time passes isStatic
    // false (GL_STREAM_DRAW). `indices` holds 3 per triangle.
    void UploadBuffers(const MeshVertex* vertices, const u16* indices, u32 vertexCount, u32 triangleCount,
                       bool isStatic);

    // Builds and uploads a NOX_BUILTIN_SHAPE; any other number leaves the mesh as it is.
    void CreatePrimitive(int shape);

    // Deletes every buffer, the clips and the bone tree; the mesh then draws nothing.
    void Release();

    // Binds the buffers and points every attribute whose location is not negative at its
    // data (the skin streams only for a skinned mesh), enabling its array. Draw follows.
    void Bind(const int (&locations)[NOX_MESH_ATTR_NUM]) const;
    // Draws GetIndexCount() indices as triangles from the bound buffers.
    void Draw() const;
    // Disables the attribute arrays Bind enabled and unbinds the buffers.
    void Unbind(const int (&locations)[NOX_MESH_ATTR_NUM]) const;

    const std::string& GetName() const { return mResourceName; }
    // OpenGL buffer names; 0 while none was made.
    u32 GetVertexBuffer() const { return mVertexBuffer; }
    u32 GetIndexBuffer() const { return mIndexBuffer; }
    u32 GetWeightBuffer() const { return mWeightBuffer; }
    u32 GetBoneIndexBuffer() const { return mBoneIndexBuffer; }
    // Triangle count x 6; Draw draws half as many unsigned shorts.
    u32 GetIndexByteCount() const { return mIndexByteCount; }
    u32 GetIndexCount() const { return mIndexByteCount / 2; }
    // Which buffers the mesh holds data for (BufferFlags).
    u32 GetBufferFlags() const { return mBufferFlags; }
    bool IsSkinned() const { return mSkinned; }
    // The mesh's clip table; empty for a static mesh. Lives as long as the mesh.
    const AnimationClipTable& GetClips() const { return mClips; }
    // Bones of the tree under mRootBone; 0 for a static mesh.
    u32 GetBoneCount() const { return mBoneCount; }
    const PrimitiveAABB& GetAABB() const { return mAABB; }
    const PrimitiveBoundingSphere& GetSphere() const { return mSphere; }
    const PrimitiveOBB& GetOBB() const { return mOBB; }
    // Bounds for geometry rebuilt at run time (cloth), centred on the local origin: a sphere
    // of `radius` and a box (and oriented box) of `halfExtents`. The graphics components
    // bound to the mesh follow at their next transform.
    void SetBounds(float radius, const glm::vec3& halfExtents);

    // Graphics components that asked for this mesh as their own per-object mesh (a
    // tessellated archetype's instances); the last one to let go unloads it.
    void AddObjectUser() { ++mObjectUsers; }
    // One user fewer; returns how many remain.
    u32 RemoveObjectUser() { return mObjectUsers > 0 ? --mObjectUsers : 0; }
    u32 ObjectUsers() const { return mObjectUsers; }

    // Root of the bone tree, owned; null for a static mesh.
    Bone* mRootBone;

private:
    void BuildSkeleton(const std::vector<ModelBone>& bones);
    void BuildClips(const std::vector<ModelClip>& clips);
    void UploadSkin(const std::vector<ModelSkinWeight>& skin);

    u32 mVertexBuffer;
    u32 mIndexBuffer;
    u32 mWeightBuffer;
    u32 mBoneIndexBuffer;
    u32 mIndexByteCount;
    u32 mVersion;
    u32 mBoneCount;
    AnimationClipTable mClips;
    bool mSkinned;
    u32 mBufferFlags;
    u32 mObjectUsers;
    PrimitiveAABB mAABB;
    PrimitiveBoundingSphere mSphere;
    PrimitiveOBB mOBB;
};
} // namespace nox
