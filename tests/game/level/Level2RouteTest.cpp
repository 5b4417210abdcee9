// Level2 under the whole engine on the scripted platform, played as a player plays it: W
// alone (with or without jumps) rides the lift past its doorway to the top and no further;
// Q plays the lift back down past the doorway, E forward again to the moment it stands
// level with it, and D walks the hero out onto the ledge and into the goal. On the way
// the level's machines work where the hero meets them.
#include "game/doors/DoorComponent.h"
#include "game/movers/RotatingObjectComponent.h"
#include "game/rewind/TimeRewindManager.h"
#include "objects/GameObject.h"
#include "objects/GameObjectManager.h"
#include "physics/PhysicsComponent.h"
#include "states/GameStateManager.h"
#include "support/LevelRouteWorld.h"

#include <glm/geometric.hpp>

#include <cmath>
#include <functional>
#include <string>

namespace
{
const char* const kCompleted = "GameplayState::OnLevelComplete | level2.xml completed, next level3.xml";
// The ledge's top; the doorway above it is 40 high.
constexpr float kLedge = 40.0f;

class Level2RouteTest : public test::LevelRouteWorld
{
protected:
    std::string Level() const override { return "level2.xml"; }

    const char* CompletionLine() const override { return kCompleted; }

    float HeroHeight() const { return Named("Hero") ? Hero().GetPosition().y : -1000.0f; }

    // The hero at rest at `at`.
    nox::GameObject& PlaceHero(const glm::vec3& at)
    {
        nox::GameObject& hero = Hero();
        hero.mPosition = at;
        hero.mWorldMatrixValid = 0;
        hero.mInvWorldMatrixValid = 0;
        hero.mPhysicsComponent->mVelocity = glm::vec3(0.0f);
        return hero;
    }

    int Live(const std::string& archetype) const
    {
        int count = 0;
        for (const auto& entry : mSystem->mObjectManager->mActiveObjects)
            count += !entry.second->mDestroyPending && entry.second->GetArchetypeName() == archetype;
        return count;
    }

    glm::vec3 At(const std::string& name) const { return Named(name)->GetPosition(); }

};
} // namespace

// W held from the start, with or without jumps: the hero crosses the disc, passes the guard,
// steps onto the lift and rides it, pressed against its north wall, to the top.
TEST_F(Level2RouteTest, RunningForwardRidesTheLiftPastTheDoorwayToTheTop)
{
    const struct
    {
        const char* what;
        int jumpEvery;
    } cases[] = {{"W alone", 0}, {"W with jumps", 40}, {"W with quick jumps", 17}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        Restart();
        Hold(NOX_KEY_W, true);
        for (int step = 1; step <= 3600 && !Completed(); ++step)
        {
            if (c.jumpEvery && step % c.jumpEvery == 0)
                Hold(NOX_KEY_SPACE, true);
            if (c.jumpEvery && step % c.jumpEvery == 2)
                Hold(NOX_KEY_SPACE, false);
            Step();
        }
        Hold(NOX_KEY_W, false);
        Hold(NOX_KEY_SPACE, false);
        EXPECT_FALSE(Completed());
        ASSERT_NE(nullptr, Named("Hero"));
        EXPECT_GT(HeroHeight(), 190.0f) << "stranded at the top";
        EXPECT_TRUE(Named("Lift")->GetComponent<DoorComponent>().IsOpen());
    }
}

// Up to the top, Q back down below the doorway, E forward to it, D out to the goal: from
// anywhere in the two seconds the lift takes to pass the doorway, from well below the ledge
// (the hero walks into its face until the lift lifts it up to the doorway) to high in it.
TEST_F(Level2RouteTest, TheRewindAndEForwardStopTheLiftAtTheDoorway)
{
    for (float stop : {kLedge - 25.0f, kLedge - 15.0f, kLedge - 3.0f, kLedge + 10.0f, kLedge + 16.0f})
    {
        SCOPED_TRACE(stop);
        Restart();
        Hold(NOX_KEY_W, true);
        ASSERT_GT(StepUntil([&] { return Named("Lift")->GetComponent<DoorComponent>().IsOpen(); }, 1800), 0);
        Hold(NOX_KEY_W, false);
        Steps(30);
        ASSERT_GT(HeroHeight(), 190.0f);

        TimeRewindManager& rewind = TimeRewindManager::Global();
        Hold(NOX_KEY_Q, true);
        ASSERT_GT(StepUntil([&] { return HeroHeight() < kLedge - 30.0f; }, 1800), 0) << "played back past the doorway";
        Hold(NOX_KEY_Q, false);
        Step();
        EXPECT_TRUE(rewind.IsRewinding());
        Hold(NOX_KEY_E, true);
        ASSERT_GT(StepUntil([&] { return HeroHeight() > stop; }, 600), 0) << "forward again to the doorway";
        Hold(NOX_KEY_E, false);
        Step();
        EXPECT_TRUE(rewind.IsRewinding());
        EXPECT_LT(HeroHeight(), stop + 4.0f);

        Hold(NOX_KEY_D, true);
        EXPECT_GT(StepUntil([&] { return Completed(); }, 600), 0) << HeroHeight();
        Hold(NOX_KEY_D, false);
    }
    EXPECT_TRUE(test::Caught().asserts.empty());
}

// The machines of the way, each where the hero meets it: the switch sets the disc turning
// with its crate aboard and the slab beside it rising and sinking with its load; the guard
// fires at a hero within its range; a drifting stone hangs where the hero touches it; the
// sail and the fireflies move from the start.
TEST_F(Level2RouteTest, TheMachinesWorkWhereTheHeroMeetsThem)
{
    const glm::vec3 sail = At("MillSail");
    const glm::vec3 firefly = At("flocking");
    const glm::vec3 crate = At("DiscCrate");
    const glm::vec3 cargo = At("CargoA");
    const glm::vec3 disc = At("Disc");
    Hold(NOX_KEY_W, true);
    ASSERT_GT(StepUntil([&] { return Hero().GetPosition().z < -20.0f; }, 300), 0);
    Hold(NOX_KEY_W, false);
    PlaceHero(glm::vec3(-20.0f, 0.2f, 20.0f));
    EXPECT_TRUE(Named("Disc")->GetComponent<RotatingObjectComponent>().mActive) << "the switch set the disc turning";
    Steps(90);
    const glm::vec3 rode = At("DiscCrate");
    EXPECT_GT(glm::length(rode - crate), 5.0f) << "the crate rides the disc";
    EXPECT_NEAR(glm::length(glm::vec2(crate.x - disc.x, crate.z - disc.z)),
                glm::length(glm::vec2(rode.x - disc.x, rode.z - disc.z)), 1.0f);
    EXPECT_GT(std::abs(At("CargoA").y - cargo.y), 1.0f) << "the floater lifts or lowers its load";
    EXPECT_GT(glm::length(At("MillSail") - sail), 5.0f) << "the sail turns";
    EXPECT_GT(glm::length(At("flocking") - firefly), 0.5f) << "the fireflies wander";

    // A drifting stone, still high up: the hero stands where it comes down.
    nox::GameObject& stone = *Named("DriftStoneC");
    ASSERT_GT(stone.GetPosition().y, 30.0f);
    PlaceHero(glm::vec3(stone.GetPosition().x, 0.2f, stone.GetPosition().z));
    ASSERT_GT(StepUntil([&] { return stone.mPhysicsComponent->mFreezePosition[1] != 0; }, 900), 0);
    const float hung = stone.GetPosition().y;
    EXPECT_GT(hung, 10.0f) << "it hangs above the ground";
    PlaceHero(glm::vec3(0.0f, 0.2f, 20.0f));
    Steps(60);
    EXPECT_EQ(hung, stone.GetPosition().y);

    // Within forty units of the guard: it fires.
    const glm::vec3 guard = At("Guard");
    PlaceHero(glm::vec3(0.0f, 0.2f, guard.z));
    EXPECT_GT(StepUntil([&] { return Live("BulletEnemyNormal.xml") > 0; }, 240), 0);
    EXPECT_TRUE(test::Caught().asserts.empty());
}
