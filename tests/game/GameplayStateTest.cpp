// The gameplay state on the game's own first level, driven by the engine's loop on the
// scripted platform: the skinned figure placed there plays its clip in every step, and a
// rewind record brings its pose back exactly.
#include "game/states/GameplayState.h"

#include "core/FrameRateController.h"
#include "core/MemoryPool.h"
#include "core/System.h"
#include "game/Registration.h"
#include "graphics/AnimationComponent.h"
#include "graphics/GraphicsComponent.h"
#include "graphics/Mesh.h"
#include "objects/GameObject.h"
#include "objects/GameObjectCollection.h"
#include "objects/GameObjectManager.h"
#include "states/GameStateManager.h"
#include "support/TestSupport.h"

#include "platform/fake/FakePlatform.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace
{
class GameplayStateTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        plat::fake::Reset();
        plat::fake::SetNow(1000000000ull);
        test::Caught().Clear();
        mSystem = nox::System::Instance();
        nox::GameObjectCollectionManager::Instance()->PushStack();
        mSystem->Init(new GameplayState("level0.xml"));
        // As the program entry does before its loop.
        RegisterGameEnums();
        RegisterGameComponents();
        RegisterGameMessageHandlers();
        RegisterAIStates();
        // The first frame loads the level.
        Frame(1);
        ASSERT_TRUE(mSystem->mStateManager->IsRunning());
    }

    void TearDown() override
    {
        if (mSystem->mStateManager)
            mSystem->Shutdown();
        nox::System::DeleteInstance();
        nox::NOXDeleteSingletons();
        plat::fake::Reset();
    }

    // Runs frames of real time worth `steps` fixed steps, one step per frame.
    void Frame(int steps)
    {
        for (int i = 0; i < steps; ++i)
        {
            mSystem->mFrameRateController->Reset();
            plat::fake::AdvanceSeconds(1.5 / 60.0);
            mSystem->GameLogicUpdate();
        }
    }

    static std::vector<glm::mat4> Palette(const nox::AnimationComponent& animation)
    {
        return std::vector<glm::mat4>(animation.GetPalette(), animation.GetPalette() + animation.GetBoneCount());
    }

    static bool SameBits(const std::vector<glm::mat4>& a, const std::vector<glm::mat4>& b)
    {
        return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(glm::mat4)) == 0;
    }

    nox::System* mSystem = nullptr;
};
} // namespace

TEST_F(GameplayStateTest, TheSkinnedFigureWalksInTheStepAndRewindsToItsRecordedPose)
{
    nox::GameObjectHandle handle = mSystem->mObjectManager->FindObjectByName("Tinker");
    ASSERT_TRUE(handle.IsValid());
    nox::GameObject* tinker = handle.operator->();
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
