// The start level's encounter run by the whole engine on the scripted platform, step by
// step as the game runs it: the player runs the hero up to an enemy, which sees it, chases
// it and shoots, its shots humming as they fly and bursting into time explosions where they
// go through the hero, then on into a gate whose camera sweep starts and ends on time.
#include "ai/AIComponent.h"
#include "ai/AIState.h"
#include "ai/StateMachine.h"
#include "core/FrameRateController.h"
#include "core/HashString.h"
#include "core/System.h"
#include "game/audio/GameSoundManager.h"
#include "game/Registration.h"
#include "game/states/GameplayState.h"
#include "graphics/CameraManager.h"
#include "objects/GameObject.h"
#include "objects/GameObjectCollection.h"
#include "objects/GameObjectManager.h"
#include "objects/GameManager.h"
#include "states/GameStateManager.h"
#include "support/StartLevelWorld.h"
#include "support/TestSupport.h"

#include "platform/fake/FakePlatform.h"

#include <glm/geometric.hpp>
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace
{
class EncounterLevelTest : public test::StartLevelWorld
{
protected:
    bool CinematicActive() const
    {
        const nox::CameraManager* cameras = mSystem->mCameraManager;
        return cameras->GetActiveCamera() == cameras->GetCinematicCamera();
    }
};
} // namespace

TEST_F(EncounterLevelTest, TheEnemySeesChasesAndShootsTheHeroAndTheGatePlaysItsSweepOnTime)
{
    Step();
    ASSERT_TRUE(mSystem->mStateManager->IsRunning());
    nox::GameObject* sentinel = Named("Sentinel");
    nox::GameObject* hero = Named("Hero");
    ASSERT_NE(nullptr, sentinel);
    ASSERT_NE(nullptr, hero);
    const nox::StateMachine* brain = sentinel->GetComponent<nox::AIComponent>().GetStateMachine("Brain");
    ASSERT_NE(nullptr, brain);

    std::vector<std::string> brainStates{"Idle"};
    std::set<u32> bullets;
    std::set<u32> humming;    // bullets a "Laser.xml" sound was attached to
    std::set<u32> explosions; // time explosions seen
    int sentinelShots = 0;
    int cinematicStart = -1;
    int cinematicEnd = -1;
    float heroXAtGate = 0.0f;
    // Into sight of the sentinel (at x = 52, 5 to the side), which sees the hero within 12
    // units, comes after it and shoots within 6; three seconds there, then on through the
    // gate.
    RunHeroPast(42.0f);
    for (int step = 1; step <= 60 * 25; ++step)
    {
        if (step == 180)
            plat::fake::PushKey(NOX_KEY_D, true);
        if (step > 180 && CinematicActive())
            plat::fake::PushKey(NOX_KEY_D, false);
        Step();
        const std::string state = brain->GetCurrentState() ? brain->GetCurrentState()->mName : "";
        if (state != brainStates.back())
            brainStates.push_back(state);
        // New bullets that leave from the sentinel's body are its shots.
        for (const auto& entry : mSystem->mObjectManager->mActiveObjects)
        {
            nox::GameObject* object = entry.second;
            if (object->GetArchetypeName() != "BulletEnemyNormal.xml" || !bullets.insert(object->GetID()).second)
                continue;
            if (glm::length(object->GetPosition() - sentinel->GetPosition()) < 1.5f)
                ++sentinelShots;
        }
        for (const auto& entry : mSystem->mObjectManager->mActiveObjects)
            if (entry.second->GetArchetypeName() == "ExplosionTime.xml")
                explosions.insert(entry.first);
        if (const auto* sounds = nox::GameManagerManager::Instance()->FindManager<GameSoundManager>())
            for (const auto& instance : sounds->GetInstances())
                if (instance.second->mName == "Laser.xml" && bullets.count(instance.second->mAttached.GetID()))
                    humming.insert(instance.second->mAttached.GetID());
        if (CinematicActive() && cinematicStart < 0)
        {
            cinematicStart = step;
            heroXAtGate = hero->GetPosition().x;
        }
        if (!CinematicActive() && cinematicStart >= 0 && cinematicEnd < 0)
            cinematicEnd = step;
    }

    // Seen, chased, shot at.
    ASSERT_GE(brainStates.size(), 3u);
    EXPECT_EQ((std::vector<std::string>{"Idle", "Pursue", "Shoot"}),
              std::vector<std::string>(brainStates.begin(), brainStates.begin() + 3));
    EXPECT_GT(sentinelShots, 0);
    EXPECT_EQ(bullets.size(), humming.size()) << "every shot hums while it flies";
    EXPECT_FALSE(explosions.empty()) << "shots burst where they go through the hero";

    // The hero (3 units round) ran into the gate (4 wide around x = 70) and the sweep began
    // at once: half a second of blending in, six along the path, half a second back.
    ASSERT_GT(cinematicStart, 0);
    EXPECT_GT(heroXAtGate, 63.0f);
    EXPECT_LT(heroXAtGate, 70.0f);
    ASSERT_GT(cinematicEnd, 0);
    EXPECT_NEAR(7.0 * 60.0, cinematicEnd - cinematicStart, 2.0);
    EXPECT_EQ(mSystem->mCameraManager->GetMainCamera(), mSystem->mCameraManager->GetActiveCamera());

    EXPECT_TRUE(test::Caught().asserts.empty());
    for (const std::string& box : test::Caught().errorBoxes)
        ADD_FAILURE() << box;
}
