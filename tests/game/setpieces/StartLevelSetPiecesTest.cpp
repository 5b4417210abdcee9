// The start level's set pieces under the whole engine on the scripted platform: the blast
// breaks the terrace's box and drives its crates apart, the gate the hero is walked through
// fades in the rewind sign and tints the sky, and the fireflies' flock is cleared when the
// level uninitialises and gathered again when it starts over.
#include "core/HashString.h"
#include "game/gameplay/FlockingComponent.h"
#include "graphics/GraphicsComponent.h"
#include "graphics/GraphicsManager.h"
#include "states/GameStateManager.h"
#include "support/StartLevelWorld.h"

namespace
{
using StartLevelSetPiecesTest = test::StartLevelWorld;
} // namespace

TEST_F(StartLevelSetPiecesTest, TheBlastBreaksTheBoxAndTheGateShowsTheSignAndTheDusk)
{
    Step();
    nox::GameObject* west = Named("YardCrateWest");
    nox::GameObject* east = Named("YardCrateEast");
    ASSERT_TRUE(Named("YardBox") && west && east);
    const float apart = east->mPosition.x - west->mPosition.x;
    const nox::Color sky = mSystem->mGraphicsManager->mSkyboxes.at(0).mColor;
    int steps = 0;
    while (Named("YardBox") && steps < 1200)
    {
        Step();
        ++steps;
    }
    ASSERT_EQ(nullptr, Named("YardBox")) << "the blast reached the box";
    EXPECT_EQ(8, Live("BoxDebris.xml"));
    for (int i = 0; i < 30; ++i)
        Step();
    EXPECT_GT(east->mPosition.x - west->mPosition.x, apart + 2.0f) << "the crates were driven apart";

    // The player walks the hero through the gate (4 wide around x = 40) across its way.
    RunHeroPast(43.0f);
    const nox::GameObject* sign = Named("RewindSign");
    ASSERT_TRUE(sign);
    EXPECT_GT(sign->mGraphicsComponent->GetColor().a, 0);
    EXPECT_NE(sky, mSystem->mGraphicsManager->mSkyboxes.at(0).mColor) << "the sky turns to dusk";
    EXPECT_TRUE(test::Caught().asserts.empty());
}

TEST_F(StartLevelSetPiecesTest, TheFlockGoesWithTheLevelAndGathersAgainOnARestart)
{
    Step();
    const u32 fireflies = HashString("Fireflies");
    ASSERT_EQ(1u, FlockingComponent::sFlocks.count(fireflies));
    EXPECT_EQ(10u, FlockingComponent::sFlocks[fireflies].Size());

    mSystem->mStateManager->GetCurrentState()->UnInit();
    EXPECT_TRUE(FlockingComponent::sFlocks.empty());
    mSystem->mStateManager->GetCurrentState()->Init();
    Step();
    ASSERT_EQ(1u, FlockingComponent::sFlocks.count(fireflies));
    EXPECT_EQ(10u, FlockingComponent::sFlocks[fireflies].Size());
}
