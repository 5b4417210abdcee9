/*
 * Checks which meshes MeshManager hands out: built-ins present from construction, meshes loaded
 * from files on request, empty generated meshes, and the default cube that takes the place of a
 * model that cannot be loaded. Most tests move into a scratch folder before they construct the
 * manager, because the constructor already looks for the gizmo models relative to the working
 * folder. They then read the log, the caught error boxes and the caught assertions to see how a
 * result came about. State resources go away on ChangeState while built-ins and kept resources
 * stay. ParticleSystemManager is held to the same resource rules through a template.
 */
#include "graphics/MeshManager.h"

#include "core/BinaryIO.h"
#include "core/HashString.h"
#include "core/Logger.h"
#include "graphics/ModelFile.h"
#include "graphics/ParticleSystemManager.h"
#include "nox/Config.h"
#include "support/GraphicsTestWorld.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace
{
using test::Count;
using test::LogFile;

// All the names the manager must hold straight after construction; the tests expect a resource
// count of 8, so a new built-in changes this list and those counts together.
const char* const kBuiltins[] = {"DebugCube",
                                 "DebugSphere",
                                 "DebugPlane",
                                 "TranslationGizmo.NOXModel",
                                 "ScaleGizmo.NOXModel",
                                 "RotationGizmo.NOXModel",
                                 "CenterGizmo.NOXModel",
                                 "DebugHexagon"};

class MeshManagerTest : public ::testing::Test
{
protected:
    void SetUp() override { test::Caught().Clear(); }
    // The singletons go after each test, so that the next one does not start with what this one
    // left in them.
    void TearDown() override { nox::NOXDeleteSingletons(); }

    // Moves into the scratch folder, whose "assets\meshes\" the test fills itself.
    static void UseScratchAssets()
    {
        // The folders must exist before chdir can enter the scratch folder. The new working folder
        // holds for the whole process and is not restored here, so a test that needs the source
        // tree must not call this.
        std::filesystem::create_directories(test::ScratchFolder() + "/assets/meshes");
        ASSERT_EQ(0, chdir(test::ScratchFolder().c_str()));
    }
};
} // namespace

// Runs from the source tree, where the gizmo models are.
TEST_F(MeshManagerTest, BuiltinsAreThereAtOnceAndOutliveStateChanges)
{
    nox::MeshManager manager;
    EXPECT_EQ(8u, manager.GetResourceCount());
    EXPECT_TRUE(manager.GetStateResources().empty());
    // Nothing belongs to the state yet, so this must leave all eight built-ins in place, as the
    // loop then checks by name.
    manager.ChangeState();
    for (const char* name : kBuiltins)
    {
        SCOPED_TRACE(name);
        ASSERT_TRUE(manager.HasResource(name));
        nox::Mesh* mesh = manager.GetResource(name);
        EXPECT_EQ(name, mesh->GetName());
        EXPECT_NE(0u, mesh->GetIndexByteCount());
    }
    // A triangle takes three 16-bit indices, which is 6 bytes, so the cube's 12 triangles make 72.
    // The factor in front of each 6 is the shape's triangle count.
    EXPECT_EQ(12u * 6, manager.GetResource("DebugCube")->GetIndexByteCount());
    EXPECT_EQ(180u * 6, manager.GetResource("DebugSphere")->GetIndexByteCount());
    EXPECT_EQ(2u * 6, manager.GetResource("DebugPlane")->GetIndexByteCount());
    EXPECT_EQ(20u * 6, manager.GetResource("DebugHexagon")->GetIndexByteCount());
    EXPECT_EQ(0u, Count(LogFile(), "GetResource|")) << "built-ins are never a miss";

    // The camera model is not built in: it loads from its file on first request.
    EXPECT_FALSE(manager.HasResource("Camera.NOXModel"));
    nox::Mesh* camera = manager.GetResource("Camera.NOXModel");
    EXPECT_EQ(1u, Count(LogFile(), "MeshManager::GetResource| Getting non-existing type: Camera.NOXModel"));
    EXPECT_EQ(0u, Count(LogFile(), "default cube"));
    // A size other than the cube's 72 bytes shows that the mesh came from the model file and not
    // from the fallback.
    EXPECT_NE(12u * 6, camera->GetIndexByteCount());
    EXPECT_TRUE(test::Caught().errorBoxes.empty());
}

TEST_F(MeshManagerTest, MissingGizmoStaysEmptyWithoutTheCube)
{
    // Must come before the manager is constructed: the gizmos are loaded then, and here their
    // files are absent. The gizmo is still registered under its name, but holds no buffers.
    UseScratchAssets();
    nox::MeshManager manager;
    EXPECT_EQ(8u, manager.GetResourceCount());
    nox::Mesh* gizmo = manager.GetResource("ScaleGizmo.NOXModel");
    EXPECT_EQ(0u, gizmo->GetBufferFlags());
    EXPECT_EQ(0u, Count(LogFile(), "default cube"));
}

// A cloth's mesh, which the cloth fills at run time, is made empty under its name, without
// a model file looked for or reported missing, even where a file of that name lies in the
// meshes folder; asked for again, by either call, it is the same mesh, one of the state's.
TEST_F(MeshManagerTest, ClothMeshesAreMadeEmptyWithoutAFileOrAWarning)
{
    UseScratchAssets();
    nox::MeshData triangle;
    triangle.mAttribs.resize(3);
    triangle.mIndices = {0, 1, 2};
    // A loadable model under the second name below. If GetGeneratedMesh looked for files, that
    // mesh would come back with 6 index bytes instead of 0.
    ASSERT_TRUE(nox::WriteMeshData("Tile.NOXModel", triangle));
    nox::MeshManager manager;
    for (const char* name : {"Cloth\\Banner.xml\\10", "Tile.NOXModel"})
    {
        SCOPED_TRACE(name);
        nox::Mesh* mesh = manager.GetGeneratedMesh(name);
        ASSERT_NE(nullptr, mesh);
        EXPECT_EQ(name, mesh->GetName());
        EXPECT_EQ(0u, mesh->GetBufferFlags());
        EXPECT_EQ(0u, mesh->GetIndexByteCount());
        EXPECT_EQ(mesh, manager.GetGeneratedMesh(name));
        EXPECT_EQ(mesh, manager.GetResource(name));
    }
    // One entry per name: the repeated requests in the loop added none.
    EXPECT_EQ(2u, manager.GetStateResources().size());
    EXPECT_EQ(0u, Count(LogFile(), "Unable to load mesh"));
    EXPECT_EQ(0u, Count(LogFile(), "GetResource|"));
    EXPECT_TRUE(test::Caught().errorBoxes.empty());
}

// A failed load still returns a usable mesh under the requested name. A missing file is only
// logged, while a file that exists but is refused also raises an error box in editor builds.
TEST_F(MeshManagerTest, UnloadableModelsBecomeNamedCubes)
{
    UseScratchAssets();
    // A model of another version: rejected by the mesh with its own error, then the cube.
    nox::MeshData triangle;
    triangle.mAttribs.resize(3);
    triangle.mIndices = {0, 1, 2};
    // The writer stores this version as it is given, so the refusal comes only when the mesh loads
    // the file.
    triangle.mVersion = 2;
    ASSERT_TRUE(nox::WriteMeshData("v2.NOXModel", triangle));
    // A file that ends inside its vertices: rejected by the reader.
    std::ofstream(test::ScratchFolder() + "/assets/meshes/cut.NOXModel", std::ios::binary) << std::string(20, '\1');

    struct Case
    {
        const char* name;
        const char* error; // the level-2 message before the fallback, if any
    };
    const Case cases[] = {
        {"Nothing.NOXModel", nullptr},
        {"v2.NOXModel", "Model version mismatch!\n"},
        {"cut.NOXModel", "LoadModelFile | Rejected model file assets\\meshes\\cut.NOXModel"},
    };
    nox::MeshManager manager;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Drops the boxes of the previous case, so that the count below belongs to this one alone.
        test::Caught().Clear();
        nox::Mesh* mesh = manager.LoadResource(c.name, false);
        ASSERT_NE(nullptr, mesh);
        EXPECT_EQ(c.name, mesh->GetName());
        EXPECT_EQ(12u * 6, mesh->GetIndexByteCount());
        EXPECT_FALSE(mesh->IsSkinned());
        EXPECT_EQ(1u, Count(LogFile(), std::string("Unable to load mesh: ") + c.name +
                                           " using a default cube mesh instead (ignore if its for gunbeam#.xml\n"));
#if NOX_EDITOR
        if (c.error)
        {
            ASSERT_EQ(1u, test::Caught().errorBoxes.size());
            // Position 0 means that the box starts with the expected text; whatever follows it,
            // such as the reader's reason, is not compared.
            EXPECT_EQ(0u, test::Caught().errorBoxes[0].find(c.error));
        }
        else
        {
            EXPECT_TRUE(test::Caught().errorBoxes.empty());
        }
#endif
        // The cube is the resource now: a second request neither reloads nor warns again.
        EXPECT_EQ(mesh, manager.GetResource(c.name));
    }
    // Counted after every name was requested twice: three warnings in all, one per name.
    EXPECT_EQ(3u, Count(LogFile(), "using a default cube mesh instead"));
    EXPECT_EQ(3u, manager.GetStateResources().size());
    // The cubes were loaded with false as second argument and so belong to the state; only the
    // built-ins are left afterwards.
    manager.ChangeState();
    EXPECT_EQ(8u, manager.GetResourceCount());
}

namespace
{
// Runs the resource rules against any manager type with this interface. Neither name has a file,
// yet both requests must give an object that carries its name. Loading with true keeps a resource
// across ChangeState; one that came through GetResource is dropped.
template <class Manager> void ExpectStandIn(const char* managerName)
{
    SCOPED_TRACE(managerName);
    Manager manager;
    EXPECT_EQ(managerName, manager.GetManagerName());
    EXPECT_EQ(0u, manager.GetResourceCount());
    auto* kept = manager.LoadResource("Kept.xml", true);
    auto* loose = manager.GetResource("Loose.xml");
    ASSERT_NE(nullptr, kept);
    ASSERT_NE(nullptr, loose);
    EXPECT_EQ("Kept.xml", kept->mResourceName);
    EXPECT_EQ("Loose.xml", loose->mResourceName);
    manager.ChangeState();
    EXPECT_TRUE(manager.HasResource("Kept.xml"));
    EXPECT_FALSE(manager.HasResource("Loose.xml"));
}
} // namespace

TEST_F(MeshManagerTest, StandInManagersKeepTheResourceRules)
{
    ExpectStandIn<nox::ParticleSystemManager>("ParticleSystemManager");
    // Neither file exists here: each load says so.
    EXPECT_EQ(NOX_EDITOR ? 2 : 0, test::BoxesContaining("ParticleSystem::Load | Failed to load "));
    // The total must match too, so no box with some other text can slip in beside the two load
    // failures.
    EXPECT_EQ(test::Boxes(2), test::Caught().errorBoxes.size());
}

namespace
{
// Overwrites four bytes in place, lowest byte first, so the length and all later offsets stay as
// they were. The caller must leave four bytes from offset on.
void PutU32(std::string& bytes, std::size_t offset, u32 value)
{
    for (int i = 0; i < 4; ++i)
        bytes[offset + i] = static_cast<char>(value >> (8 * i));
}
} // namespace

// Every broken model gives a mesh: the part of it that can be trusted, or the named cube.
TEST_F(MeshManagerTest, BadModelFilesGiveTheirResultOrTheCube)
{
    UseScratchAssets();
    const nox::ModelData rig = gfxtest::RigModel();
    std::string good;
    nox::ByteWriter writer(good);
    ASSERT_TRUE(nox::WriteModelData(writer, rig));
    // The header takes 12 bytes (version, skinned value, vertex count), the three vertices 72 each
    // and the triangle count 4, so the first index lies at byte 232.
    const std::size_t indicesAt = 12 + 3 * 72 + 4;
    // Counted from the end, because the clips in front vary in size: the skin closes the file with
    // a 4-byte count and three records of 32 bytes.
    const std::size_t skinCountAt = good.size() - 4 - 3 * 32;

    nox::ModelData keys = rig;
    // The added key shares its time with one the clip already has, and the next line adds one
    // before time zero. The writer takes both; the mesh has to settle them when it loads.
    keys.mSkin.mClips[0].mTracks[0].mTranslationKeys.push_back({2.0f, glm::vec3(0.0f, 9.0f, 0.0f)});
    keys.mSkin.mClips[0].mTracks[1].mRotationKeys.push_back({-0.25f, glm::quat(0.0f, 1.0f, 0.0f, 0.0f)});
    std::string keyed;
    nox::ByteWriter keyWriter(keyed);
    ASSERT_TRUE(nox::WriteModelData(keyWriter, keys));

    struct Case
    {
        const char* name;
        std::string bytes;
        bool cube;
        bool skinned;
        const char* box;    // the level-2 message, if any
        const char* assert; // the failed assertion, if any
    };
    std::vector<Case> cases;
    std::string b = good;
    PutU32(b, 0, 2);
    cases.push_back({"version 2", b, true, false, "Model version mismatch!", nullptr});
    b = good;
    PutU32(b, 4, 2);
    // Only the value 1 announces a skinned part. With 2 the model loads as a static mesh, without
    // the cube and without a message.
    cases.push_back({"skinned 2", b, false, false, nullptr, nullptr});
    cases.push_back({"truncated", good.substr(0, good.size() - 5), true, false,
                     "LoadModelFile | Rejected model file assets\\meshes\\truncated: the file ends inside the skin",
                     nullptr});
    cases.push_back({"equal and negative key times", keyed, false, true, nullptr, "currKeyFrameDuration >= .0f"});
    b = good;
    // Changes the low byte of the first index, so it reads 7 where only 0 to 2 are valid.
    b[indicesAt] = 7;
    cases.push_back({"index past the vertices", b, true, false,
                     "LoadModelFile | Rejected model file assets\\meshes\\index past the vertices: index 7 is out of "
                     "range for 3 vertices",
                     nullptr});
    b = good;
    PutU32(b, skinCountAt, 4);
    cases.push_back({"skin count", b, true, false,
                     "LoadModelFile | Rejected model file assets\\meshes\\skin count: the skin holds 4 records for 3 "
                     "vertices",
                     nullptr});

    nox::MeshManager manager;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The case name serves as file name as well, which is why the expected messages contain
        // it.
        std::ofstream(test::ScratchFolder() + "/assets/meshes/" + c.name, std::ios::binary) << c.bytes;
        test::Caught().Clear();
        nox::Mesh* mesh = manager.LoadResource(c.name, false);
        ASSERT_NE(nullptr, mesh);
        EXPECT_EQ(c.name, mesh->GetName());
        // The model's own triangle takes 6 bytes, the cube 72, so the size tells which of the two
        // was returned.
        EXPECT_EQ(c.cube ? 12u * 6 : 6u, mesh->GetIndexByteCount());
        EXPECT_EQ(c.skinned, mesh->IsSkinned());
        EXPECT_EQ(c.skinned ? gfxtest::kRigBones : 0u, mesh->GetBoneCount());
        EXPECT_EQ(c.cube ? 1u : 0u, Count(LogFile(), std::string("Unable to load mesh: ") + c.name + " "));
        // Compares the whole list: a case without an expected assertion must raise none, and the
        // others exactly one.
        EXPECT_EQ(c.assert ? std::vector<std::string>{c.assert} : std::vector<std::string>(), test::Caught().asserts);
#if NOX_EDITOR
        ASSERT_EQ(c.box ? 1u : 0u, test::Caught().errorBoxes.size());
        if (c.box)
        {
            EXPECT_EQ(0u, test::Caught().errorBoxes[0].find(c.box)) << test::Caught().errorBoxes[0];
        }
#endif
    }
    // The later of two keys at one time is the one kept.
    const nox::AnimationClip& rise =
        manager.GetResource("equal and negative key times")->GetClips().at(HashString("Rise"));
    EXPECT_EQ(glm::vec3(0.0f, 9.0f, 0.0f), rise.mTracks.at(0).mTranslationKeys.at(2.0f));
    // The key before time zero raises the assertion but stays in the track.
    EXPECT_EQ(2u, rise.mTracks.at(1).mRotationKeys.size());
}
