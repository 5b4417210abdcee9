// What the tests of the visual components share: a scratch working directory whose
// "assets/meshes/" holds a small skinned rig and whose "assets/objects/" the test fills, the
// enumeration table, the frame-rate controller, an object manager with the engine's
// component factories, and the mesh, material and shader managers. The rig is RigModel.h's.
#pragma once

#include "core/EngineEnums.h"
#include "core/FrameRateController.h"
#include "core/StringToEnum.h"
#include "core/System.h"
#include "engine/EngineRegistration.h"
#include "graphics/MaterialManager.h"
#include "graphics/MeshManager.h"
#include "graphics/ModelFile.h"
#include "graphics/ShaderManager.h"
#include "objects/GameObject.h"
#include "objects/GameObjectManager.h"
#include "support/RigModel.h"
#include "support/TestSupport.h"

#include <glm/gtc/matrix_transform.hpp>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace gfxtest
{
class GraphicsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        test::Caught().Clear();
        char cwd[4096];
        ASSERT_NE(nullptr, getcwd(cwd, sizeof(cwd)));
        mOldDirectory = cwd;
        namespace fs = std::filesystem;
        const std::string world = test::ScratchFolder() + "/graphics";
        fs::remove_all(world);
        fs::create_directories(world + "/assets/meshes");
        fs::create_directories(world + "/assets/objects");
        ASSERT_EQ(0, chdir(world.c_str()));

        nox::System* system = nox::System::Instance();
        system->mStringToEnum = new nox::StringToEnum();
        RegisterEngineEnums();
        system->mFrameRateController = new nox::FrameRateController(60.0f);
        system->mMeshManager = new nox::MeshManager();
        system->mMaterialManager = new nox::MaterialManager();
        system->mShaderManager = new nox::ShaderManager();
        system->mObjectManager = new nox::GameObjectManager();
        nox::RegisterEngineComponents();
        ASSERT_TRUE(nox::WriteModelFile("Rig.NOXModel", RigModel()));
        test::Caught().Clear();
    }

    void TearDown() override
    {
        nox::System* system = nox::System::Instance();
        delete system->mObjectManager;
        delete system->mShaderManager;
        delete system->mMaterialManager;
        delete system->mMeshManager;
        delete system->mFrameRateController;
        delete system->mStringToEnum;
        nox::System::DeleteInstance();
        nox::NOXDeleteSingletons();
        EXPECT_EQ(0, chdir(mOldDirectory.c_str()));
    }

    static nox::GameObjectManager* objects() { return nox::System::Instance()->mObjectManager; }
    static nox::MeshManager* meshes() { return nox::System::Instance()->mMeshManager; }

    // Writes "assets/objects/<name>" holding `body` inside its <Object> element.
    static void WriteArchetype(const std::string& name, const std::string& body)
    {
        std::ofstream("assets/objects/" + name) << "<Object>\n" << body << "\n</Object>\n";
    }

    std::string mOldDirectory;
};
} // namespace gfxtest
