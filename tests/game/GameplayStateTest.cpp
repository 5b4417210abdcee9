// The gameplay state on the game's own first level, driven by the engine's loop on the
// scripted platform: the skinned figure placed there plays its clip in every step, and a
// rewind record brings its pose back exactly.
#include "game/states/GameplayState.h"

#include "core/MemoryPool.h"
#include "graphics/AnimationComponent.h"
#include "graphics/GraphicsComponent.h"
#include "graphics/Mesh.h"
#include "states/GameStateManager.h"
#include "support/StartLevelWorld.h"

#include <cstring>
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
