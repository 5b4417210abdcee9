// A detonator explodes into its three objects with the time explosion's sound on every
// message, hides, goes GiveAbilityDelay after the first message, and its going allows the
// rewind, however it goes.
#include "game/pickups/DetonateOnTouchComponent.h"

#include "ai/TriggerRegionMessage.h"
#include "graphics/GraphicsComponent.h"
#include "support/MechanicsTestWorld.h"

#include <gtest/gtest.h>

namespace
{
class DetonateTest : public mechtest::MechanicsTest
{
protected:
    static void Message(nox::GameObjectHandle object)
    {
        nox::TriggerRegionMessage message("Bomb", MULTI_ENTER, 0, "Hero", GAME_GOT_PLAYER, "", 0);
        object->SendMessage(message);
    }
};
} // namespace

TEST_F(DetonateTest, ExplodesOnEveryMessageAndGrantsTheRewindWhenItGoes)
{
    nox::GameObjectHandle bomb = Make("Detonator.xml", glm::vec3(1.0f, 2.0f, 3.0f));
    Step(30);
    EXPECT_TRUE(bomb.IsValid()) << "nothing before a message";
    Message(bomb);
    Message(bomb);
    for (const char* archetype : {"ExplosionDissolver.xml", "LargeLightBeams.xml", "GravityManipulator.xml"})
        EXPECT_EQ(2, Count(archetype)) << archetype;
    EXPECT_EQ(2, Played("TimeExplosion1.xml"));
    EXPECT_FALSE(bomb->mGraphicsComponent->GetVisible());
    mRewind->SetRewindAllowed(false);
    Step(15);
    EXPECT_TRUE(bomb.IsValid());
    EXPECT_FALSE(mRewind->IsRewindAllowed());
    Step(2);
    EXPECT_FALSE(bomb.IsValid());
    EXPECT_TRUE(mRewind->IsRewindAllowed());
}

TEST_F(DetonateTest, AnyOtherEndGrantsTheRewindToo)
{
    nox::GameObjectHandle bomb = Make("Detonator.xml");
    Objects().DestroyObject(bomb);
    EXPECT_TRUE(mRewind->IsRewindAllowed());
}
