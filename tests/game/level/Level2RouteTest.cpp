// Level2 under the whole engine on the scripted platform, played as a player plays it:
// running forward (W alone, with jumps, pressing east or west against the shaft all the way
// up, or turning back as the gate of the way in drops behind the hero) rides the lift past
// its shut doorway and on up into the spikes under the shaft's ceiling, where the hero
// dies. High in the shaft, long before that, the hero's passing opened the doorway's
// shutter, which the rewind does not play back, so Q plays the hero back to life and the
// lift back down past the open doorway, E forward again to the moment it stands level with
// it, and D walks the hero out onto the ledge and into the goal. Time stands still while
// the hero lies dead, so that moment stays in the history however long the player waits. A
// rewind to the level's start leaves the way open: played forward with E, or run again, the
// lift rises again past the open doorway. On the way the level's machines work where the
// hero meets them.
#include "game/doors/DoorComponent.h"
#include "game/movers/RotatingObjectComponent.h"
#include "game/rewind/TimeRewindManager.h"
#include "objects/GameObject.h"
#include "objects/GameObjectManager.h"
#include "physics/PhysicsComponent.h"
#include "states/GameStateManager.h"
#include "support/LevelRouteWorld.h"

#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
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

    // NaN while the hero lies dead, so that no height compares true.
    float HeroHeight() const { return Named("Hero") ? Hero().GetPosition().y : std::nanf(""); }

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

    glm::vec3 At(const std::string& name) const { return Named(name)->GetPosition(); }

    // Where the fireflies are, by id.
    std::map<u32, glm::vec3> Fireflies() const
    {
        std::map<u32, glm::vec3> at;
        for (const auto& entry : mSystem->mObjectManager->mActiveObjects)
            if (entry.second->GetName() == "flocking")
                at[entry.first] = entry.second->GetPosition();
        return at;
    }

    DoorComponent& Door(const std::string& name) const { return Named(name)->GetComponent<DoorComponent>(); }

    // W held until the lift starts rising under the hero.
    void WalkOntoTheLift()
    {
        Hold(NOX_KEY_W, true);
        ASSERT_GT(StepUntil([&] { return !Door("Lift").IsClosed(); }, 1200), 0) << "onto the lift";
        Hold(NOX_KEY_W, false);
    }

    // How high the lift's top stands (level with the floor at rest, 200 up at the top).
    float LiftHeight() const { return At("Lift").y + 1.0f; }

    // Onto the lift and up into the ceiling's spikes, which kill the hero, the shutter below
    // long open; the death stops time and starts the rewind.
    void RideToTheTop()
    {
        ASSERT_NO_FATAL_FAILURE(WalkOntoTheLift());
        float last = HeroHeight();
        for (int step = 0; step < 900 && Named("Hero"); ++step)
        {
            last = HeroHeight();
            Step();
        }
        ASSERT_EQ(nullptr, Named("Hero")) << "killed at the top";
        EXPECT_GT(last, 190.0f) << "died at the top";
        EXPECT_TRUE(Door("Shutter").IsOpen());
        ASSERT_GT(StepUntil([&] { return TimeRewindManager::Global().IsRewinding(); }, 300), 0)
            << "the death starts the rewind";
    }

    // `key` held until `done` holds (at most `limit` steps), then let go for a step.
    bool HoldUntil(int key, const std::function<bool()>& done, int limit)
    {
        Hold(key, true);
        const bool reached = StepUntil(done, limit) > 0;
        Hold(key, false);
        Step();
        return reached;
    }

    // D held until the goal is reached.
    bool WalkOutToTheGoal() { return HoldUntil(NOX_KEY_D, [&] { return Completed(); }, 600); }

    // Where the hero stands inside the shaft's walls.
    bool InTheShaft() const
    {
        if (!Named("Hero"))
            return false;
        const glm::vec3 at = Hero().GetPosition();
        return std::abs(at.x) < 12.0f && at.z > -277.0f && at.z < -253.0f;
    }
};
} // namespace

// Running forward, however the hero presses and jumps on the way up, never reaches the
// ledge: the doorway's shutter is shut while the lift passes it, opens only once the lift
// stands well above it and is fully open before the hero can reach the spikes, and the
// hero stays in the shaft until the spikes kill it at the top. Nor does a crate pushed
// against the ledge's wall lift the hero over it.
TEST_F(Level2RouteTest, RunningForwardRidesPastTheShutDoorwayIntoTheSpikesAtTheTop)
{
    const struct
    {
        const char* what;
        int jumpEvery;
        int jumpHeld;  // steps Space is held each jump
        int onTheLift; // the key held once the lift rises, in place of W
    } cases[] = {{"W alone", 0, 0, NOX_KEY_W},
                 {"W with jumps", 40, 2, NOX_KEY_W},
                 {"W with quick jumps", 17, 2, NOX_KEY_W},
                 {"W with Space held high", 70, 40, NOX_KEY_W},
                 {"D on the lift", 0, 0, NOX_KEY_D},
                 {"D with jumps on the lift", 23, 2, NOX_KEY_D},
                 {"A with Space held high on the lift", 60, 35, NOX_KEY_A}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        Restart();
        Hold(NOX_KEY_W, true);
        int held = NOX_KEY_W;
        float shutterMoved = -1.0f; // the lift's height as the shutter starts to open
        float jumped = 0.0f;        // the hero's greatest height above the lift
        float last = 0.0f;          // the hero's height in its last step alive
        bool leftTheShaft = false;
        bool openAtDeath = false;
        for (int step = 1; step <= 2400 && !Completed(); ++step)
        {
            if (held != c.onTheLift && !Door("Lift").IsClosed())
            {
                Hold(held, false);
                Hold(held = c.onTheLift, true);
            }
            if (c.jumpEvery && step % c.jumpEvery == 0)
                Hold(NOX_KEY_SPACE, true);
            if (c.jumpEvery && step % c.jumpEvery == c.jumpHeld)
                Hold(NOX_KEY_SPACE, false);
            Step();
            if (shutterMoved < 0.0f && !Door("Shutter").IsClosed())
                shutterMoved = LiftHeight();
            if (!Named("Hero"))
            {
                openAtDeath = Door("Shutter").IsOpen();
                break;
            }
            last = HeroHeight();
            if (LiftHeight() > 1.0f)
                jumped = std::max(jumped, last - LiftHeight());
            leftTheShaft |= LiftHeight() > 5.0f && !InTheShaft();
        }
        Hold(held, false);
        Hold(NOX_KEY_SPACE, false);
        EXPECT_FALSE(Completed());
        // Above the doorway's top the hero is past it for good: the lift only rises.
        EXPECT_GT(shutterMoved, kLedge + 40.0f) << "the shutter opened as the hero could still reach the doorway";
        EXPECT_FALSE(leftTheShaft);
        EXPECT_EQ(nullptr, Named("Hero")) << "killed at the top";
        EXPECT_GT(last, 190.0f);
        EXPECT_TRUE(openAtDeath) << "the shutter fully open before the hero died; jumped " << jumped;
        EXPECT_GT(StepUntil([&] { return TimeRewindManager::Global().IsRewinding(); }, 300), 0);
    }

    // A crate pushed as far north as it goes under the ledge, the hero on it, jumping north.
    Restart();
    nox::GameObject& crate = *Named("DiscCrate");
    crate.mPosition = glm::vec3(30.0f, 4.5f, -247.4f);
    crate.mWorldMatrixValid = 0;
    crate.mInvWorldMatrixValid = 0;
    PlaceHero(glm::vec3(30.0f, 9.5f, -247.4f));
    Steps(30);
    ASSERT_GT(HeroHeight(), 8.0f) << "on the crate";
    bool overTheLedge = false;
    Hold(NOX_KEY_W, true);
    for (int step = 0; step < 300; ++step)
    {
        Hold(NOX_KEY_SPACE, step % 50 < 30);
        Step();
        overTheLedge |= Named("Hero") && Hero().GetPosition().z < -253.0f && HeroHeight() > kLedge - 1.0f;
    }
    Hold(NOX_KEY_W, false);
    Hold(NOX_KEY_SPACE, false);
    EXPECT_FALSE(overTheLedge);
    EXPECT_TRUE(test::Caught().asserts.empty());
}

// Up into the spikes, the shutter open below, Q back to life and down below the doorway (the
// shutter stays open), E forward to it, D out to the goal: from anywhere in the two seconds
// the lift takes to pass the doorway, from well below the ledge (the hero walks into its
// face until the lift lifts it up to the doorway) to high in it. And so after the hero has
// lain dead at the top for longer than the history reaches back: time stood still, and Q
// still plays back all the way to the level's start.
TEST_F(Level2RouteTest, TheRewindPlaysTheLiftBackPastTheOpenedDoorwayAndEStopsItThere)
{
    TimeRewindManager& rewind = TimeRewindManager::Global();
    for (float stop : {kLedge - 25.0f, kLedge - 15.0f, kLedge - 3.0f, kLedge + 10.0f, kLedge + 16.0f})
    {
        SCOPED_TRACE(stop);
        Restart();
        ASSERT_NO_FATAL_FAILURE(RideToTheTop());

        ASSERT_TRUE(HoldUntil(NOX_KEY_Q, [&] { return HeroHeight() < kLedge - 30.0f; }, 1800))
            << "played back past the doorway";
        EXPECT_TRUE(rewind.IsRewinding());
        EXPECT_TRUE(Door("Shutter").IsOpen()) << "not played back";
        ASSERT_TRUE(HoldUntil(NOX_KEY_E, [&] { return HeroHeight() > stop; }, 600)) << "forward again to the doorway";
        EXPECT_TRUE(rewind.IsRewinding());
        EXPECT_LT(HeroHeight(), stop + 4.0f);

        EXPECT_TRUE(WalkOutToTheGoal()) << HeroHeight();
    }

    Restart();
    ASSERT_NO_FATAL_FAILURE(RideToTheTop());
    Steps(static_cast<int>(TimeRewindManager::kHistoryLimit) + 600);
    ASSERT_EQ(nullptr, Named("Hero"));
    ASSERT_TRUE(HoldUntil(NOX_KEY_Q, [&] { return rewind.IsAtOldest(); }, 3000)) << "back to the start";
    EXPECT_GT(Hero().GetPosition().z, 0.0f) << "the level's start still in the history";
    ASSERT_TRUE(HoldUntil(NOX_KEY_E, [&] { return HeroHeight() > kLedge - 3.0f; }, 1800)) << "forward to the doorway";
    EXPECT_TRUE(WalkOutToTheGoal()) << HeroHeight();
    EXPECT_TRUE(test::Caught().asserts.empty());
}

// Q all the way back to the level's start leaves the shutter open and the way there: E plays
// the hero forward along its old way up to the doorway, or the hero runs the way again, and
// stepping onto the lift sets it rising again past the open doorway; ridden up into the
// spikes a second time, the rewind takes the hero back to the doorway as before.
TEST_F(Level2RouteTest, AfterARewindToTheStartTheWayStaysOpen)
{
    TimeRewindManager& rewind = TimeRewindManager::Global();
    enum Again
    {
        kEForward,
        kRunAgain,
        kDieAgain
    };
    for (const Again again : {kEForward, kRunAgain, kDieAgain})
    {
        SCOPED_TRACE(again);
        Restart();
        ASSERT_NO_FATAL_FAILURE(RideToTheTop());
        ASSERT_TRUE(HoldUntil(NOX_KEY_Q, [&] { return rewind.IsAtOldest(); }, 3000)) << "back to the start";
        EXPECT_GT(Hero().GetPosition().z, 0.0f);
        EXPECT_TRUE(Door("Lift").IsClosed());
        EXPECT_TRUE(Door("Shutter").IsOpen());

        if (again == kDieAgain)
        {
            ASSERT_NO_FATAL_FAILURE(RideToTheTop());
            ASSERT_TRUE(HoldUntil(NOX_KEY_Q, [&] { return HeroHeight() < kLedge - 30.0f; }, 1800));
            ASSERT_TRUE(HoldUntil(NOX_KEY_E, [&] { return HeroHeight() > kLedge - 3.0f; }, 600));
        }
        else if (again == kRunAgain)
        {
            ASSERT_NO_FATAL_FAILURE(WalkOntoTheLift());
            EXPECT_FALSE(rewind.IsRewinding()) << "moving resumed time";
            ASSERT_GT(StepUntil([&] { return HeroHeight() > kLedge - 10.0f; }, 600), 0);
        }
        else
        {
            ASSERT_TRUE(HoldUntil(NOX_KEY_E, [&] { return HeroHeight() > kLedge - 3.0f; }, 1800));
            EXPECT_TRUE(rewind.IsRewinding());
        }
        EXPECT_TRUE(WalkOutToTheGoal()) << HeroHeight();
    }
    EXPECT_TRUE(test::Caught().asserts.empty());
}

// Nor can the lift leave the hero behind below, the shutter shut and time running on: once
// the hero is well onto it, it rises and the gate of the way in drops behind the hero. A
// hero who turns back at once, straight or jumping, stays in the shaft and rides up into
// the spikes; the rewind to before the lift rose lifts the gate again.
TEST_F(Level2RouteTest, TheWayInShutsBehindTheHeroAsTheLiftRises)
{
    TimeRewindManager& rewind = TimeRewindManager::Global();
    for (const bool jump : {false, true})
    {
        SCOPED_TRACE(jump ? "jumping back" : "walking back");
        Restart();
        ASSERT_NO_FATAL_FAILURE(WalkOntoTheLift());
        Hold(NOX_KEY_S, true);
        Hold(NOX_KEY_SPACE, jump);
        float south = -1000.0f;
        for (int step = 0; step < 240 && Named("Hero"); ++step)
        {
            Step();
            if (Named("Hero"))
                south = std::max(south, Hero().GetPosition().z);
        }
        Hold(NOX_KEY_S, false);
        Hold(NOX_KEY_SPACE, false);
        EXPECT_LT(south, -253.0f) << "back out of the shaft";
        EXPECT_TRUE(Door("ShaftGate").IsOpen()) << "dropped behind the hero";
        ASSERT_NO_FATAL_FAILURE(RideToTheTop());
        ASSERT_TRUE(HoldUntil(NOX_KEY_Q, [&] { return Door("Lift").IsClosed() && Door("ShaftGate").IsClosed(); }, 3000))
            << "back to before the lift rose";
        EXPECT_TRUE(rewind.IsRewinding());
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
    const std::map<u32, glm::vec3> fireflies = Fireflies();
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
    // Each wanders by its own draws, so one alone may hover for a while: the swarm moves.
    ASSERT_EQ(8u, fireflies.size());
    float farthest = 0.0f;
    for (const auto& flown : Fireflies())
        farthest = std::max(farthest, glm::length(flown.second - fireflies.at(flown.first)));
    EXPECT_GT(farthest, 0.5f) << "the fireflies wander";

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

