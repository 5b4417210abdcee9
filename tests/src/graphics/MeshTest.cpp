// The mesh without a GPU (the unit tests' scripted platform has no OpenGL): what a load
// keeps of a model file, uploads, release and the attribute layout. The buffers themselves
// are tested on a real context in the integration tests.
#include "graphics/Mesh.h"

#include "core/HashString.h"
#include "graphics/Bone.h"
#include "graphics/BuiltinMeshes.h"
#include "nox/Config.h"
#include "support/GraphicsTestWorld.h"

#include <string>

namespace
{
using gfxtest::GraphicsTest;

class MeshTest : public GraphicsTest
{
};
} // namespace

TEST_F(MeshTest, SkinnedModelKeepsItsBoneTreeAndClips)
{
    nox::ModelData model = gfxtest::RigModel();
    // Two keys at one time: the later wins. A key before the clip's start is kept, and the
    // file is reported once however many such keys it has.
    std::vector<nox::ModelVec3Key>& rise = model.mSkin.mClips[0].mTracks[0].mTranslationKeys;
    rise.push_back({2.0f, glm::vec3(0.0f, 5.0f, 0.0f)});
    rise.push_back({-1.0f, glm::vec3(0.0f, -1.0f, 0.0f)});
    model.mSkin.mClips[1].mTracks[3].mScaleKeys.push_back({-0.5f, glm::vec3(2.0f)});
    ASSERT_TRUE(nox::WriteModelFile("Keys.NOXModel", model));

    nox::Mesh mesh;
    ASSERT_TRUE(mesh.Load("Keys.NOXModel"));
    EXPECT_EQ(std::vector<std::string>{"currKeyFrameDuration >= .0f"}, test::Caught().asserts);
    EXPECT_TRUE(mesh.IsSkinned());
    EXPECT_EQ(0xFu, mesh.GetBufferFlags());
    EXPECT_EQ(6u, mesh.GetIndexByteCount());
    EXPECT_EQ(0u, mesh.GetVertexBuffer()) << "no OpenGL, no buffer names";
    EXPECT_EQ(0u, mesh.GetWeightBuffer());

    // The tree: root with children 1 and 4; 4 with children 5 and 6.
    ASSERT_EQ(gfxtest::kRigBones, mesh.GetBoneCount());
    const nox::Bone* root = mesh.mRootBone;
    ASSERT_NE(nullptr, root);
    EXPECT_EQ(nullptr, root->mParent);
    ASSERT_EQ(2u, root->mChildren.size());
    EXPECT_EQ(1u, root->mChildren[0]->mId);
    const nox::Bone* four = root->mChildren[1];
    EXPECT_EQ(4u, four->mId);
    EXPECT_EQ(root, four->mParent);
    ASSERT_EQ(2u, four->mChildren.size());
    EXPECT_EQ(5u, four->mChildren[0]->mId);
    EXPECT_EQ(7u, four->mChildren[1]->mChildren[0]->mId);
    EXPECT_EQ(glm::vec4(-1.0f, 0.0f, 0.0f, 1.0f), four->mBindMatrix[3]);

    const nox::AnimationClipTable& clips = mesh.GetClips();
    ASSERT_EQ(3u, clips.size());
    const nox::AnimationClip& clip = clips.at(HashString("Rise"));
    EXPECT_EQ("Rise", clip.mName);
    EXPECT_EQ(2.0f, clip.mLength);
    ASSERT_EQ(gfxtest::kRigBones, clip.mTracks.size());
    const nox::Vec3Keys expected = {
        {-1.0f, glm::vec3(0.0f, -1.0f, 0.0f)}, {0.0f, glm::vec3(0.0f)}, {2.0f, glm::vec3(0.0f, 5.0f, 0.0f)}};
    EXPECT_EQ(expected, clip.mTracks.at(0).mTranslationKeys);
    EXPECT_EQ(2u, clips.at(HashString("Swing")).mTracks.at(3).mScaleKeys.size());

    // Releasing forgets all of it; a reload builds it again.
    mesh.Release();
    EXPECT_EQ(nullptr, mesh.mRootBone);
    EXPECT_TRUE(mesh.GetClips().empty());
    EXPECT_FALSE(mesh.IsSkinned());
    EXPECT_EQ(0u, mesh.GetBufferFlags());
    EXPECT_EQ(0u, mesh.GetIndexByteCount());
    ASSERT_TRUE(mesh.Load("Rig.NOXModel"));
    ASSERT_TRUE(mesh.Load("Rig.NOXModel"));
    EXPECT_EQ(gfxtest::kRigBones, mesh.GetBoneCount());
    EXPECT_EQ(3u, mesh.GetClips().size());
    EXPECT_EQ(1u, test::Caught().asserts.size());
}

TEST_F(MeshTest, UploadsRecordWhatTheMeshHolds)
{
    nox::Mesh mesh;
    EXPECT_EQ(0u, mesh.GetBufferFlags());
    EXPECT_EQ(glm::vec3(0.0f), mesh.GetAABB().mHalfExtents);
    EXPECT_EQ(0.0f, mesh.GetSphere().mRadius);
    EXPECT_EQ(glm::mat3(0.5f), mesh.GetOBB().mAxes);

    mesh.CreatePrimitive(5); // no such shape
    EXPECT_EQ(0u, mesh.GetBufferFlags());
    EXPECT_EQ(0u, mesh.GetIndexByteCount());
    mesh.CreatePrimitive(nox::NOX_SHAPE_HEXAGON);
    EXPECT_EQ(20u * 6, mesh.GetIndexByteCount());
    EXPECT_EQ(20u * 3, mesh.GetIndexCount());
    const nox::MeshVertex vertices[3];
    const u16 indices[3] = {0, 1, 2};
    mesh.UploadBuffers(vertices, indices, 3, 1, false);
    EXPECT_EQ(6u, mesh.GetIndexByteCount());
    EXPECT_EQ(u32(nox::Mesh::NOX_MESH_VERTEX_BUFFER | nox::Mesh::NOX_MESH_INDEX_BUFFER), mesh.GetBufferFlags());

    // Without buffers, binding and drawing do nothing (and do not reach OpenGL).
    int locations[nox::NOX_MESH_ATTR_NUM];
    for (int& location : locations)
        location = 0;
    mesh.Bind(locations);
    mesh.Draw();
    mesh.Unbind(locations);
}

TEST_F(MeshTest, AttributesAreNamedAsTheShadersDeclareThem)
{
    const char* const names[] = {"aVertex",  "aTexCoord",  "aNormal", "aBiTangent",
                                 "aTangent", "aVertexCol", "weight",  "bone"};
    for (int slot = 0; slot < nox::NOX_MESH_ATTR_NUM; ++slot)
        EXPECT_STREQ(names[slot], nox::GetMeshAttributeName(slot));
    EXPECT_STREQ("", nox::GetMeshAttributeName(-1));
    EXPECT_STREQ("", nox::GetMeshAttributeName(nox::NOX_MESH_ATTR_NUM));
}
