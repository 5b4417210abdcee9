// The gameplay state on the game's own first level, driven by the engine's loop on the
// scripted platform: the skinned figure placed there plays its clip in every step, and a
// rewind record brings its pose back exactly; the boulder knocks when it lands on its ramp
// and rumbles while it rolls, through the game sounds.
#include "game/states/GameplayState.h"

#include "audio/SoundManager.h"
#include "core/MemoryPool.h"
#include "game/audio/GameSoundManager.h"
#include "graphics/AnimationComponent.h"
#include "graphics/GraphicsComponent.h"
#include "graphics/Mesh.h"
#include "objects/GameManager.h"
#include "physics/PhysicsComponent.h"
#include "states/GameStateManager.h"
#include "support/StartLevelWorld.h"

#include <cstring>
#include <set>
#include <vector>

namespace
{
class GameplayStateTest : public test::StartLevelWorld
{
protected:
    void SetUp() override
    {
        StartLevelWorld::SetUp();
        Step();
        ASSERT_TRUE(mSystem->mStateManager->IsRunning());
    }

    void Frame(int steps)
    {
        for (int i = 0; i < steps; ++i)
            Step();
    }

    static std::vector<glm::mat4> Palette(const nox::AnimationComponent& animation)
    {
        return std::vector<glm::mat4>(animation.GetPalette(), animation.GetPalette() + animation.GetBoneCount());
    }

    static bool SameBits(const std::vector<glm::mat4>& a, const std::vector<glm::mat4>& b)
    {
        return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(glm::mat4)) == 0;
    }
};
} // namespace

TEST_F(GameplayStateTest, TheSkinnedFigureWalksInTheStepAndRewindsToItsRecordedPose)
{
    nox::GameObject* tinker = Named("Tinker");
    ASSERT_NE(nullptr, tinker);
    ASSERT_NE(nullptr, tinker->mGraphicsComponent);
    ASSERT_NE(nullptr, tinker->mGraphicsComponent->mMesh);
    EXPECT_TRUE(tinker->mGraphicsComponent->mMesh->IsSkinned());
    auto* animation = tinker->FindComponent<nox::AnimationComponent>();
    ASSERT_NE(nullptr, animation);
    ASSERT_EQ(15u, animation->GetBoneCount());

    // The state's step runs the clip: time moves on one step at a time and the pose with it.
    const float before = animation->mTime;
    const std::vector<glm::mat4> firstPose = Palette(*animation);
    Frame(10);
    EXPECT_NEAR(before + 10.0f / 60.0f, animation->mTime, 1e-5f);
    EXPECT_FALSE(SameBits(firstPose, Palette(*animation)));

    // Record the object as the rewind does, walk on past the loop's end, load the record.
    nox::MemoryPool pool(4096);
    tinker->SaveState(&pool, true);
    const float recordedTime = animation->mTime;
    const std::vector<glm::mat4> recordedPose = Palette(*animation);
    Frame(75);
    const std::vector<glm::mat4> laterPose = Palette(*animation);
    EXPECT_NE(recordedTime, animation->mTime);
    EXPECT_FALSE(SameBits(recordedPose, laterPose));
    u32 id = 0;
    u32 archetype = 0;
    pool.Read(id);
    pool.Read(archetype);
    ASSERT_EQ(tinker->GetID(), id);
    tinker->LoadState(&pool);
    EXPECT_EQ(pool.mWritePos, pool.mReadPos);
    EXPECT_EQ(recordedTime, animation->mTime);
    EXPECT_TRUE(SameBits(recordedPose, Palette(*animation)));

    // Playing on from there repeats the steps the first run took, bit for bit.
    Frame(75);
    EXPECT_TRUE(SameBits(laterPose, Palette(*animation)));
    EXPECT_TRUE(test::Caught().errorBoxes.empty());
    EXPECT_TRUE(test::Caught().asserts.empty());
}

TEST_F(GameplayStateTest, TheBoulderKnocksWhenItLandsAndRumblesWhileItRolls)
{
    nox::GameObject* boulder = Named("Boulder");
    ASSERT_NE(nullptr, boulder);
    ASSERT_NE(nullptr, boulder->mPhysicsComponent);
    GameSoundManager* sounds = nox::GameManagerManager::Instance()->FindManager<GameSoundManager>();
    ASSERT_NE(nullptr, sounds);
    plat::AudioSystem& audio = mSystem->mSoundManager->GetSystem();

    // Step by step: which impact sounds were started; which rolling sounds play, and in
    // which steps.
    std::set<int> impacts;
    std::set<int> rumbles;
    int firstImpactStep = -1;
    int firstRollingStep = -1;
    int lastRollingStep = -1;
    int rollingSteps = 0;
    std::vector<float> speeds;
    for (int step = 0; step < 600; ++step)
    {
        Step();
        bool rolling = false;
        for (const auto& entry : sounds->GetInstances())
        {
            const SoundInstance& sound = *entry.second;
            bool playing = false;
            audio.IsPlaying(sound.mChannel, &playing);
            if (sound.mName == "Impact.xml" && impacts.insert(entry.first).second && firstImpactStep < 0)
                firstImpactStep = step;
            if (sound.mName == "Rolling.xml" && playing)
            {
                rolling = true;
                rumbles.insert(entry.first);
                EXPECT_EQ(boulder->GetID(), sound.mAttachedID) << "the rumble follows the boulder";
            }
        }
        speeds.push_back(glm::length(boulder->mPhysicsComponent->mVelocity));
        if (rolling)
        {
            firstRollingStep = firstRollingStep < 0 ? step : firstRollingStep;
            lastRollingStep = step;
            ++rollingSteps;
        }
    }

    // It fell about 2.4 units (0.7 s) onto the ramp and knocked once, on landing; rolling
    // down the ramp onto the floor slab knocks no more.
    EXPECT_EQ(1u, impacts.size());
    EXPECT_GE(firstImpactStep, 35);
    EXPECT_LE(firstImpactStep, 45);
    // One rumble, without a break, from the landing for as long as it rolled faster than
    // 1.5 units per second; it came to rest on the floor slab with the rumble stopped.
    EXPECT_EQ(1u, rumbles.size());
    EXPECT_GE(firstRollingStep, firstImpactStep);
    EXPECT_LE(firstRollingStep, firstImpactStep + 5);
    EXPECT_EQ(lastRollingStep - firstRollingStep + 1, rollingSteps);
    EXPECT_GT(rollingSteps, 180);
    // The rumble stops within two steps of the boulder slowing below 1.5 units per
    // second (the effect reads the speed before the step moves it; the game sounds drop
    // a stopped sound in their next update).
    ASSERT_GE(lastRollingStep, 2);
    EXPECT_GE(speeds[lastRollingStep - 2], 1.5f);
    EXPECT_LT(speeds[lastRollingStep + 1], 1.5f);
    EXPECT_LT(lastRollingStep, 400);
    EXPECT_NEAR(0.5f, boulder->mPosition.y, 0.05f);
    EXPECT_GT(boulder->mPosition.x, -68.0f);
    EXPECT_LT(boulder->mPosition.x, -52.0f);
    for (const auto& entry : sounds->GetInstances())
        EXPECT_NE("Rolling.xml", entry.second->mName);
    EXPECT_TRUE(test::Caught().errorBoxes.empty());
    EXPECT_TRUE(test::Caught().asserts.empty());
}
