// The binary model file ".NOXModel": reading and writing.
//
// Layout (little-endian, no magic, no padding): version u32 (1), skinned u32, vertex count
// and the 72-byte vertices, triangle count and 3 u16 indices per triangle, then the bounds:
// box centre and half extents, sphere centre and radius, oriented-box centre and its three
// half-axes column by column. When skinned is 1 the skinned part follows: the bone tree in
// pre-order, the animation clips, one skin record per vertex.
//
// Readers take bytes and reject what would hurt the renderer or the animation: a file that
// ends early, more vertices than 16-bit indices address, an index past the vertex list, a
// bone or skin index past the skeleton, a key time that is not a number. The file layer (LoadModelFile, WriteMeshData) opens
// the files in the meshes folder and logs what was rejected, naming the file.
#pragma once

#include "graphics/MeshData.h"

#include "platform/Types.h"

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <string>
#include <vector>

namespace nox
{
class ByteReader;
class ByteWriter;

// One bone record. Bones are kept flat, in file (pre-order) order; a bone's id is its index.
struct ModelBone
{
    u32 mChildCount = 0;
    u32 mId = 0;
    // Not 0: the bind matrix is stored.
    u8 mHasBind = 0;
    glm::mat4 mBind = glm::mat4(1.0f);
    // Stored in every record; the animation ignores it.
    glm::mat4 mLocal = glm::mat4(1.0f);
};

struct ModelVec3Key
{
    float mTime = 0.0f;
    glm::vec3 mValue = glm::vec3(0.0f);
};

struct ModelQuatKey
{
    float mTime = 0.0f;
    glm::quat mValue = glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
};

// Key lists keep the file's order; resolving equal times is the animation's business.
struct ModelTrack
{
    u32 mBoneId = 0;
    std::vector<ModelVec3Key> mTranslationKeys;
    std::vector<ModelQuatKey> mRotationKeys;
    std::vector<ModelVec3Key> mScaleKeys;
};

struct ModelClip
{
    std::string mName;
    // Seconds.
    float mLength = 0.0f;
    std::vector<ModelTrack> mTracks;
};

// A bone tree deeper than this is refused by the reader and the writer, so the code that
// walks trees recursively (copies, deletion) has a bounded depth.
constexpr std::size_t kMaxBoneDepth = 256;

// Per vertex: four weights and four bone indices held as floats, as the GPU takes them.
struct ModelSkinWeight
{
    float mWeights[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    float mBones[4] = {0.0f, 0.0f, 0.0f, 0.0f};
};

struct SkinnedModelData
{
    std::vector<ModelBone> mBones;
    std::vector<ModelClip> mClips;
    std::vector<ModelSkinWeight> mSkin;
};

// A whole model file. mSkin is filled only when mMesh.mSkinned is 1.
struct ModelData
{
    MeshData mMesh;
    SkinnedModelData mSkin;
};

// Element readers shared with the animation code. Each returns false when the data ends
// early, leaving the destination as it was.
// A string is a u32 byte length and the bytes. A length of 0 logs an error and leaves the
// string as it was; reading goes on.
bool ReadBinaryString(ByteReader& in, std::string& value);
bool ReadBinaryVec3(ByteReader& in, glm::vec3& value);
// Stored x, y, z, w.
bool ReadBinaryQuat(ByteReader& in, glm::quat& value);
// Stored column by column.
bool ReadBinaryMat4(ByteReader& in, glm::mat4& value);
void WriteBinaryU32(ByteWriter& out, u32 value);
void WriteBinaryString(ByteWriter& out, const std::string& value);
void WriteBinaryVec3(ByteWriter& out, const glm::vec3& value);
void WriteBinaryQuat(ByteWriter& out, const glm::quat& value);
void WriteBinaryMat4(ByteWriter& out, const glm::mat4& value);

// Reads the static part, leaving `in` at the skinned part. On failure returns false with
// the reason in `error`; `data` is then unspecified. The version is read, not judged.
bool ReadMeshData(ByteReader& in, MeshData& data, std::string* error = nullptr);
// Reads the skinned part of a model with `vertexCount` vertices.
bool ReadSkinnedPart(ByteReader& in, u32 vertexCount, SkinnedModelData& skin, std::string* error = nullptr);
// The static part, then the skinned part when the version is 1 and skinned is 1 (any
// other skinned value means a static model and whatever follows is ignored).
bool ReadModelData(ByteReader& in, ModelData& model, std::string* error = nullptr);

// Writes the static part only. A record whose mSkinned is 1 is written with 0 there, as
// the skinned part it claims is not written.
void WriteMeshData(ByteWriter& out, const MeshData& data);
// Writes the static part and, when mMesh.mSkinned is 1, the skinned part. A skinned part
// whose bone tree, ids or skin count do not describe one valid skeleton is refused:
// nothing is written and the reason goes to `error`.
bool WriteModelData(ByteWriter& out, const ModelData& model, std::string* error = nullptr);

enum ModelFileStatus
{
    NOX_MODEL_OK = 0,
    NOX_MODEL_MISSING,  // the file does not open (nothing is logged), or its name or size is refused (logged)
    NOX_MODEL_REJECTED, // the contents are broken; logged at level 2 with the file and reason
};

// Reads "assets\meshes\" + name; a name outside the folder is refused (see ReadAssetFile).
ModelFileStatus LoadModelFile(const std::string& name, ModelData& model);

// Writes the static part of `data` to "assets\meshes\" + name, through a temporary file
// and a rename. False when the file cannot be written (logged at level 2) or `data` has no
// vertices or no triangles (an assertion); the old file is then left untouched.
bool WriteMeshData(const std::string& name, const MeshData& data);
// Writes the whole model (the skinned part too when mMesh.mSkinned is 1) the same way.
// False, leaving the old file, when WriteModelData refuses the skeleton (logged at level 2
// with the reason) or as WriteMeshData.
bool WriteModelFile(const std::string& name, const ModelData& model);
} // namespace nox
