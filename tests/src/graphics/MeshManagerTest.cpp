#include "graphics/MeshManager.h"

#include "core/Logger.h"
#include "graphics/FontManager.h"
#include "graphics/MaterialManager.h"
#include "graphics/ModelFile.h"
#include "graphics/ParticleSystemManager.h"
#include "graphics/ShaderManager.h"
#include "graphics/TextureManager.h"
#include "nox/Config.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace
{
using test::Count;
using test::LogFile;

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
    void TearDown() override { nox::NOXDeleteSingletons(); }

    // Moves into the scratch folder, whose "assets\meshes\" the test fills itself.
    static void UseScratchAssets()
    {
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
    manager.ChangeState();
    for (const char* name : kBuiltins)
    {
        SCOPED_TRACE(name);
        ASSERT_TRUE(manager.HasResource(name));
        nox::Mesh* mesh = manager.GetResource(name);
        EXPECT_EQ(name, mesh->GetName());
        EXPECT_NE(0u, mesh->GetIndexByteCount());
    }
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
    EXPECT_NE(12u * 6, camera->GetIndexByteCount());
    EXPECT_TRUE(test::Caught().errorBoxes.empty());
}

TEST_F(MeshManagerTest, MissingGizmoStaysEmptyWithoutTheCube)
{
    UseScratchAssets();
    nox::MeshManager manager;
    EXPECT_EQ(8u, manager.GetResourceCount());
    nox::Mesh* gizmo = manager.GetResource("ScaleGizmo.NOXModel");
    EXPECT_EQ(0u, gizmo->GetBufferFlags());
    EXPECT_EQ(0u, Count(LogFile(), "default cube"));
}

TEST_F(MeshManagerTest, UnloadableModelsBecomeNamedCubes)
{
    UseScratchAssets();
    // A model of another version: rejected by the mesh with its own error, then the cube.
    nox::MeshData triangle;
    triangle.mAttribs.resize(3);
    triangle.mIndices = {0, 1, 2};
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
    EXPECT_EQ(3u, Count(LogFile(), "using a default cube mesh instead"));
    EXPECT_EQ(3u, manager.GetStateResources().size());
    manager.ChangeState();
    EXPECT_EQ(8u, manager.GetResourceCount());
}

namespace
{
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
    ExpectStandIn<nox::TextureManager>("TextureManager");
    ExpectStandIn<nox::FontManager>("FontManager");
    ExpectStandIn<nox::ShaderManager>("ShaderManager");
    ExpectStandIn<nox::MaterialManager>("MaterialManager");
    ExpectStandIn<nox::ParticleSystemManager>("ParticleSystemManager");
    EXPECT_TRUE(test::Caught().errorBoxes.empty());

    nox::MaterialManager materials;
    EXPECT_TRUE(materials.LoadResource("HexPillars.xml", true)->mKeep);
    EXPECT_FALSE(materials.LoadResource("White.xml", false)->mKeep);
}
