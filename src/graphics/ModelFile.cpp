/*
 * Turns model files into ModelData and back through byte buffers, so parsing and checking stay
 * apart from opening files. Loading runs from LoadModelFile through ReadModelData to ReadMeshData
 * and, for a skinned model, on to ReadSkinnedPart, which needs the vertex count and stream
 * position the static part leaves. Saving checks the geometry, builds the whole file in memory and
 * hands it to WriteModelBytes last. Reader and writer must agree field by field, because the
 * format carries no tags to find the way again. A refusal travels up as false with a reason, and
 * the file functions log it.
 */
#include "graphics/ModelFile.h"

#include "core/Assert.h"
#include "core/AssetFile.h"
#include "core/BinaryIO.h"
#include "core/Logger.h"
#include "core/PathManager.h"

#include "platform/Files.h"

#include <cmath>
#include <sstream>

namespace nox
{
namespace
{
// Stored sizes of one record: 18 floats, three u16 indices, and four weights plus four bone
// numbers as floats. The readers divide the remaining bytes by these before they allocate, so they
// must change together with the read and write code.
constexpr std::size_t kVertexBytes = 72;
constexpr std::size_t kTriangleBytes = 6;
constexpr std::size_t kSkinBytes = 32;

// Returns false in every case, so a check can refuse and leave in one statement. A null `error`
// drops the reason.
bool Fail(std::string* error, const std::string& reason)
{
    if (error)
        *error = reason;
    return false;
}

bool ReadVertex(ByteReader& in, MeshVertex& v)
{
    // All 18 floats are collected before the vertex is touched, so a short read leaves it as it
    // was. The slots below follow the stored order; the colour, for example, takes 14 to 17.
    float f[18];
    for (float& value : f)
        if (!in.ReadF32(value))
            return false;
    v.mPosition = glm::vec3(f[0], f[1], f[2]);
    v.mTexCoord = glm::vec2(f[3], f[4]);
    v.mNormal = glm::vec3(f[5], f[6], f[7]);
    v.mBiTangent = glm::vec3(f[8], f[9], f[10]);
    v.mTangent = glm::vec3(f[11], f[12], f[13]);
    v.mColor = glm::vec4(f[14], f[15], f[16], f[17]);
    return true;
}

void WriteVertex(ByteWriter& out, const MeshVertex& v)
{
    WriteBinaryVec3(out, v.mPosition);
    out.WriteF32(v.mTexCoord.x);
    out.WriteF32(v.mTexCoord.y);
    WriteBinaryVec3(out, v.mNormal);
    WriteBinaryVec3(out, v.mBiTangent);
    WriteBinaryVec3(out, v.mTangent);
    for (int i = 0; i < 4; ++i)
        out.WriteF32(v.mColor[i]);
}

bool ReadMat3(ByteReader& in, glm::mat3& m)
{
    // glm indexes the column first, so this loop order takes the nine floats column by column, as
    // WriteStaticPart puts them out.
    glm::mat3 read;
    for (int c = 0; c < 3; ++c)
        for (int r = 0; r < 3; ++r)
            if (!in.ReadF32(read[c][r]))
                return false;
    m = read;
    return true;
}

bool ReadVec3Keys(ByteReader& in, std::vector<ModelVec3Key>& keys)
{
    u32 count = 0;
    if (!in.ReadU32(count))
        return false;
    // Keys are appended as they are read instead of sizing the list from `count`. A count larger
    // than the data can hold therefore ends at the first missing key, not in a huge allocation.
    for (u32 i = 0; i < count; ++i)
    {
        ModelVec3Key key;
        if (!in.ReadF32(key.mTime) || !ReadBinaryVec3(in, key.mValue))
            return false;
        keys.push_back(key);
    }
    return true;
}

bool ReadQuatKeys(ByteReader& in, std::vector<ModelQuatKey>& keys)
{
    u32 count = 0;
    if (!in.ReadU32(count))
        return false;
    for (u32 i = 0; i < count; ++i)
    {
        ModelQuatKey key;
        if (!in.ReadF32(key.mTime) || !ReadBinaryQuat(in, key.mValue))
            return false;
        keys.push_back(key);
    }
    return true;
}

// Key lists become maps ordered by time, and a time that is not a number has no place in
// any order: the map would merge it with whatever key it meets.
bool HasUnorderedKeyTime(const ModelTrack& track)
{
    for (const ModelVec3Key& key : track.mTranslationKeys)
        if (std::isnan(key.mTime))
            return true;
    for (const ModelQuatKey& key : track.mRotationKeys)
        if (std::isnan(key.mTime))
            return true;
    for (const ModelVec3Key& key : track.mScaleKeys)
        if (std::isnan(key.mTime))
            return true;
    return false;
}

std::string UnorderedKeyTimeReason(const ModelClip& clip, const ModelTrack& track)
{
    std::ostringstream reason;
    reason << "clip \"" << clip.mName << "\" has a key time of bone " << track.mBoneId << " that is not a number";
    return reason.str();
}

// Walks the pre-order child counts: true when they describe exactly one tree of `count`
// bones whose ids are their positions.
bool CheckSkeleton(const SkinnedModelData& skin, u32 vertexCount, std::string* error)
{
    const std::vector<ModelBone>& bones = skin.mBones;
    if (bones.empty())
        return Fail(error, "a skinned model needs a root bone");
    // Each entry is the number of children an open bone still waits for. Child counts 2, 0, 0 run
    // as follows: the root pushes 2, the first leaf lowers it to 1, the second to 0, and the stack
    // empties after three bones.
    std::vector<u32> pending;
    std::size_t i = 0;
    do
    {
        // Tested before bones[i] is used: a lone bone that claims one child gets here with i = 1
        // and is refused.
        if (i == bones.size())
            return Fail(error, "the bone tree names more children than it holds bones");
        if (bones[i].mId != i)
            return Fail(error, "bone ids must be their pre-order positions");
        // The new bone fills one place of its parent, which is the top entry. Finished entries
        // were popped at the end of the previous round, so the top is above 0 and cannot wrap.
        if (!pending.empty())
            --pending.back();
        pending.push_back(bones[i].mChildCount);
        if (pending.size() > kMaxBoneDepth)
            return Fail(error, "the bone tree is deeper than the skeleton limit");
        // A bone without open places closes, which may in turn close its parent, so the loop
        // climbs as far as zeros reach. An empty stack means the root is complete.
        while (!pending.empty() && pending.back() == 0)
            pending.pop_back();
        ++i;
    } while (!pending.empty());
    if (i != bones.size())
        return Fail(error, "bones follow the end of the bone tree");
    for (const ModelClip& clip : skin.mClips)
        for (const ModelTrack& track : clip.mTracks)
        {
            if (track.mBoneId >= bones.size())
                return Fail(error, "a track names a bone the skeleton does not have");
            if (HasUnorderedKeyTime(track))
                return Fail(error, UnorderedKeyTimeReason(clip, track));
        }
    if (skin.mSkin.size() != vertexCount)
        return Fail(error, "the skin must hold one record per vertex");
    // The range test is written as a negated "inside", because a NaN fails both comparisons and is
    // refused that way too.
    for (const ModelSkinWeight& w : skin.mSkin)
        for (float bone : w.mBones)
            if (!(bone >= 0.0f && bone < static_cast<float>(bones.size())))
                return Fail(error, "a skin record names a bone the skeleton does not have");
    return true;
}
} // namespace

bool ReadBinaryString(ByteReader& in, std::string& value)
{
    u32 length = 0;
    if (!in.ReadU32(length))
        return false;
    if (length == 0)
    {
        NOX_LOG(2) << "String length of zero detected while reading binary file" << std::endl;
        return true;
    }
    return in.ReadString(value, length);
}

bool ReadBinaryVec3(ByteReader& in, glm::vec3& value)
{
    glm::vec3 read;
    if (!in.ReadF32(read.x) || !in.ReadF32(read.y) || !in.ReadF32(read.z))
        return false;
    value = read;
    return true;
}

bool ReadBinaryQuat(ByteReader& in, glm::quat& value)
{
    // Filled by member name because glm's quaternion constructor takes w first, while the file
    // stores it last.
    glm::quat read;
    if (!in.ReadF32(read.x) || !in.ReadF32(read.y) || !in.ReadF32(read.z) || !in.ReadF32(read.w))
        return false;
    value = read;
    return true;
}

bool ReadBinaryMat4(ByteReader& in, glm::mat4& value)
{
    glm::mat4 read;
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r)
            if (!in.ReadF32(read[c][r]))
                return false;
    value = read;
    return true;
}

void WriteBinaryU32(ByteWriter& out, u32 value)
{
    out.WriteU32(value);
}

void WriteBinaryString(ByteWriter& out, const std::string& value)
{
    // The length counts bytes and no terminator is written, so ReadBinaryString takes back exactly
    // this many.
    out.WriteU32(static_cast<u32>(value.size()));
    out.WriteBytes(value.data(), value.size());
}

void WriteBinaryVec3(ByteWriter& out, const glm::vec3& value)
{
    out.WriteF32(value.x);
    out.WriteF32(value.y);
    out.WriteF32(value.z);
}

void WriteBinaryQuat(ByteWriter& out, const glm::quat& value)
{
    out.WriteF32(value.x);
    out.WriteF32(value.y);
    out.WriteF32(value.z);
    out.WriteF32(value.w);
}

void WriteBinaryMat4(ByteWriter& out, const glm::mat4& value)
{
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r)
            out.WriteF32(value[c][r]);
}

bool ReadMeshData(ByteReader& in, MeshData& data, std::string* error)
{
    u32 vertexCount = 0;
    if (!in.ReadU32(data.mVersion) || !in.ReadU32(data.mSkinned) || !in.ReadU32(vertexCount))
        return Fail(error, "the file ends inside the header");
    // Checked before anything is allocated. A count of 65536 still passes, since the highest index
    // is then 65535.
    if (vertexCount > kMaxMeshVertices)
    {
        std::ostringstream reason;
        reason << "vertex count " << vertexCount << " exceeds the " << kMaxMeshVertices
               << " that 16-bit indices address";
        return Fail(error, reason.str());
    }
    // Dividing the remaining bytes avoids a product that could overflow. With 150 bytes left, 150
    // / 72 gives 2, so a count of 3 is refused. Having passed, the vertex reads below cannot run
    // short, which is why their results are not looked at.
    if (in.Remaining() / kVertexBytes < vertexCount)
        return Fail(error, "the file ends inside the vertex list");
    data.mAttribs.assign(vertexCount, MeshVertex());
    for (MeshVertex& v : data.mAttribs)
        ReadVertex(in, v);

    u32 triangleCount = 0;
    if (!in.ReadU32(triangleCount))
        return Fail(error, "the file ends before the triangle count");
    // The same test for triangles: 20 bytes left hold three of them, so a count of 4 is refused.
    // It also covers the index reads below.
    if (in.Remaining() / kTriangleBytes < triangleCount)
        return Fail(error, "the file ends inside the triangle list");
    data.mIndices.assign(static_cast<std::size_t>(triangleCount) * 3, 0);
    for (u16& index : data.mIndices)
    {
        in.ReadU16(index);
        // With 3 vertices, index 2 passes and 3 does not. A model without vertices can have no
        // triangles, as even index 0 is out of range.
        if (index >= vertexCount)
        {
            std::ostringstream reason;
            reason << "index " << index << " is out of range for " << vertexCount << " vertices";
            return Fail(error, reason.str());
        }
    }

    float radius = 1.0f;
    if (!ReadBinaryVec3(in, data.mAABB.mCenter) || !ReadBinaryVec3(in, data.mAABB.mHalfExtents) ||
        !ReadBinaryVec3(in, data.mSphere.mCenter) || !in.ReadF32(radius) || !ReadBinaryVec3(in, data.mOBB.mCenter) ||
        !ReadMat3(in, data.mOBB.mAxes))
        return Fail(error, "the file ends inside the bounds");
    // The file stores the radius alone; its square is derived here and has to follow any change of
    // the radius.
    data.mSphere.mRadius = radius;
    data.mSphere.mSquaredRadius = radius * radius;
    return true;
}

bool ReadSkinnedPart(ByteReader& in, u32 vertexCount, SkinnedModelData& skin, std::string* error)
{
    // Starts from an empty record, so nothing of an earlier model mixes in. After a failure it may
    // hold the part read so far.
    skin = SkinnedModelData();

    // Bones in pre-order; `pending` holds how many children each open bone still expects,
    // so a deep tree costs no recursion.
    std::vector<u32> pending;
    // The body runs before the test, so a root bone is always expected, even in the smallest
    // skeleton.
    do
    {
        ModelBone bone;
        if (!in.ReadU32(bone.mChildCount) || !in.ReadU32(bone.mId) || !in.ReadU8(bone.mHasBind))
            return Fail(error, "the file ends inside the bone tree");
        // Any value but 0 means 16 more floats follow. Without them mBind keeps its identity
        // default, and the local matrix comes next.
        if (bone.mHasBind != 0 && !ReadBinaryMat4(in, bone.mBind))
            return Fail(error, "the file ends inside the bone tree");
        if (!ReadBinaryMat4(in, bone.mLocal))
            return Fail(error, "the file ends inside the bone tree");
        // Tracks and skin records refer to bones by id and are checked against the bone count
        // alone, which is enough only while ids equal list positions.
        if (bone.mId != skin.mBones.size())
        {
            std::ostringstream reason;
            reason << "bone " << skin.mBones.size() << " carries id " << bone.mId;
            return Fail(error, reason.str());
        }
        skin.mBones.push_back(bone);
        if (!pending.empty())
            --pending.back();
        // A parent stays on the stack at 0 until its last child closes. Child counts 1, 1, 0 give
        // the stacks [1], [0, 1] and [0, 0, 0], and then all three are popped. The stack size is
        // thus the depth of the current bone, with the root at 1.
        pending.push_back(bone.mChildCount);
        if (pending.size() > kMaxBoneDepth)
        {
            std::ostringstream reason;
            reason << "bone " << bone.mId << " lies deeper than " << kMaxBoneDepth << " levels";
            return Fail(error, reason.str());
        }
        while (!pending.empty() && pending.back() == 0)
            pending.pop_back();
    } while (!pending.empty());

    u32 clipCount = 0;
    if (!in.ReadU32(clipCount))
        return Fail(error, "the file ends before the clip count");
    for (u32 c = 0; c < clipCount; ++c)
    {
        ModelClip clip;
        u32 trackCount = 0;
        if (!ReadBinaryString(in, clip.mName) || !in.ReadF32(clip.mLength) || !in.ReadU32(trackCount))
            return Fail(error, "the file ends inside a clip");
        for (u32 t = 0; t < trackCount; ++t)
        {
            ModelTrack track;
            if (!in.ReadU32(track.mBoneId) || !ReadVec3Keys(in, track.mTranslationKeys) ||
                !ReadQuatKeys(in, track.mRotationKeys) || !ReadVec3Keys(in, track.mScaleKeys))
                return Fail(error, "the file ends inside a clip");
            // This can be checked at once because the bone tree comes before the clips in the
            // file.
            if (track.mBoneId >= skin.mBones.size())
            {
                std::ostringstream reason;
                reason << "clip \"" << clip.mName << "\" animates bone " << track.mBoneId << " of "
                       << skin.mBones.size();
                return Fail(error, reason.str());
            }
            if (HasUnorderedKeyTime(track))
                return Fail(error, UnorderedKeyTimeReason(clip, track));
            clip.mTracks.push_back(std::move(track));
        }
        skin.mClips.push_back(std::move(clip));
    }

    u32 skinCount = 0;
    if (!in.ReadU32(skinCount))
        return Fail(error, "the file ends before the skin");
    // Skin records carry no vertex number; they pair with vertices by position, so the counts have
    // to match.
    if (skinCount != vertexCount)
    {
        std::ostringstream reason;
        reason << "the skin holds " << skinCount << " records for " << vertexCount << " vertices";
        return Fail(error, reason.str());
    }
    // Makes sure that the weight and bone reads below find their data, so their results are
    // ignored.
    if (in.Remaining() / kSkinBytes < skinCount)
        return Fail(error, "the file ends inside the skin");
    skin.mSkin.resize(skinCount);
    const float boneCount = static_cast<float>(skin.mBones.size());
    for (ModelSkinWeight& w : skin.mSkin)
    {
        for (float& weight : w.mWeights)
            in.ReadF32(weight);
        for (float& bone : w.mBones)
        {
            in.ReadF32(bone);
            // With 3 bones, 0 and 2 pass while -1, 3 and NaN are refused; the negated form is what
            // catches NaN.
            if (!(bone >= 0.0f && bone < boneCount))
                return Fail(error, "a skin record names a bone the skeleton does not have");
        }
    }
    return true;
}

bool ReadModelData(ByteReader& in, ModelData& model, std::string* error)
{
    // Cleared first, so a static model read into a used record does not keep the previous
    // skeleton.
    model.mSkin = SkinnedModelData();
    if (!ReadMeshData(in, model.mMesh, error))
        return false;
    if (model.mMesh.mVersion == 1 && model.mMesh.mSkinned == 1)
        return ReadSkinnedPart(in, model.mMesh.VertexCount(), model.mSkin, error);
    return true;
}

namespace
{
// The skinned flag is a parameter because the callers differ: WriteMeshData may have to store 0
// where WriteModelData stores the record's own value.
void WriteStaticPart(ByteWriter& out, const MeshData& data, u32 skinned)
{
    // The triangle count is a division by 3, so leftover indices would be dropped: 7 indices give
    // a count of 2 and 6 written indices.
    NOX_ASSERT(data.mIndices.size() % 3 == 0);
    out.WriteU32(data.mVersion);
    out.WriteU32(skinned);
    out.WriteU32(data.VertexCount());
    for (const MeshVertex& v : data.mAttribs)
        WriteVertex(out, v);
    out.WriteU32(data.TriangleCount());
    for (u32 i = 0; i < data.TriangleCount() * 3; ++i)
        out.WriteU16(data.mIndices[i]);
    WriteBinaryVec3(out, data.mAABB.mCenter);
    WriteBinaryVec3(out, data.mAABB.mHalfExtents);
    WriteBinaryVec3(out, data.mSphere.mCenter);
    out.WriteF32(data.mSphere.mRadius);
    WriteBinaryVec3(out, data.mOBB.mCenter);
    for (int c = 0; c < 3; ++c)
        for (int r = 0; r < 3; ++r)
            out.WriteF32(data.mOBB.mAxes[c][r]);
}
} // namespace

void WriteMeshData(ByteWriter& out, const MeshData& data)
{
    // A record that claims a skinned part gets none here, so the file must not claim one:
    // a reader would take whatever follows for a skeleton.
    WriteStaticPart(out, data, data.mSkinned == 1 ? 0 : data.mSkinned);
}

bool WriteModelData(ByteWriter& out, const ModelData& model, std::string* error)
{
    const bool skinned = model.mMesh.mSkinned == 1;
    // Runs before the first byte goes out, so a refused model leaves `out` untouched. It repeats
    // the reader's rules on bones, tracks and skin, so a skeleton refused on loading is not
    // written either.
    if (skinned && !CheckSkeleton(model.mSkin, model.mMesh.VertexCount(), error))
        return false;
    WriteStaticPart(out, model.mMesh, model.mMesh.mSkinned);
    if (!skinned)
        return true;

    // The list is already in pre-order, so a flat loop writes the tree; the child counts alone
    // carry its shape.
    for (const ModelBone& bone : model.mSkin.mBones)
    {
        out.WriteU32(bone.mChildCount);
        out.WriteU32(bone.mId);
        out.WriteU8(bone.mHasBind);
        // Must use the same condition as ReadSkinnedPart, or every field after this one would be
        // read from the wrong place.
        if (bone.mHasBind != 0)
            WriteBinaryMat4(out, bone.mBind);
        WriteBinaryMat4(out, bone.mLocal);
    }
    out.WriteU32(static_cast<u32>(model.mSkin.mClips.size()));
    for (const ModelClip& clip : model.mSkin.mClips)
    {
        WriteBinaryString(out, clip.mName);
        out.WriteF32(clip.mLength);
        out.WriteU32(static_cast<u32>(clip.mTracks.size()));
        for (const ModelTrack& track : clip.mTracks)
        {
            // Translation, rotation and scale keys follow in this fixed order, each list behind
            // its own count. An empty list still writes its 0, since the reader expects three
            // counts.
            out.WriteU32(track.mBoneId);
            out.WriteU32(static_cast<u32>(track.mTranslationKeys.size()));
            for (const ModelVec3Key& key : track.mTranslationKeys)
            {
                out.WriteF32(key.mTime);
                WriteBinaryVec3(out, key.mValue);
            }
            out.WriteU32(static_cast<u32>(track.mRotationKeys.size()));
            for (const ModelQuatKey& key : track.mRotationKeys)
            {
                out.WriteF32(key.mTime);
                WriteBinaryQuat(out, key.mValue);
            }
            out.WriteU32(static_cast<u32>(track.mScaleKeys.size()));
            for (const ModelVec3Key& key : track.mScaleKeys)
            {
                out.WriteF32(key.mTime);
                WriteBinaryVec3(out, key.mValue);
            }
        }
    }
    // CheckSkeleton has made this equal to the vertex count, which ReadSkinnedPart demands.
    out.WriteU32(static_cast<u32>(model.mSkin.mSkin.size()));
    for (const ModelSkinWeight& w : model.mSkin.mSkin)
    {
        for (float weight : w.mWeights)
            out.WriteF32(weight);
        for (float bone : w.mBones)
            out.WriteF32(bone);
    }
    return true;
}

ModelFileStatus LoadModelFile(const std::string& name, ModelData& model)
{
    // Built for the log message below; the reading itself goes by folder and name.
    const std::string path = PathManager::Instance()->GetPath(NOX_PATH_MESHES, name);
    std::string bytes;
    // A name from a data file never leads out of the meshes folder (refusals are logged).
    if (!ReadAssetFile(NOX_PATH_MESHES, name, bytes, "LoadModelFile"))
        return NOX_MODEL_MISSING;
    ByteReader in(bytes);
    std::string reason;
    // The model is filled while it is being checked, so after a rejection it may be partly
    // overwritten and should be used only with NOX_MODEL_OK.
    if (!ReadModelData(in, model, &reason))
    {
        NOX_LOG(2) << "LoadModelFile | Rejected model file " << path << ": " << reason << std::endl;
        return NOX_MODEL_REJECTED;
    }
    return NOX_MODEL_OK;
}

namespace
{
// The vertex count, the vertex array and the index array must all be there; each missing
// one shows its own assertion. A writer then leaves the old file as it was rather than
// replace it by a model that draws nothing.
bool HasGeometry(const MeshData& data)
{
    if (data.mAttribs.empty())
    {
        AssertFailed("data.mAttribSize > 0", __FILE__, __LINE__);
        AssertFailed("data.mAttribs", __FILE__, __LINE__);
    }
    if (data.mIndices.empty())
        AssertFailed("data.mIndices", __FILE__, __LINE__);
    // Both lists are tested again, so the caller gets a proper refusal when AssertFailed returns.
    return !data.mAttribs.empty() && !data.mIndices.empty();
}

bool WriteModelBytes(const std::string& name, const std::string& bytes)
{
    const std::string path = PathManager::Instance()->GetPath(NOX_PATH_MESHES, name);
    if (!plat::WriteFileAtomic(plat::ToNativePath(path), bytes))
    {
        NOX_LOG(2) << "Failed to open: " << path << " for writing!" << std::endl;
        return false;
    }
    return true;
}
} // namespace

bool WriteMeshData(const std::string& name, const MeshData& data)
{
    if (!HasGeometry(data))
        return false;
    std::string bytes;
    ByteWriter out(bytes);
    // Picks the ByteWriter overload, which fills `bytes` in memory; the file is not touched before
    // WriteModelBytes.
    WriteMeshData(out, data);
    return WriteModelBytes(name, bytes);
}

bool WriteModelFile(const std::string& name, const ModelData& model)
{
    if (!HasGeometry(model.mMesh))
        return false;
    std::string bytes;
    ByteWriter out(bytes);
    std::string reason;
    // A refused skeleton returns before WriteModelBytes is reached, and that order is what keeps
    // the old file in place.
    if (!WriteModelData(out, model, &reason))
    {
        NOX_LOG(2) << "WriteModelFile | Not writing " << name << ": " << reason << std::endl;
        return false;
    }
    return WriteModelBytes(name, bytes);
}
} // namespace nox
