// The graphics test world with what particles and tubes add: the particle-system manager
// over a scratch "assets/particlesystems/" folder the test fills, the game's own shaders,
// materials, textures and cube mesh (linked in from the source tree), the random-sequence
// table as the game makes it at start-up, and the graph factories.
#pragma once

#include "core/RandomSequence.h"
#include "graphics/Graphs.h"
#include "graphics/ParticleSystemManager.h"
#include "support/GraphicsTestWorld.h"

#include "platform/Random.h"

#include <filesystem>
#include <fstream>
#include <string>

namespace gfxtest
{
class ParticleTest : public GraphicsTest
{
protected:
    void SetUp() override
    {
        GraphicsTest::SetUp();
        namespace fs = std::filesystem;
        fs::create_directories("assets/particlesystems");
        for (const char* folder : {"shaders", "materials", "textures"})
            fs::create_directory_symlink(test::SourcePath(std::string("assets/") + folder),
                                         std::string("assets/") + folder);
        fs::copy_file(test::SourcePath("assets/meshes/Cube.NOXModel"), "assets/meshes/Cube.NOXModel");
        nox::System::Instance()->mParticleSystemManager = new nox::ParticleSystemManager();
        // The table is the first thing the game draws at start-up.
        plat::SRand(1);
        nox::RandomSequenceManager::Instance()->Load();
        nox::RegisterGraphFactories();
        test::Caught().Clear();
    }

    void TearDown() override
    {
        // Objects first: their emitters refer to the particle systems.
        nox::System* system = nox::System::Instance();
        delete system->mObjectManager;
        system->mObjectManager = nullptr;
        delete system->mParticleSystemManager;
        system->mParticleSystemManager = nullptr;
        GraphicsTest::TearDown();
    }

    static nox::ParticleSystemManager* particleSystems() { return nox::System::Instance()->mParticleSystemManager; }

    // Writes "assets/particlesystems/<name>" holding `body` inside its root element.
    static void WriteParticleSystem(const std::string& name, const std::string& body)
    {
        std::ofstream("assets/particlesystems/" + name) << "<ParticleSystem>\n" << body << "\n</ParticleSystem>\n";
    }

    static void SetLevelClock(float seconds) { nox::System::Instance()->mFrameRateController->mLevelClock = seconds; }
};
} // namespace gfxtest
