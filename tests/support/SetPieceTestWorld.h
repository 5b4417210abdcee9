// What the set-piece tests share: the level-mechanics world (MechanicsTestWorld.h) with the
// archetypes of tests/fixtures/setpieces added, the "Fracture.xml" sound, a shader manager
// with the game's "Dissolve.xml" program, the flocks' class-wide settings back at their
// start values around every test, and a world step that runs the physics between the
// updates and the post-updates, as the gameplay state does.
#pragma once

#include "game/gameplay/FlockingComponent.h"
#include "graphics/ShaderManager.h"
#include "physics/PhysicsManager.h"
#include "support/MechanicsTestWorld.h"

#include <filesystem>
#include <string>

namespace settest
{
class SetPieceTest : public mechtest::MechanicsTest
{
protected:
    void SetUp() override
    {
        mechtest::MechanicsTest::SetUp();
        const std::string objects = mFolder.mWorld + "/assets/objects/";
        for (const auto& file :
             std::filesystem::directory_iterator(test::SourcePath("tests/fixtures/setpieces/objects")))
            std::filesystem::copy_file(file.path(), objects + file.path().filename().string(),
                                       std::filesystem::copy_options::overwrite_existing);
        mFolder.Write("/assets/sounddescriptors/Fracture.xml", Descriptor("once.wav", false));
        const std::string shaders = mFolder.mWorld + "/assets/shaders/";
        std::filesystem::create_directories(shaders + "sourcecode");
        for (const char* file : {"Dissolve.xml", "sourcecode/Default.vert", "sourcecode/Default.frag"})
            std::filesystem::copy_file(test::SourcePath(std::string("assets/shaders/") + file), shaders + file,
                                       std::filesystem::copy_options::overwrite_existing);
        nox::System::Instance()->mShaderManager = new nox::ShaderManager();
        ResetFlockSettings();
        test::Caught().Clear();
    }

    void TearDown() override
    {
        delete nox::System::Instance()->mShaderManager;
        nox::System::Instance()->mShaderManager = nullptr;
        FlockingComponent::ClearFlocks();
        ResetFlockSettings();
        mechtest::MechanicsTest::TearDown();
    }

    static void ResetFlockSettings()
    {
        FlockingComponent::sMaxForceSq = 1.0f;
        FlockingComponent::sCohesionMultiplier = 1.0f;
        FlockingComponent::sSeparationMultiplier = 1.0f;
        FlockingComponent::sAlignmentMultiplier = 1.0f;
        FlockingComponent::sRadius = 1.0f;
        FlockingComponent::sMaxSpeed = 1.0f;
        FlockingComponent::sWanderRadius = 1.0f;
        FlockingComponent::sWanderDistance = 1.0f;
        FlockingComponent::sWanderMultiplier = 1.0f;
        FlockingComponent::sWanderJitter = 1.0f;
        FlockingComponent::sSeekStrength = 0.005f;
        FlockingComponent::sSlerp = true;
        FlockingComponent::sBehaviourFlags = 0;
    }

    static nox::PhysicsManager& Physics() { return *nox::System::Instance()->mPhysicsManager; }

    // World steps with physics: every Update, the physics step over every object, every
    // PostUpdate, the recycling of what was destroyed, then the level clock moves on.
    void PhysicsStep(int count = 1)
    {
        for (int i = 0; i < count; ++i)
        {
            mAll->UpdateAll();
            Physics().Update(*mAll);
            mSounds->Update();
            mAll->PostUpdateAll();
            Objects().RecycleDestroyedObjects();
            mAll->Purge();
            Timing().mLevelClock += Timing().mStep;
        }
    }
};
} // namespace settest
