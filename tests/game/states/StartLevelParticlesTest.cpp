// The start level's particle emitters as the gameplay state draws them, with the
// "Particles" option on and off.
#include "game/GameOptions.h"
#include "graphics/GraphicsManager.h"
#include "states/GameStateManager.h"
#include "support/StartLevelWorld.h"

#include "platform/Random.h"

namespace
{
class StartLevelParticlesTest : public test::StartLevelWorld
{
protected:
    void TearDown() override
    {
        SetParticlesOption(true);
        test::StartLevelWorld::TearDown();
    }

    // The generator's next value after one drawing of the state stack from a fixed seed:
    // every evaluated emitter re-seeds it, so it tells whether any particle was evaluated.
    int NextValueAfterDrawing()
    {
        nox::GraphicsManager::Stats().Reset();
        plat::SRand(77);
        mSystem->mStateManager->Draw();
        return plat::Rand();
    }
};
} // namespace

TEST_F(StartLevelParticlesTest, WithTheOptionOffTheRendererIsHandedNoEmitter)
{
    Step();
    ASSERT_NE(nullptr, Named("PillarMist"));
    plat::SRand(77);
    const int untouched = plat::Rand();

    SetParticlesOption(true);
    EXPECT_NE(untouched, NextValueAfterDrawing()) << "the level's emitters are evaluated";

    SetParticlesOption(false);
    EXPECT_EQ(untouched, NextValueAfterDrawing()) << "no particle is evaluated";
    EXPECT_EQ(0u, nox::GraphicsManager::Stats().mCulledEmitters) << "no emitter reaches the culling either";

    SetParticlesOption(true);
    EXPECT_NE(untouched, NextValueAfterDrawing());
    EXPECT_TRUE(test::Caught().asserts.empty());
}
