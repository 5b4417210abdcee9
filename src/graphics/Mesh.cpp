/*
 * Moves mesh data from a model file, a built-in shape or a caller's arrays into OpenGL buffers,
 * and feeds those buffers to shader attributes. Load uploads the geometry first and then, for a
 * skinned model, rebuilds the bone tree, the clips and the two skin streams. The bookkeeping
 * (flags, byte count, bones, clips) is updated even when OpenGL cannot be called; only the buffer
 * work is skipped, and a buffer name of 0 then makes the drawing methods return early. Drawing
 * needs Bind, Draw and Unbind in that order, with the same locations given to Bind and Unbind.
 */
#include "graphics/Mesh.h"

#include "core/Assert.h"
#include "core/HashString.h"
#include "core/Logger.h"
#include "core/System.h"
#include "graphics/Bone.h"
#include "graphics/BuiltinMeshes.h"
#include "graphics/GraphicsManager.h"
#include "graphics/ModelFile.h"

#include <GL/glew.h>

#include <cstddef>
#include <vector>

namespace nox
{
namespace
{
struct AttributeLayout
{
    const char* mName;
    GLint mComponents;
    std::size_t mOffset;
};

// Rows are indexed by attribute slot, so their order must match NOX_MESH_ATTRIBUTES. The last two
// have offset 0 because weights and bone indices live in buffers of their own, not inside
// MeshVertex.
const AttributeLayout kAttributes[NOX_MESH_ATTR_NUM] = {
    {"aVertex", 3, offsetof(MeshVertex, mPosition)},
    {"aTexCoord", 2, offsetof(MeshVertex, mTexCoord)},
    {"aNormal", 3, offsetof(MeshVertex, mNormal)},
    {"aBiTangent", 3, offsetof(MeshVertex, mBiTangent)},
    {"aTangent", 3, offsetof(MeshVertex, mTangent)},
    {"aVertexCol", 4, offsetof(MeshVertex, mColor)},
    {"weight", 4, 0},
    {"bone", 4, 0},
};

// Bytes of one record of the weight or bone-index buffer.
constexpr GLsizei kSkinStride = 4 * sizeof(float);

// OpenGL may be called only while the renderer has a context with its entry points; the
// unit tests' scripted platform has none.
bool CanCallGL()
{
    if (!System::Exists())
        return false;
    const GraphicsManager* graphics = System::Instance()->mGraphicsManager;
    return graphics && graphics->HasGL();
}

// Creates the buffer when `name` is 0, then replaces its whole contents.
void FillBuffer(GLenum target, u32& name, const void* data, std::size_t bytes, GLenum usage)
{
    if (name == 0)
    {
        GLuint created = 0;
        glGenBuffers(1, &created);
        name = created;
    }
    // The name survives a refill and only the storage behind it is replaced, so a mesh rebuilt at
    // run time creates no further buffers.
    glBindBuffer(target, name);
    glBufferData(target, static_cast<GLsizeiptr>(bytes), data, usage);
    glBindBuffer(target, 0);
}

void DeleteBuffer(u32& name, bool canCallGL)
{
    if (name != 0 && canCallGL)
    {
        const GLuint buffer = name;
        glDeleteBuffers(1, &buffer);
    }
    // The name is cleared even when nothing could be deleted, so a name from a lost context is not
    // bound or deleted later.
    name = 0;
}

void PointAttribute(int location, GLint components, GLsizei stride, std::size_t offset)
{
    // A location of -1 means the program lacks the attribute; cast to unsigned it would become a
    // huge, invalid index.
    if (location < 0)
        return;
    glEnableVertexAttribArray(static_cast<GLuint>(location));
    // The last argument is a byte offset into the buffer bound to GL_ARRAY_BUFFER at this moment,
    // not a memory address. The caller must therefore bind the right buffer first.
    glVertexAttribPointer(static_cast<GLuint>(location), components, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offset));
}
} // namespace

const char* GetMeshAttributeName(int slot)
{
    if (slot < 0 || slot >= NOX_MESH_ATTR_NUM)
        return "";
    return kAttributes[slot].mName;
}

Mesh::Mesh()
    : mRootBone(nullptr), mVertexBuffer(0), mIndexBuffer(0), mWeightBuffer(0), mBoneIndexBuffer(0), mIndexByteCount(0),
      mVersion(1), mBoneCount(0), mSkinned(false), mBufferFlags(0), mObjectUsers(0)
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
    // The version is compared before bounds, buffers or skeleton are touched, so a mismatch
    // changes nothing but the resource name.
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

    // A reload replaces what an earlier load built.
    delete mRootBone;
    // The pointer must be null before BuildSkeleton runs, which takes a non-null root as the sign
    // that a tree is already complete.
    mRootBone = nullptr;
    mBoneCount = 0;
    mClips.clear();
    // Only the value 1 counts as skinned. A static model ends here with no bones or clips, even if
    // the mesh was skinned before.
    mSkinned = data.mSkinned == 1;
    if (mSkinned)
    {
        // The reader has checked the tree, the tracks' bones and the skin against each other.
        BuildSkeleton(model.mSkin.mBones);
        BuildClips(model.mSkin.mClips);
        UploadSkin(model.mSkin.mSkin);
    }
    return true;
}

// Rebuilds the tree from a flat list using a stack of bones whose children are still being filled.
// Child counts 2, 1, 0, 0 for A, B, C, D give: B becomes A's first child and C becomes B's; before
// D, the full C and B are popped, so D becomes A's second child. It relies on mChildren having its
// full size once a bone is constructed.
void Mesh::BuildSkeleton(const std::vector<ModelBone>& bones)
{
    // Pre-order: each bone is the next child of the deepest bone still missing children.
    struct Open
    {
        Bone* mBone;
        u32 mNextChild;
    };
    std::vector<Open> open;
    for (const ModelBone& record : bones)
    {
        while (!open.empty() && open.back().mNextChild == open.back().mBone->mChildren.size())
            open.pop_back();
        Bone* parent = open.empty() ? nullptr : open.back().mBone;
        // An empty stack with a root present means the tree is complete; a further record would be
        // a second root, so reading stops.
        if (!parent && mRootBone)
            break;
        Bone* bone = new Bone(parent, record.mChildCount, record.mId, record.mHasBind != 0, record.mBind);
        // The parent's counter advances before the new bone is pushed, because after that
        // open.back() is the new bone.
        if (parent)
            parent->mChildren[open.back().mNextChild++] = bone;
        else
            mRootBone = bone;
        ++mBoneCount;
        open.push_back({bone, 0});
    }
}

void Mesh::BuildClips(const std::vector<ModelClip>& clips)
{
    bool negativeReported = false;
    for (const ModelClip& record : clips)
    {
        // Clips are keyed by the hash of their name, so a later clip with the same hash replaces
        // the earlier one. The reset on the next line keeps the old clip's tracks from mixing with
        // the new ones.
        AnimationClip& clip = mClips[HashString(record.mName)];
        clip = AnimationClip();
        clip.mName = record.mName;
        clip.mLength = record.mLength;
        for (const ModelTrack& trackRecord : record.mTracks)
        {
            AnimationTrack& track = clip.mTracks[trackRecord.mBoneId];
            // If a bone has two tracks in one clip, the later one wins outright and their keys are
            // not merged.
            track = AnimationTrack();
            // Keys before the clip's start are kept (they still shape the blend towards the
            // first key), but the file is faulty: one assertion per file, not one per key.
            auto check = [&negativeReported](float currKeyFrameDuration)
            {
                if (negativeReported)
                    return;
                // The negated comparison also catches NaN, which a plain "less than zero" test
                // would let through. With times -0.5 and -0.2, the first sets the flag and
                // asserts, and the second returns early.
                negativeReported = !(currKeyFrameDuration >= .0f);
                NOX_ASSERT(currKeyFrameDuration >= .0f);
            };
            for (const ModelVec3Key& key : trackRecord.mTranslationKeys)
            {
                check(key.mTime);
                // Keys are stored by time, so of two keys at the same time the later value
                // remains.
                track.mTranslationKeys[key.mTime] = key.mValue;
            }
            for (const ModelQuatKey& key : trackRecord.mRotationKeys)
            {
                check(key.mTime);
                track.mRotationKeys[key.mTime] = key.mValue;
            }
            for (const ModelVec3Key& key : trackRecord.mScaleKeys)
            {
                check(key.mTime);
                track.mScaleKeys[key.mTime] = key.mValue;
            }
        }
    }
}

void Mesh::UploadSkin(const std::vector<ModelSkinWeight>& skin)
{
    // The flags are set before the OpenGL check so that they describe the mesh's data even when no
    // buffer is made.
    mBufferFlags |= NOX_MESH_WEIGHT_BUFFER | NOX_MESH_BONE_INDEX_BUFFER;
    if (!CanCallGL())
        return;
    std::vector<float> weights;
    std::vector<float> bones;
    weights.reserve(skin.size() * 4);
    bones.reserve(skin.size() * 4);
    for (const ModelSkinWeight& record : skin)
    {
        // Each record is split into two tightly packed streams. Vertex i's four values start at
        // byte 16 x i in both buffers, so the records must be in vertex order.
        weights.insert(weights.end(), record.mWeights, record.mWeights + 4);
        bones.insert(bones.end(), record.mBones, record.mBones + 4);
    }
    FillBuffer(GL_ARRAY_BUFFER, mWeightBuffer, weights.data(), weights.size() * sizeof(float), GL_STATIC_DRAW);
    FillBuffer(GL_ARRAY_BUFFER, mBoneIndexBuffer, bones.data(), bones.size() * sizeof(float), GL_STATIC_DRAW);
}

void Mesh::UploadBuffers(const MeshVertex* vertices, const u16* indices, u32 vertexCount, u32 triangleCount,
                         bool isStatic)
{
    mBufferFlags |= NOX_MESH_VERTEX_BUFFER | NOX_MESH_INDEX_BUFFER;
    // Three 16-bit indices take 6 bytes per triangle: 12 triangles give 72 bytes, from which
    // GetIndexCount derives 36.
    mIndexByteCount = triangleCount * 6;
    if (!CanCallGL())
        return;
    const GLenum usage = isStatic ? GL_STATIC_DRAW : GL_STREAM_DRAW;
    FillBuffer(GL_ARRAY_BUFFER, mVertexBuffer, vertices, static_cast<std::size_t>(vertexCount) * sizeof(MeshVertex),
               usage);
    FillBuffer(GL_ELEMENT_ARRAY_BUFFER, mIndexBuffer, indices, static_cast<std::size_t>(triangleCount) * 6, usage);
}

void Mesh::SetBounds(float radius, const glm::vec3& halfExtents)
{
    mSphere.mCenter = glm::vec3(0.0f);
    mSphere.mRadius = radius;
    mSphere.mSquaredRadius = radius * radius;
    mAABB.mCenter = glm::vec3(0.0f);
    mAABB.mHalfExtents = halfExtents;
    mOBB.mCenter = glm::vec3(0.0f);
    // The oriented box stores its axes already multiplied by the half extents: (2, 1, 3) gives the
    // columns (2, 0, 0), (0, 1, 0) and (0, 0, 3).
    mOBB.mAxes = glm::mat3(glm::vec3(halfExtents.x, 0.0f, 0.0f), glm::vec3(0.0f, halfExtents.y, 0.0f),
                           glm::vec3(0.0f, 0.0f, halfExtents.z));
}

void Mesh::CreatePrimitive(int shape)
{
    std::vector<MeshVertex> vertices;
    std::vector<u16> indices;
    if (!BuildBuiltinShape(shape, vertices, indices))
        return;
    // Only geometry is replaced; the bounds stay as they were and need setting separately.
    UploadBuffers(vertices.data(), indices.data(), static_cast<u32>(vertices.size()),
                  static_cast<u32>(indices.size() / 3), true);
}

// Returns the mesh to an empty state in which it can be loaded or filled again; a second call
// finds nothing left to delete. The name, bounds and object-user count are kept.
void Mesh::Release()
{
    // Buffers made while the renderer lived went with its context if it is gone now.
    const bool canCallGL = CanCallGL();
    DeleteBuffer(mVertexBuffer, canCallGL);
    DeleteBuffer(mIndexBuffer, canCallGL);
    DeleteBuffer(mWeightBuffer, canCallGL);
    DeleteBuffer(mBoneIndexBuffer, canCallGL);
    mBufferFlags = 0;
    mIndexByteCount = 0;
    mClips.clear();
    delete mRootBone;
    mRootBone = nullptr;
    mBoneCount = 0;
    mSkinned = false;
}

void Mesh::Bind(const int (&locations)[NOX_MESH_ATTR_NUM]) const
{
    if (mVertexBuffer == 0 || mIndexBuffer == 0)
        return;
    glBindBuffer(GL_ARRAY_BUFFER, mVertexBuffer);
    // Each attribute remembers the buffer bound when it was pointed, so all six vertex attributes
    // are set before the weight buffer takes over the binding.
    for (int slot = NOX_MESH_ATTR_VERTEX; slot <= NOX_MESH_ATTR_VERTEXCOL; ++slot)
        PointAttribute(locations[slot], kAttributes[slot].mComponents, sizeof(MeshVertex), kAttributes[slot].mOffset);
    if (mSkinned && mWeightBuffer != 0 && mBoneIndexBuffer != 0)
    {
        glBindBuffer(GL_ARRAY_BUFFER, mWeightBuffer);
        PointAttribute(locations[NOX_MESH_ATTR_WEIGHT], 4, kSkinStride, 0);
        glBindBuffer(GL_ARRAY_BUFFER, mBoneIndexBuffer);
        PointAttribute(locations[NOX_MESH_ATTR_BONE], 4, kSkinStride, 0);
    }
    // Clearing this binding does not disturb the attributes already pointed. The index buffer is
    // bound last and stays bound, because Draw reads from it.
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, mIndexBuffer);
}

void Mesh::Draw() const
{
    if (mIndexBuffer == 0 || mIndexByteCount == 0)
        return;
    // With an index buffer bound, the null pointer means offset 0 within it, so drawing starts at
    // the first index.
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(GetIndexCount()), GL_UNSIGNED_SHORT, nullptr);
}

void Mesh::Unbind(const int (&locations)[NOX_MESH_ATTR_NUM]) const
{
    // This is the same test as in Bind, so a mesh that bound nothing also leaves the attribute
    // state alone here.
    if (mVertexBuffer == 0 || mIndexBuffer == 0)
        return;
    // A skinned mesh extends the range through the weight and bone slots. Leaving those arrays
    // enabled would let a later draw read this mesh's skin buffers.
    const int last = mSkinned && mWeightBuffer != 0 ? NOX_MESH_ATTR_BONE : NOX_MESH_ATTR_VERTEXCOL;
    for (int slot = NOX_MESH_ATTR_VERTEX; slot <= last; ++slot)
        if (locations[slot] >= 0)
            glDisableVertexAttribArray(static_cast<GLuint>(locations[slot]));
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
}
} // namespace nox
