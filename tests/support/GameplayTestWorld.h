// What the gameplay-component tests share: the rewind tests' world (engine and game
// registrations, physics, timing, scripted keys and a gameplay state through the real step
// order), working in "tests/fixtures/gameplay", with a camera manager and a state manager
// whose top state is the played level (the hero probes the top state's physics group).
#pragma once

#include "game/gameplay/HeroControlComponent.h"
#include "graphics/Camera.h"
#include "graphics/CameraManager.h"
#include "states/GameStateManager.h"
#include "support/RewindTestWorld.h"

#include <unistd.h>

namespace gameplaytest
{
class GameplayWorld : public rewindtest::RewindWorld
{
protected:
    void SetUp() override
    {
        RewindWorld::SetUp();
        // The jump latch is shared by every hero for the life of the process: a hero of an
        // earlier test that jumped must not keep this test's hero from hanging below a
        // platform.
        HeroControlComponent::sJumpLatch = false;
        // The rewind world restores the directory it found at its teardown.
        ASSERT_EQ(0, chdir(test::SourcePath("tests/fixtures/gameplay").c_str()));
        nox::System::Instance()->mCameraManager = new nox::CameraManager();
    }

    void TearDown() override
    {
        nox::System* system = nox::System::Instance();
        if (system->mStateManager)
        {
            // The state belongs to the rewind world, which uninitialises and deletes it.
            system->mStateManager->mStateStack.clear();
            delete system->mStateManager;
            system->mStateManager = nullptr;
        }
        delete system->mCameraManager;
        system->mCameraManager = nullptr;
        RewindWorld::TearDown();
    }

    // Plays the fixture level as the top state of a state manager.
    GameplayState& PlayLevel(const std::string& level)
    {
        GameplayState& played = Play(level);
        nox::System::Instance()->mStateManager = new nox::GameStateManager(&played);
        return played;
    }

    static nox::Camera& MainCamera() { return *nox::System::Instance()->mCameraManager->GetMainCamera(); }
};
} // namespace gameplaytest
