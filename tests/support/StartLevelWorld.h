// The whole engine on the game's start level, as the editor-enabled build's entry starts
// it, on the scripted platform: System::Init with the gameplay state on "level0.xml" (or
// the level a test world names), then the game's registrations. Tests drive it one fixed
// step per frame.
#pragma once

#include "core/EngineEnums.h"
#include "core/FrameRateController.h"
#include "core/System.h"
#include "game/Registration.h"
#include "game/states/GameplayState.h"
#include "objects/GameObject.h"
#include "objects/GameObjectCollection.h"
#include "objects/GameObjectManager.h"
#include "support/TestSupport.h"

#include "platform/fake/FakePlatform.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace test
{
class StartLevelWorld : public ::testing::Test
{
protected:
    void SetUp() override
    {
        plat::fake::Reset();
        plat::fake::SetNow(1000000000ull);
        Caught().Clear();
        nox::GameObjectCollectionManager::Instance()->PushStack();
        mSystem = nox::System::Instance();
        mSystem->Init(new GameplayState(Level()));
        RegisterGameEnums();
        RegisterGameComponents();
        RegisterGameMessageHandlers();
        RegisterAIStates();
        RegisterAudioLayeringConditions();
    }

    // The level the gameplay state starts on.
    virtual std::string Level() const { return "level0.xml"; }

    void TearDown() override
    {
        mSystem->Shutdown();
        nox::System::DeleteInstance();
        nox::NOXDeleteSingletons();
        plat::fake::Reset();
    }

    // One frame holding exactly one fixed step (the first one loads the level).
    void Step()
    {
        mSystem->mFrameRateController->Reset();
        plat::fake::AdvanceSeconds(1.5 / 60.0);
        mSystem->GameLogicUpdate();
    }

    void Steps(int count)
    {
        for (int i = 0; i < count; ++i)
            Step();
    }

    // Steps until `done` holds, at most `limit` steps; the steps taken, or -1.
    int StepUntil(const std::function<bool()>& done, int limit)
    {
        for (int step = 1; step <= limit; ++step)
        {
            Step();
            if (done())
                return step;
        }
        return -1;
    }

    // A key held down or let go, as a player's hand does it; the next step reads it.
    static void Hold(int key, bool down) { plat::fake::PushKey(key, down); }

    // Steers the hero as a player would: D held (the camera looks down -z, so the hero runs
    // along +x) until it has passed `x`, then let go. At most `limit` steps.
    void RunHeroPast(float x, int limit = 600)
    {
        nox::GameObject* hero = Named("Hero");
        ASSERT_NE(nullptr, hero);
        plat::fake::PushKey(NOX_KEY_D, true);
        for (int i = 0; i < limit && hero->GetPosition().x < x; ++i)
            Step();
        plat::fake::PushKey(NOX_KEY_D, false);
        Step();
        EXPECT_GE(hero->GetPosition().x, x);
    }

    // The live object of that name, or null.
    nox::GameObject* Named(const std::string& name) const
    {
        const nox::GameObjectHandle handle = mSystem->mObjectManager->FindObjectByName(name);
        return handle.IsValid() ? handle.mObject : nullptr;
    }

    // How many objects made from `archetype` live now (not waiting to be destroyed).
    int Live(const std::string& archetype) const
    {
        int count = 0;
        for (const auto& entry : mSystem->mObjectManager->mActiveObjects)
            count += !entry.second->mDestroyPending && entry.second->GetArchetypeName() == archetype;
        return count;
    }

    nox::System* mSystem = nullptr;
};
} // namespace test
