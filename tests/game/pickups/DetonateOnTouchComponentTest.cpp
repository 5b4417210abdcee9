// A detonator explodes into its three objects with the time explosion's sound on every
// message, hides, goes GiveAbilityDelay after the first message, and its going allows the
// rewind, however it goes.
#include "game/pickups/DetonateOnTouchComponent.h"

#include "ai/TriggerRegionMessage.h"
#include "graphics/GraphicsComponent.h"
#include "support/MechanicsTestWorld.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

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

// The log tells of each burst and of the rewind locked and allowed, once for each change.
TEST_F(DetonateTest, ExplodesOnEveryMessageAndGrantsTheRewindWhenItGoes)
{
    const std::string burst = "DetonateOnTouchComponent::OnTriggerRegionMessage | Bomb is taken and bursts\n";
    const std::string locked = "TimeRewindManager::SetRewindAllowed | The rewind is locked from now on\n";
    const std::string allowed = "TimeRewindManager::SetRewindAllowed | The rewind is allowed from now on\n";
    std::map<std::string, std::size_t> before;
    for (const std::string& line : {burst, locked, allowed})
        before[line] = test::Count(test::LogFile(), line);
    const auto logged = [&](const std::string& line) { return test::Count(test::LogFile(), line) - before[line]; };
    nox::GameObjectHandle bomb = Make("Detonator.xml", glm::vec3(1.0f, 2.0f, 3.0f));
    bomb->SetName("Bomb");
    Step(30);
    EXPECT_TRUE(bomb.IsValid()) << "nothing before a message";
    Message(bomb);
    Message(bomb);
    EXPECT_EQ(2u, logged(burst));
    for (const char* archetype : {"ExplosionDissolver.xml", "LargeLightBeams.xml", "GravityManipulator.xml"})
        EXPECT_EQ(2, Count(archetype)) << archetype;
    EXPECT_EQ(2, Played("TimeExplosion1.xml"));
    EXPECT_FALSE(bomb->mGraphicsComponent->GetVisible());
    mRewind->SetRewindAllowed(false);
    mRewind->SetRewindAllowed(false);
    EXPECT_EQ(1u, logged(locked));
    const std::size_t allowedBefore = logged(allowed);
    Step(15);
    EXPECT_TRUE(bomb.IsValid());
    EXPECT_FALSE(mRewind->IsRewindAllowed());
    Step(2);
    EXPECT_FALSE(bomb.IsValid());
    EXPECT_TRUE(mRewind->IsRewindAllowed());
    mRewind->SetRewindAllowed(true);
    EXPECT_EQ(allowedBefore + 1, logged(allowed));
}

TEST_F(DetonateTest, AnyOtherEndGrantsTheRewindToo)
{
    nox::GameObjectHandle bomb = Make("Detonator.xml");
    Objects().DestroyObject(bomb);
    EXPECT_TRUE(mRewind->IsRewindAllowed());
}
