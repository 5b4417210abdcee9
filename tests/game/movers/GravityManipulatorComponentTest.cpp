// A gravity manipulator scales the hero's gravity as it was at the manipulator's making and
// pins the hero horizontally while it lives; making one allows the rewind, hero or not.
#include "game/movers/GravityManipulatorComponent.h"

#include "game/gameplay/GameplayServices.h"
#include "physics/ForceGenerator.h"
#include "physics/PhysicsComponent.h"
#include "support/MechanicsTestWorld.h"

#include <gtest/gtest.h>

namespace
{
using GravityManipulatorTest = mechtest::MechanicsTest;
} // namespace

TEST_F(GravityManipulatorTest, TheHeroRisesPinnedWhileItLives)
{
    nox::GameObjectHandle hero = Make("Runner.xml", glm::vec3(0.0f), "Hero");
    nox::GameObjectHandle manipulator = Make("GravityManipulator.xml");
    EXPECT_TRUE(mRewind->IsRewindAllowed());
    Step();
    EXPECT_EQ(glm::vec3(0.0f, 10.0f, 0.0f), FindGravity(*hero.mObject)->mGravity);
    EXPECT_EQ(1, hero->mPhysicsComponent->mFreezePosition[0]);
    EXPECT_EQ(0, hero->mPhysicsComponent->mFreezePosition[1]);
    EXPECT_EQ(1, hero->mPhysicsComponent->mFreezePosition[2]);
    Step();
    EXPECT_EQ(glm::vec3(0.0f, 10.0f, 0.0f), FindGravity(*hero.mObject)->mGravity) << "from the gravity it found";
    Objects().DestroyObject(manipulator);
    Step();
    EXPECT_EQ(glm::vec3(0.0f, 10.0f, 0.0f), FindGravity(*hero.mObject)->mGravity) << "nothing restores it";
}

TEST_F(GravityManipulatorTest, WithoutAHeroTheRewindIsAllowedAllTheSame)
{
    Make("GravityManipulator.xml");
    Step(3);
    EXPECT_TRUE(mRewind->IsRewindAllowed());
    EXPECT_TRUE(test::Caught().asserts.empty());
}
