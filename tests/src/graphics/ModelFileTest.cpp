/*
 * Checks the binary model format from both sides: what the writer produces byte for byte, what the
 * reader accepts, and the reason each gives when it refuses. Small fixtures are written to a
 * string, damaged at computed offsets and read back; the offsets hold only for these fixtures, so
 * a change to one moves the other. The later tests go through files in a scratch folder and
 * through Mesh::Load. A static part of header, vertices, indices and bounds comes first, and only
 * a model of version 1 with skinned value 1 has bones, clips and skin records read after it.
 */
#include "graphics/ModelFile.h"

#include "core/BinaryIO.h"
#include "core/System.h"
#include "graphics/Mesh.h"
#include "nox/Config.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace
{
// Fields get values that differ from one another, so that two of them swapped in the file would
// show. Vertex 2, for example, has position (2, 4, -1.5) and texture coordinate (0.5, 1).
nox::MeshData Triangle()
{
    nox::MeshData data;
    data.mAttribs.resize(3);
    for (int i = 0; i < 3; ++i)
    {
        nox::MeshVertex& v = data.mAttribs[i];
        v.mPosition = glm::vec3(i, i * 2.0f, -1.5f);
        v.mTexCoord = glm::vec2(0.25f * i, 1.0f);
        v.mNormal = glm::vec3(0, 0, 1);
        v.mBiTangent = glm::vec3(0, 1, 0);
        v.mTangent = glm::vec3(1, 0, 0);
        v.mColor = glm::vec4(0.5f, 0.25f, 1.0f, 0.75f);
    }
    data.mIndices = {0, 1, 2};
    nox::ComputeMeshBounds(data);
    // ComputeMeshBounds leaves the oriented box alone, so it gets its numbers by hand. They
    // describe no real box; glm fills a matrix by columns, which makes axis 1 (4, 5, 6).
    data.mOBB.mCenter = glm::vec3(7, 8, 9);
    data.mOBB.mAxes = glm::mat3(1, 2, 3, 4, 5, 6, 7, 8, 9);
    return data;
}

// A root with two leaf children, one clip animating bone 2, one skin record per vertex.
nox::ModelData Skinned()
{
    nox::ModelData model;
    model.mMesh = Triangle();
    model.mMesh.mSkinned = 1;
    // Bones are stored parent first, each followed by its children, and the child counts alone
    // give the tree its shape. An id must equal the bone's position in the list.
    const u32 children[3] = {2, 0, 0};
    for (u32 i = 0; i < 3; ++i)
    {
        nox::ModelBone bone;
        bone.mChildCount = children[i];
        bone.mId = i;
        bone.mHasBind = i == 1 ? 0 : 1;
        // Bone 1 is given a bind matrix below like the others, but with its flag at 0 the matrix
        // is not written.
        bone.mBind = glm::mat4(static_cast<float>(i + 2));
        bone.mLocal[3] = glm::vec4(i, 0, 0, 1);
        model.mSkin.mBones.push_back(bone);
    }
    nox::ModelClip clip;
    clip.mName = "Walk";
    clip.mLength = 1.25f;
    nox::ModelTrack track;
    track.mBoneId = 2;
    track.mTranslationKeys = {{0.0f, glm::vec3(1, 2, 3)}, {0.5f, glm::vec3(4, 5, 6)}};
    track.mRotationKeys = {{0.25f, glm::quat(0.5f, 0.1f, 0.2f, 0.3f)}};
    track.mScaleKeys = {{1.0f, glm::vec3(1.0f)}};
    clip.mTracks.push_back(track);
    model.mSkin.mClips.push_back(clip);
    model.mSkin.mSkin.resize(3);
    for (int i = 0; i < 3; ++i)
    {
        model.mSkin.mSkin[i].mWeights[0] = 1.0f;
        // Bone numbers are stored as floats in a skin record, so a damaged file can hold fractions
        // or NaN there.
        model.mSkin.mSkin[i].mBones[0] = static_cast<float>(i);
    }
    return model;
}

// The check is an EXPECT because ASSERT cannot be used in a function that returns a value. A
// refused model gives an empty string.
std::string Bytes(const nox::ModelData& model)
{
    std::string bytes;
    nox::ByteWriter out(bytes);
    EXPECT_TRUE(nox::WriteModelData(out, model));
    return bytes;
}

// Stores the value lowest byte first, as the format does: 65537 becomes 01 00 01 00. The length of
// the string does not change.
void PutU32(std::string& bytes, std::size_t offset, u32 value)
{
    for (int i = 0; i < 4; ++i)
        bytes[offset + i] = static_cast<char>(value >> (8 * i));
}

// Copies the bit pattern and does not convert the number, so NaN reaches the file as it is.
void PutF32(std::string& bytes, std::size_t offset, float value)
{
    u32 bits;
    std::memcpy(&bits, &value, 4);
    PutU32(bytes, offset, bits);
}

// Offsets in the triangle fixture.
constexpr std::size_t kIndicesAt = 12 + 3 * 72 + 4;
// 232 bytes up to the first index, 6 for the one triangle and 88 for the bounds make 326.
constexpr std::size_t kStaticSize = kIndicesAt + 6 + 88;
// Child count, id, bind flag and local matrix make 73 bytes; a bone whose flag is set takes 64
// more.
constexpr std::size_t kBoneRecord = 4 + 4 + 1 + 64; // without the bind matrix

// Starts a new reader at the first byte on each call. The error text is meaningful only when the
// result is false.
bool Read(const std::string& bytes, nox::ModelData& model, std::string& error)
{
    nox::ByteReader in(bytes);
    return nox::ReadModelData(in, model, &error);
}

class ModelFileTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        test::Caught().Clear();
        std::filesystem::create_directories(test::ScratchFolder() + "/assets/meshes");
        // Model files are opened relative to the working folder, under the meshes folder created
        // above.
        ASSERT_EQ(0, chdir(test::ScratchFolder().c_str()));
    }
    void TearDown() override { nox::NOXDeleteSingletons(); }

    // Goes around the model writer, which would refuse many of the broken models that the tests
    // need on disk.
    static void WriteRaw(const std::string& name, const std::string& bytes)
    {
        std::ofstream(test::ScratchFolder() + "/assets/meshes/" + name, std::ios::binary) << bytes;
    }
};
} // namespace

TEST_F(ModelFileTest, StaticModelRoundTripsByteForByte)
{
    nox::ModelData model;
    model.mMesh = Triangle();
    const std::string bytes = Bytes(model);
    ASSERT_EQ(kStaticSize, bytes.size());
    // The lengths are passed because the text contains zero bytes, at the first of which a plain
    // literal would end. The header reads version 1, skinned value 0 and 3 vertices.
    EXPECT_EQ(std::string("\x01\0\0\0\0\0\0\0\x03\0\0\0", 12), bytes.substr(0, 12));
    EXPECT_EQ(std::string("\0\0\x01\0\x02\0", 6), bytes.substr(kIndicesAt, 6));

    nox::ModelData read;
    std::string error;
    ASSERT_TRUE(Read(bytes, read, error)) << error;
    // Writing the result again covers all stored fields at once; the checks after it catch a
    // reader and a writer that agree on the same wrong order.
    EXPECT_EQ(bytes, Bytes(read));
    EXPECT_EQ(glm::vec4(0.5f, 0.25f, 1.0f, 0.75f), read.mMesh.mAttribs[2].mColor);
    EXPECT_EQ(glm::vec2(0.5f, 1.0f), read.mMesh.mAttribs[2].mTexCoord);
    EXPECT_EQ(glm::vec3(4, 5, 6), read.mMesh.mOBB.mAxes[1]);
    EXPECT_FLOAT_EQ(read.mMesh.mSphere.mRadius * read.mMesh.mSphere.mRadius, read.mMesh.mSphere.mSquaredRadius);
}

TEST_F(ModelFileTest, SkinnedModelRoundTripsByteForByte)
{
    const std::string bytes = Bytes(Skinned());
    // Two bones carry a bind matrix, the third does not.
    const std::size_t skinnedSize =
        3 * kBoneRecord + 2 * 64 + 4 + (4 + 4 + 4 + 4) + 4 + (4 + 2 * 16) + 4 + 20 + 4 + 16 + 4 + 3 * 32;
    // The bones take 3 * 73 + 2 * 64 = 347 bytes, the clip with its count 104 and the skin 100.
    // That is 551 on top of the static 326, 877 in all. A translation or scale key is 16 bytes, a
    // rotation key 20.
    ASSERT_EQ(kStaticSize + skinnedSize, bytes.size());
    nox::ModelData read;
    std::string error;
    ASSERT_TRUE(Read(bytes, read, error)) << error;
    ASSERT_EQ(3u, read.mSkin.mBones.size());
    EXPECT_EQ(0, read.mSkin.mBones[1].mHasBind);
    // The fixture held 3 on the diagonal here, but without the flag nothing was stored, so the
    // reader gives the identity.
    EXPECT_EQ(glm::mat4(1.0f), read.mSkin.mBones[1].mBind);
    EXPECT_EQ(glm::mat4(4.0f), read.mSkin.mBones[2].mBind);
    ASSERT_EQ(1u, read.mSkin.mClips.size());
    EXPECT_EQ("Walk", read.mSkin.mClips[0].mName);
    EXPECT_EQ(0.1f, read.mSkin.mClips[0].mTracks[0].mRotationKeys[0].mValue.x);
    EXPECT_EQ(0.5f, read.mSkin.mClips[0].mTracks[0].mRotationKeys[0].mValue.w);
    EXPECT_EQ(bytes, Bytes(read));
}

// Tries each shorter length from 0 up. Even a cut right after the static part must fail, because
// the header announces a skinned part.
TEST_F(ModelFileTest, EveryTruncationIsRejected)
{
    const std::string bytes = Bytes(Skinned());
    for (std::size_t size = 0; size < bytes.size(); ++size)
    {
        nox::ModelData read;
        std::string error;
        EXPECT_FALSE(Read(bytes.substr(0, size), read, error)) << "cut at " << size;
        EXPECT_FALSE(error.empty()) << "cut at " << size;
    }
}

TEST_F(ModelFileTest, CorruptModelsAreRejectedWithAReason)
{
    const std::string skinned = Bytes(Skinned());
    const std::size_t skinAt = kStaticSize;
    struct Case
    {
        const char* name;
        std::string bytes;
        const char* reason;
    };
    std::vector<Case> cases;
    // Takes the bytes by value, so b can be reset and damaged anew for the next case.
    auto add = [&cases](const char* name, std::string bytes, const char* reason) {
        cases.push_back({name, std::move(bytes), reason});
    };
    std::string b = skinned;
    // Indices of 16 bits reach 0 to 65535, so 65536 vertices are the most allowed. The limit must
    // be tested before the size of the file, which is far too short for this count as well.
    PutU32(b, 8, 65537);
    add("too many vertices", b, "vertex count 65537 exceeds the 65536 that 16-bit indices address");
    b = skinned;
    b[kIndicesAt + 4] = 3;
    add("index past the vertices", b, "index 3 is out of range for 3 vertices");
    b = skinned;
    // At 6 bytes each, these triangles would need 6,442,450,944 bytes, more than 32 bits can
    // count. The reader has to refuse them by the bytes that are left.
    PutU32(b, kIndicesAt - 4, 0x40000000u);
    add("huge triangle count", b, "the file ends inside the triangle list");
    b = skinned;
    PutU32(b, skinAt + 4, 5);
    add("root id not 0", b, "bone 0 carries id 5");
    b = skinned;
    // The root goes on asking for children after the last real bone. The clip count 1 is then
    // taken for a child count and the name length 4 of "Walk" for an id, where 3 was due.
    PutU32(b, skinAt, 0xFFFFFFFFu);
    add("huge child count", b, "bone 3 carries id 4"); // the clips read as a fourth bone
    const std::size_t clipsAt = skinAt + 3 * kBoneRecord + 2 * 64;
    // Skips the clip count, name length, four letters of name, clip length and track count to
    // reach the bone id of the first track.
    const std::size_t trackAt = clipsAt + 4 + 4 + 4 + 4 + 4;
    b = skinned;
    PutU32(b, trackAt, 3);
    add("track of a missing bone", b, "clip \"Walk\" animates bone 3 of 3");
    b = skinned;
    PutF32(b, trackAt + 4 + 4 + 16, std::nanf("")); // the second translation key's time
    add("key time not a number", b, "clip \"Walk\" has a key time of bone 2 that is not a number");
    b = skinned;
    // 2,147,483,647 clips cannot fit in what is left of the file, so the answer must be an error
    // and not a huge allocation.
    PutU32(b, clipsAt, 0x7FFFFFFFu);
    add("huge clip count", b, "the file ends inside a clip");
    const std::size_t skinCountAt = b.size() - 4 - 3 * 32;
    b = skinned;
    PutU32(b, skinCountAt, 2);
    add("skin count differs", b, "the skin holds 2 records for 3 vertices");
    b = skinned;
    // Passes the count and the four weights of the first record to reach its first bone number.
    // With three bones, 2 is the highest valid one.
    PutF32(b, skinCountAt + 4 + 16, 3.0f);
    add("skin names a missing bone", b, "a skin record names a bone the skeleton does not have");
    b = skinned;
    // Comparisons with NaN are false, so a test for "too large" alone would let this through.
    PutF32(b, skinCountAt + 4 + 16, std::nanf(""));
    add("skin bone not a number", b, "a skin record names a bone the skeleton does not have");

    for (const Case& k : cases)
    {
        SCOPED_TRACE(k.name);
        nox::ModelData read;
        std::string error;
        EXPECT_FALSE(Read(k.bytes, read, error));
        EXPECT_EQ(k.reason, error);
    }
}

TEST_F(ModelFileTest, OtherSkinnedValuesAndVersionsStopAfterTheStaticPart)
{
    std::string bytes = Bytes(Skinned());
    PutU32(bytes, 4, 2); // skinned 2: a static model; the rest is ignored
    nox::ModelData read;
    std::string error;
    ASSERT_TRUE(Read(bytes, read, error)) << error;
    // The value is handed on as read, and the bytes left over after the static part are no error.
    EXPECT_EQ(2u, read.mMesh.mSkinned);
    EXPECT_TRUE(read.mSkin.mBones.empty());

    bytes = Bytes(Skinned());
    // The reader still succeeds and reports the version; refusing it is left to Mesh::Load.
    PutU32(bytes, 0, 2); // another version: its skinned part is not ours to read
    ASSERT_TRUE(Read(bytes, read, error)) << error;
    EXPECT_EQ(2u, read.mMesh.mVersion);
    EXPECT_TRUE(read.mSkin.mBones.empty());
}

TEST_F(ModelFileTest, EmptyClipNameIsReportedAndReadingGoesOn)
{
    nox::ModelData model = Skinned();
    model.mSkin.mClips[0].mName.clear();
    nox::ModelData read;
    std::string error;
    ASSERT_TRUE(Read(Bytes(model), read, error)) << error;
    EXPECT_EQ("", read.mSkin.mClips[0].mName);
    // A right length after the empty name shows that the reader is still at the proper place in
    // the file.
    EXPECT_EQ(1.25f, read.mSkin.mClips[0].mLength);
#if NOX_EDITOR
    ASSERT_EQ(1u, test::Caught().errorBoxes.size());
    EXPECT_EQ("String length of zero detected while reading binary file\n", test::Caught().errorBoxes[0]);
#endif
}

// Each case spoils one thing in a model that is otherwise writable. The root asks for three
// children where only two bones follow, for example, or for one, which leaves bone 2 outside the
// tree.
TEST_F(ModelFileTest, WriterRefusesSkeletonsThatCannotBeReadBack)
{
    struct Case
    {
        const char* name;
        void (*spoil)(nox::ModelData&);
    };
    const Case cases[] = {
        {"no bones", [](nox::ModelData& m) { m.mSkin.mBones.clear(); }},
        {"child count too high", [](nox::ModelData& m) { m.mSkin.mBones[0].mChildCount = 3; }},
        {"bones after the tree", [](nox::ModelData& m) { m.mSkin.mBones[0].mChildCount = 1; }},
        {"id not its position", [](nox::ModelData& m) { m.mSkin.mBones[2].mId = 1; }},
        {"track of a missing bone", [](nox::ModelData& m) { m.mSkin.mClips[0].mTracks[0].mBoneId = 9; }},
        {"skin count", [](nox::ModelData& m) { m.mSkin.mSkin.pop_back(); }},
        {"key time not a number",
         [](nox::ModelData& m) { m.mSkin.mClips[0].mTracks[0].mScaleKeys[0].mTime = std::nanf(""); }},
    };
    for (const Case& k : cases)
    {
        SCOPED_TRACE(k.name);
        nox::ModelData model = Skinned();
        k.spoil(model);
        std::string bytes;
        nox::ByteWriter out(bytes);
        std::string error;
        EXPECT_FALSE(nox::WriteModelData(out, model, &error));
        // The whole model must be checked before the first byte goes out, so a refusal leaves no
        // partial output.
        EXPECT_TRUE(bytes.empty());
        EXPECT_FALSE(error.empty());
    }
}

TEST_F(ModelFileTest, FileLayerWritesTheStaticPartAndNamesRejectedFiles)
{
    const nox::ModelData model = Skinned();
    ASSERT_TRUE(nox::WriteMeshData("written.NOXModel", model.mMesh));
    const std::string written = test::ReadText(test::ScratchFolder() + "/assets/meshes/written.NOXModel");
    // Ends after the bounds, and so does not claim the skinned part it lacks.
    std::string staticPart = Bytes(Skinned()).substr(0, kStaticSize);
    // The fixture's skinned value is 1, but the file must say 0: a reader that found 1 would go on
    // to look for bones.
    PutU32(staticPart, 4, 0);
    EXPECT_EQ(staticPart, written);

    nox::ModelData read;
    // A missing file has its own result and raises no box, so a caller can tell it from a damaged
    // one.
    EXPECT_EQ(nox::NOX_MODEL_MISSING, nox::LoadModelFile("absent.NOXModel", read));
    EXPECT_TRUE(test::Caught().errorBoxes.empty());

    // The header and the first vertex end at byte 84, so 100 bytes stop inside the second vertex.
    WriteRaw("cut.NOXModel", written.substr(0, 100));
    EXPECT_EQ(nox::NOX_MODEL_REJECTED, nox::LoadModelFile("cut.NOXModel", read));
    EXPECT_FALSE(nox::WriteMeshData("no-folder\\x.NOXModel", model.mMesh));
#if NOX_EDITOR
    ASSERT_EQ(2u, test::Caught().errorBoxes.size());
    EXPECT_EQ("LoadModelFile | Rejected model file assets\\meshes\\cut.NOXModel: the file ends inside the vertex "
              "list\n",
              test::Caught().errorBoxes[0]);
    EXPECT_EQ("Failed to open: assets\\meshes\\no-folder\\x.NOXModel for writing!\n", test::Caught().errorBoxes[1]);
#endif
}

TEST_F(ModelFileTest, MeshLoadTakesBoundsAndRejectsOtherVersions)
{
    nox::ModelData model = Skinned();
    WriteRaw("skinned.NOXModel", Bytes(model));
    nox::Mesh mesh;
    ASSERT_TRUE(mesh.Load("skinned.NOXModel"));
    EXPECT_EQ("skinned.NOXModel", mesh.GetName());
    EXPECT_TRUE(mesh.IsSkinned());
    EXPECT_EQ(6u, mesh.GetIndexByteCount());
    EXPECT_EQ(model.mMesh.mAABB.mHalfExtents, mesh.GetAABB().mHalfExtents);
    EXPECT_EQ(model.mMesh.mSphere.mSquaredRadius, mesh.GetSphere().mSquaredRadius);
    // These axes are made-up numbers that no calculation would give, so they can only have come
    // from the file.
    EXPECT_EQ(model.mMesh.mOBB.mAxes, mesh.GetOBB().mAxes);

    std::string other = Bytes(model);
    PutU32(other, 0, 2);
    WriteRaw("v2.NOXModel", other);
    nox::Mesh old;
    EXPECT_FALSE(old.Load("v2.NOXModel"));
    EXPECT_FALSE(old.Load("absent.NOXModel"));
    EXPECT_EQ(0u, old.GetBufferFlags());
#if NOX_EDITOR
    // Two loads failed but only one box appears: the absent file is not reported here.
    ASSERT_EQ(1u, test::Caught().errorBoxes.size());
    EXPECT_EQ("Model version mismatch!\n", test::Caught().errorBoxes[0]);
#endif
}

TEST_F(ModelFileTest, BoneTreesDeeperThanTheLimitAreRefused)
{
    // A chain as deep as the limit is a model; one bone deeper is refused by both sides.
    nox::ModelData model;
    model.mMesh = Triangle();
    model.mMesh.mSkinned = 1;
    for (u32 i = 0; i < nox::kMaxBoneDepth; ++i)
    {
        nox::ModelBone bone;
        // Every bone has one child except the last, which makes a single chain.
        bone.mChildCount = i + 1 < nox::kMaxBoneDepth ? 1 : 0;
        bone.mId = i;
        model.mSkin.mBones.push_back(bone);
    }
    model.mSkin.mSkin.resize(3);
    std::string bytes = Bytes(model);
    nox::ModelData read;
    std::string error;
    ASSERT_TRUE(Read(bytes, read, error)) << error;
    ASSERT_EQ(nox::kMaxBoneDepth, read.mSkin.mBones.size());

    // The old last bone must announce the new one; otherwise the writer would refuse a bone
    // outside the tree and not the depth.
    model.mSkin.mBones.back().mChildCount = 1;
    nox::ModelBone deeper;
    deeper.mId = static_cast<u32>(nox::kMaxBoneDepth);
    model.mSkin.mBones.push_back(deeper);
    std::string refused;
    nox::ByteWriter out(refused);
    EXPECT_FALSE(nox::WriteModelData(out, model, &error));
    EXPECT_EQ("the bone tree is deeper than the skeleton limit", error);

    // The same tree written by hand: the last bone gets a child record.
    const std::size_t lastBone = kStaticSize + (nox::kMaxBoneDepth - 1) * kBoneRecord;
    // The child count opens the bone's record. These bones have no bind matrix, so all records are
    // 73 bytes long and the position is a plain product.
    PutU32(bytes, lastBone, 1);
    std::string child(kBoneRecord, '\0');
    PutU32(child, 4, static_cast<u32>(nox::kMaxBoneDepth));
    // The record must follow its parent directly, in front of the clip count. Its zero bytes mean
    // no children and no bind matrix.
    bytes.insert(lastBone + kBoneRecord, child);
    EXPECT_FALSE(Read(bytes, read, error));
    // Bones count from 0, so bone 256 of the chain would stand on level 257.
    EXPECT_EQ("bone 256 lies deeper than 256 levels", error);
}

TEST_F(ModelFileTest, RefusedWritesLeaveTheOldFile)
{
    ASSERT_TRUE(nox::WriteModelFile("kept.NOXModel", Skinned()));
    const std::string path = test::ScratchFolder() + "/assets/meshes/kept.NOXModel";
    const std::string before = test::ReadText(path);
    EXPECT_EQ(Bytes(Skinned()), before);

    nox::ModelData broken = Skinned();
    broken.mSkin.mSkin.pop_back();
    // The model must be checked before the file is opened for writing, since opening would already
    // empty the good one.
    EXPECT_FALSE(nox::WriteModelFile("kept.NOXModel", broken));
    nox::MeshData empty;
    EXPECT_FALSE(nox::WriteMeshData("kept.NOXModel", empty));
    EXPECT_EQ(before, test::ReadText(path));
    // The mesh without vertices and indices trips three assertions, in this order, and raises no
    // box; the one box below belongs to the short skin.
    EXPECT_EQ((std::vector<std::string>{"data.mAttribSize > 0", "data.mAttribs", "data.mIndices"}),
              test::Caught().asserts);
#if NOX_EDITOR
    ASSERT_EQ(1u, test::Caught().errorBoxes.size());
    EXPECT_EQ("WriteModelFile | Not writing kept.NOXModel: the skin must hold one record per vertex\n",
              test::Caught().errorBoxes[0]);
#endif
}
