// Level2 under the whole engine on the scripted platform, played as a player plays it. The
// lift carries the hero up its shaft past the doorway to the goal's bridge and on into the
// spikes under the shaft's ceiling; as the hero steps onto the lift a blast breaks the
// bridge, forty below the doorway, so that running forward, however the hero jumps, ends in
// the spikes or in the pit below the doorway. The bridge keeps nothing in time's history
// but its own clock: Q played back past its breaking brings it back, and E played forward
// again leaves it standing (playback only shows the blast, which breaks nothing), so that
// at the doorway W leads over it to the goal. Time resumed anywhere Q alone reaches does
// not: past the breaking there is no bridge, and before it the step onto the lift lets the
// blast fall again. The camera sees the hero through nothing but glass on the lift, in the
// doorway and where a fall ends.
#include "game/doors/DoorComponent.h"
#include "game/movers/RotatingObjectComponent.h"
#include "game/rewind/TimeRewindManager.h"
#include "graphics/Camera.h"
#include "graphics/CameraManager.h"
#include "graphics/GraphicsComponent.h"
#include "objects/GameObject.h"
#include "objects/GameObjectCollection.h"
#include "objects/GameObjectManager.h"
#include "physics/PhysicsComponent.h"
#include "physics/PhysicsManager.h"
#include "physics/Ray.h"
#include "states/GameState.h"
#include "states/GameStateManager.h"
#include "support/LevelRouteWorld.h"

#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace
{
const char* const kCompleted = "GameplayState::OnLevelComplete | level2.xml completed, next level3.xml";
const char* const kBridge = "ShaftBridge.xml";
// The doorway's sill and the bridge's top; the doorway is 22 high above it.
constexpr float kSill = 2.0f;
// The shaft's inside, from the doorway's wall to the glass.
constexpr float kShaftNorth = 34.0f;
constexpr float kShaftSouth = 58.0f;
// The terrace begins where the bridge ends.
constexpr float kTerrace = -30.0f;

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

    // The bridge while it stands whole.
    bool BridgeStands() const { return Live(kBridge) == 1; }

    // W held until the lift starts rising under the hero.
    void WalkOntoTheLift()
    {
        Hold(NOX_KEY_W, true);
        ASSERT_GT(StepUntil([&] { return !Door("Lift").IsClosed(); }, 1200), 0) << "onto the lift";
        Hold(NOX_KEY_W, false);
    }

    // How high the lift's top stands (level with the far floor at rest, 40 below the sill).
    float LiftHeight() const { return At("Lift").y + 1.0f; }

    // Where the hero stands inside the shaft's walls.
    bool InTheShaft() const
    {
        if (!Named("Hero"))
            return false;
        const glm::vec3 at = Hero().GetPosition();
        return std::abs(at.x) < 12.0f && at.z > kShaftNorth && at.z < kShaftSouth;
    }

    // Over the gap's far end at the bridge's height or above, or on the terrace.
    bool OverTheGap() const
    {
        return Named("Hero") && Hero().GetPosition().z < kTerrace + 6.0f && HeroHeight() > kSill - 1.0f;
    }

    // Onto the lift and up with W held until the hero dies, walking out of the doorway into
    // the pit below (the bridge long broken); the death stops time and starts the rewind.
    void RideToTheDeath()
    {
        ASSERT_NO_FATAL_FAILURE(WalkOntoTheLift());
        Hold(NOX_KEY_W, true);
        for (int step = 0; step < 900 && Named("Hero"); ++step)
            Step();
        Hold(NOX_KEY_W, false);
        ASSERT_EQ(nullptr, Named("Hero")) << "killed";
        EXPECT_FALSE(BridgeStands());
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

    // W held until the goal is reached.
    bool WalkOutToTheGoal() { return HoldUntil(NOX_KEY_W, [&] { return Completed(); }, 600); }

    // Q held back past the bridge's breaking, so that it stands again.
    bool BackPastTheBreaking() { return HoldUntil(NOX_KEY_Q, [&] { return BridgeStands(); }, 1800); }

    // The names of what stands between the camera and the hero's chest and cannot be seen
    // through (glass can; trigger regions and unseen walls show nothing).
    std::vector<std::string> HidingTheHero() const
    {
        std::vector<std::string> hiding;
        const nox::Camera* camera = mSystem->mCameraManager->GetMainCamera();
        nox::GameState* state = mSystem->mStateManager->GetCurrentState();
        if (!camera || !state || !Named("Hero"))
            return {"no camera or no hero"};
        const glm::vec3 chest = Hero().GetPosition() + glm::vec3(0.0f, 8.0f, 0.0f);
        const nox::Ray ray(camera->mPosition, chest, glm::length(chest - camera->mPosition), 0.0f);
        nox::GameObjectGroup hits;
        const nox::GameObjectHandle hero(Hero().GetID(), &Hero());
        mSystem->mPhysicsManager->RayCastAll(ray, state->mStateObjects, hits, false, hero, nullptr, -1, -1, -1, true);
        for (const auto& entry : hits.mHandles)
        {
            const nox::GraphicsComponent* graphics = entry.second.IsValid() ? entry.second->mGraphicsComponent : nullptr;
            if (graphics && !graphics->GetTransparent())
                hiding.push_back(entry.second->GetName() + " (" + entry.second->GetArchetypeName() + ")");
        }
        return hiding;
    }
};
} // namespace

// Every way of running forward, with or without jumps and whatever is held on the lift:
// the blast breaks the bridge while the hero is still far below the doorway, and the hero
// never gets over the gap; it dies, in the pit or in the ceiling's spikes, and the death
// starts the rewind.
TEST_F(Level2RouteTest, RunningForwardTheBridgeBreaksBeforeTheHeroCanReachIt)
{
    const struct
    {
        const char* what;
        int jumpEvery;
        int jumpHeld;  // steps Space is held each jump
        int onTheLift; // the key held once the lift rises, in place of W (0: none)
    } cases[] = {{"W alone", 0, 0, NOX_KEY_W},
                 {"W with jumps", 40, 2, NOX_KEY_W},
                 {"W with quick jumps", 17, 2, NOX_KEY_W},
                 {"W with Space held high", 70, 40, NOX_KEY_W},
                 {"W with Space held often", 25, 20, NOX_KEY_W},
                 {"nothing held on the lift", 0, 0, 0},
                 {"D with jumps on the lift", 23, 2, NOX_KEY_D},
                 {"A with Space held high on the lift", 60, 35, NOX_KEY_A}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        Restart();
        Hold(NOX_KEY_W, true);
        int held = NOX_KEY_W;
        float brokeAt = std::nanf(""); // the hero's height as the bridge broke
        bool overTheGap = false;
        for (int step = 1; step <= 2400 && Named("Hero") && !Completed(); ++step)
        {
            if (held == NOX_KEY_W && !Door("Lift").IsClosed())
            {
                Hold(held, false);
                held = c.onTheLift;
                if (held)
                    Hold(held, true);
            }
            if (c.jumpEvery && step % c.jumpEvery == 0)
                Hold(NOX_KEY_SPACE, true);
            if (c.jumpEvery && step % c.jumpEvery == c.jumpHeld)
                Hold(NOX_KEY_SPACE, false);
            const float height = HeroHeight();
            Step();
            if (std::isnan(brokeAt) && !BridgeStands())
                brokeAt = height;
            overTheGap |= OverTheGap();
        }
        if (held)
            Hold(held, false);
        Hold(NOX_KEY_SPACE, false);
        EXPECT_FALSE(Completed());
        EXPECT_LT(brokeAt, kSill - 20.0f) << "broken before the hero could reach the doorway";
        EXPECT_FALSE(overTheGap);
        EXPECT_EQ(nullptr, Named("Hero")) << "killed";
        EXPECT_GT(StepUntil([&] { return TimeRewindManager::Global().IsRewinding(); }, 300), 0);
    }
    EXPECT_TRUE(test::Caught().asserts.empty());
}

// Nor does a jump from the doorway or from the lift as it passes the doorway carry the hero
// over the gap where the bridge stood: the glass over it keeps every jump low.
TEST_F(Level2RouteTest, NoJumpCarriesTheHeroOverTheGap)
{
    for (const float lift : {-8.0f, -4.0f, -1.0f, 2.0f, 5.0f})
        for (const int held : {2, 8, 40})
        {
            SCOPED_TRACE(std::to_string(lift) + " high, Space held " + std::to_string(held));
            Restart();
            ASSERT_NO_FATAL_FAILURE(WalkOntoTheLift());
            Hold(NOX_KEY_W, true);
            ASSERT_GT(StepUntil([&] { return LiftHeight() > lift; }, 900), 0);
            ASSERT_FALSE(BridgeStands());
            Hold(NOX_KEY_SPACE, true);
            bool overTheGap = false;
            for (int step = 0; step < 300 && Named("Hero"); ++step)
            {
                if (step == held)
                    Hold(NOX_KEY_SPACE, false);
                Step();
                overTheGap |= OverTheGap();
            }
            Hold(NOX_KEY_W, false);
            Hold(NOX_KEY_SPACE, false);
            EXPECT_FALSE(overTheGap);
            EXPECT_FALSE(Completed());
        }
    EXPECT_TRUE(test::Caught().asserts.empty());
}

// Q alone, stopped anywhere, and time resumed with W, with or without jumps, never reaches
// the goal: in the doorway and below it after the breaking there is no bridge; just before
// the breaking, with the lift at rest or at the level's start the ride lets the blast fall
// again. The hero dies again and the rewind starts again.
TEST_F(Level2RouteTest, QAloneThenWNeverReachesTheGoal)
{
    TimeRewindManager& rewind = TimeRewindManager::Global();
    const struct
    {
        const char* what;
        std::function<bool()> stop;
    } stops[] = {
        {"back in the doorway", [&] { return InTheShaft() && HeroHeight() > kSill - 3.0f; }},
        {"below the doorway", [&] { return HeroHeight() < kSill - 15.0f; }},
        {"just before the breaking", [&] { return BridgeStands(); }},
        {"the lift at rest", [&] { return Door("Lift").IsClosed(); }},
        {"the level's start", [&] { return rewind.IsAtOldest(); }},
    };
    for (const auto& stop : stops)
        for (const bool jumps : {false, true})
        {
            SCOPED_TRACE(std::string(stop.what) + (jumps ? ", W with jumps" : ", W"));
            Restart();
            ASSERT_NO_FATAL_FAILURE(RideToTheDeath());
            ASSERT_TRUE(HoldUntil(NOX_KEY_Q, stop.stop, 3000)) << "played back";
            ASSERT_TRUE(rewind.IsRewinding());
            Hold(NOX_KEY_W, true);
            bool overTheGap = false;
            for (int step = 1; step <= 2400 && !Completed() && !(step > 60 && rewind.IsRewinding()); ++step)
            {
                if (jumps)
                    Hold(NOX_KEY_SPACE, step % 30 < 8);
                Step();
                overTheGap |= OverTheGap();
            }
            Hold(NOX_KEY_W, false);
            Hold(NOX_KEY_SPACE, false);
            EXPECT_FALSE(Completed());
            EXPECT_FALSE(overTheGap);
            EXPECT_TRUE(rewind.IsRewinding()) << "the hero died again";
        }
    EXPECT_TRUE(test::Caught().asserts.empty());
}

// Q back past the breaking brings the bridge back whole where it stood, and E forward to
// the doorway leaves it standing: from anywhere in the stretch of the ride in which the
// hero can reach the doorway (below the sill it waits against the wall for the lift to
// lift it through), W leads over the bridge to the goal. And so after the hero has lain
// dead for longer than the history reaches back: time stood still, and Q still plays back
// to the level's start.
TEST_F(Level2RouteTest, QBackPastTheBreakingAndEForwardKeepTheBridgeToTheGoal)
{
    TimeRewindManager& rewind = TimeRewindManager::Global();
    for (const float stop : {kSill - 30.0f, kSill - 22.0f, kSill - 12.0f, kSill - 3.0f, kSill - 0.5f})
    {
        SCOPED_TRACE(stop);
        Restart();
        ASSERT_NO_FATAL_FAILURE(RideToTheDeath());
        ASSERT_TRUE(BackPastTheBreaking());
        EXPECT_TRUE(rewind.IsRewinding());
        const nox::GameObject* bridge = nullptr;
        for (const auto& entry : mSystem->mObjectManager->mActiveObjects)
            if (entry.second->GetArchetypeName() == kBridge)
                bridge = entry.second;
        ASSERT_NE(nullptr, bridge);
        EXPECT_EQ(glm::vec3(0.0f), bridge->GetPosition()) << "back where it stood";
        EXPECT_EQ(glm::vec3(16.0f, 4.0f, 60.0f), bridge->mScale);

        ASSERT_TRUE(HoldUntil(NOX_KEY_E, [&] { return HeroHeight() > stop; }, 900)) << "forward to the doorway";
        EXPECT_TRUE(rewind.IsRewinding());
        EXPECT_LT(HeroHeight(), stop + 2.0f);
        EXPECT_TRUE(BridgeStands()) << "playing forward leaves it standing";
        EXPECT_TRUE(WalkOutToTheGoal()) << HeroHeight();
    }

    Restart();
    ASSERT_NO_FATAL_FAILURE(RideToTheDeath());
    Steps(static_cast<int>(TimeRewindManager::kHistoryLimit) + 600);
    ASSERT_EQ(nullptr, Named("Hero"));
    ASSERT_TRUE(HoldUntil(NOX_KEY_Q, [&] { return rewind.IsAtOldest(); }, 3000)) << "back to the start";
    EXPECT_GT(Hero().GetPosition().z, 300.0f) << "the level's start still in the history";
    EXPECT_TRUE(BridgeStands());
    ASSERT_TRUE(HoldUntil(NOX_KEY_E, [&] { return HeroHeight() > kSill - 3.0f; }, 1800)) << "forward to the doorway";
    EXPECT_TRUE(WalkOutToTheGoal()) << HeroHeight();
    EXPECT_TRUE(test::Caught().asserts.empty());
}

// Q all the way back to the level's start mends the bridge, lifts the gate and lowers the
// lift: E plays the hero forward along its old way to the doorway over the bridge; or the
// hero runs the way again, the ride breaks the bridge again, and after the next death Q
// back past the breaking and E forward lead over it as before.
TEST_F(Level2RouteTest, AfterARewindToTheStartTheWayIsThereAgain)
{
    TimeRewindManager& rewind = TimeRewindManager::Global();
    for (const bool runAgain : {false, true})
    {
        SCOPED_TRACE(runAgain ? "run again" : "E forward");
        Restart();
        ASSERT_NO_FATAL_FAILURE(RideToTheDeath());
        ASSERT_TRUE(HoldUntil(NOX_KEY_Q, [&] { return rewind.IsAtOldest(); }, 3000)) << "back to the start";
        EXPECT_GT(Hero().GetPosition().z, 300.0f);
        EXPECT_TRUE(Door("Lift").IsClosed());
        EXPECT_TRUE(Door("ShaftGate").IsClosed());
        EXPECT_TRUE(BridgeStands());
        if (runAgain)
        {
            ASSERT_NO_FATAL_FAILURE(RideToTheDeath());
            ASSERT_TRUE(BackPastTheBreaking());
        }
        ASSERT_TRUE(HoldUntil(NOX_KEY_E, [&] { return HeroHeight() > kSill - 3.0f; }, 1800));
        EXPECT_TRUE(rewind.IsRewinding());
        EXPECT_TRUE(WalkOutToTheGoal()) << HeroHeight();
    }
    EXPECT_TRUE(test::Caught().asserts.empty());
}

// Nor can the lift leave the hero behind below: once the hero is well onto it, it rises and
// the gate of the way in drops behind the hero. A hero who turns back at once, straight or
// jumping, stays in the shaft and rides up; the rewind to before the lift rose lifts the
// gate again.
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
        EXPECT_LT(south, kShaftSouth) << "back out of the shaft";
        EXPECT_TRUE(Door("ShaftGate").IsOpen()) << "dropped behind the hero";
        ASSERT_NO_FATAL_FAILURE(RideToTheDeath());
        ASSERT_TRUE(HoldUntil(NOX_KEY_Q, [&] { return Door("Lift").IsClosed() && Door("ShaftGate").IsClosed(); }, 3000))
            << "back to before the lift rose";
        EXPECT_TRUE(rewind.IsRewinding());
    }
    EXPECT_TRUE(test::Caught().asserts.empty());
}

// The camera sees the hero through nothing but glass at the moments that matter: riding
// the lift up the shaft, standing in the doorway with the bridge before it, and where a
// fall ends, on the spikes of the pit under the bridge and of the gap under the disc.
TEST_F(Level2RouteTest, TheCameraSeesTheHeroOnTheLiftInTheDoorwayAndWhereAFallEnds)
{
    ASSERT_NO_FATAL_FAILURE(WalkOntoTheLift());
    for (const float lift : {-30.0f, -12.0f, kSill - 1.0f, 20.0f})
    {
        SCOPED_TRACE(lift);
        ASSERT_GT(StepUntil([&] { return LiftHeight() > lift; }, 900), 0);
        EXPECT_TRUE(InTheShaft());
        EXPECT_EQ(std::vector<std::string>(), HidingTheHero());
    }

    // In the doorway, the bridge brought back and played forward to.
    Restart();
    ASSERT_NO_FATAL_FAILURE(RideToTheDeath());
    ASSERT_TRUE(BackPastTheBreaking());
    ASSERT_TRUE(HoldUntil(NOX_KEY_E, [&] { return HeroHeight() > kSill - 1.0f; }, 900));
    Hold(NOX_KEY_W, true);
    ASSERT_GT(StepUntil([&] { return Named("Hero") && Hero().GetPosition().z < 30.0f; }, 300), 0);
    Hold(NOX_KEY_W, false);
    EXPECT_EQ(std::vector<std::string>(), HidingTheHero()) << "in the doorway";

    // Falls: off the doorway into the pit (the bridge broken), off the turning disc into the
    // gap, off the far floor's side onto the floor of ash.
    const struct
    {
        const char* what;
        glm::vec3 from;
    } falls[] = {{"from the doorway", glm::vec3(0.0f, kSill + 1.0f, 26.0f)},
                 {"off the disc", glm::vec3(38.0f, 1.0f - 38.0f, 160.0f)},
                 {"off the far floor's side", glm::vec3(-44.0f, 1.0f - 38.0f, 120.0f)}};
    for (const auto& fall : falls)
    {
        SCOPED_TRACE(fall.what);
        Restart();
        ASSERT_TRUE(Named("Bridge"));
        nox::GameObjectManager& objects = *mSystem->mObjectManager;
        objects.DestroyObject(objects.FindObjectByName("Bridge"));
        PlaceHero(fall.from);
        float lowest = fall.from.y;
        std::vector<std::string> hiding;
        for (int step = 0; step < 240 && Named("Hero"); ++step)
        {
            hiding = HidingTheHero();
            lowest = HeroHeight();
            Step();
        }
        EXPECT_EQ(nullptr, Named("Hero")) << "the fall ends in death";
        EXPECT_GT(lowest, fall.from.y - 45.0f) << "not far below the way";
        EXPECT_EQ(std::vector<std::string>(), hiding) << "seen in the last step alive";
    }
    EXPECT_TRUE(test::Caught().asserts.empty());
}

// The machines of the way, each where the hero meets it: the switch sets the disc turning
// with its crate aboard and the slab beside it rising and sinking with its load; a drifting
// stone hangs where the hero touches it; the sail and the fireflies move from the start.
TEST_F(Level2RouteTest, TheMachinesWorkWhereTheHeroMeetsThem)
{
    const glm::vec3 sail = At("MillSail");
    const std::map<u32, glm::vec3> fireflies = Fireflies();
    const glm::vec3 crate = At("DiscCrate");
    const glm::vec3 cargo = At("CargoA");
    const glm::vec3 disc = At("Disc");
    const glm::vec3 start = Hero().GetPosition();
    Hold(NOX_KEY_W, true);
    ASSERT_GT(StepUntil([&] { return Hero().GetPosition().z < start.z - 40.0f; }, 300), 0);
    Hold(NOX_KEY_W, false);
    PlaceHero(start + glm::vec3(-20.0f, 0.0f, 0.0f));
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
    ASSERT_GT(stone.GetPosition().y, start.y + 30.0f);
    PlaceHero(glm::vec3(stone.GetPosition().x, start.y, stone.GetPosition().z));
    ASSERT_GT(StepUntil([&] { return stone.mPhysicsComponent->mFreezePosition[1] != 0; }, 900), 0);
    const float hung = stone.GetPosition().y;
    EXPECT_GT(hung, start.y + 10.0f) << "it hangs above the ground";
    PlaceHero(start);
    Steps(60);
    EXPECT_EQ(hung, stone.GetPosition().y);
    EXPECT_TRUE(test::Caught().asserts.empty());
}

// The guard east of the far floor's way fires its deadly shots at a hero within its reach.
// One who stands still there, on the way level with any point of the guard's round or right
// beside the guard, is shot dead within seconds, and Q brings it back, as after any death;
// one who runs the way with W is fired at, leaves the shots behind and steps onto the lift.
TEST_F(Level2RouteTest, TheGuardShootsAHeroWhoStandsByAndMissesOneWhoRunsPast)
{
    const char* const kShotDead = "KillOnTouchComponent::OnCollision | GuardShot.xml kills Hero";
    const float floor = Hero().GetPosition().y;
    for (const char* node : {"PatrolNodeA", "PatrolNodeB", "PatrolNodeC", "Guard"})
    {
        SCOPED_TRACE(node);
        Restart();
        const glm::vec3 at = At(node);
        // On the way level with the node, or close beside the guard wherever it walks.
        PlaceHero(std::string(node) == "Guard" ? glm::vec3(at.x - 10.0f, floor, at.z) : glm::vec3(0.0f, floor, at.z));
        const size_t shotDead = test::Count(test::LogFile(), kShotDead);
        ASSERT_GT(StepUntil([&] { return !Named("Hero"); }, 5 * 60), 0) << "shot while standing by";
        EXPECT_EQ(shotDead + 1, test::Count(test::LogFile(), kShotDead));
        ASSERT_GT(StepUntil([&] { return TimeRewindManager::Global().IsRewinding(); }, 300), 0);
        EXPECT_TRUE(HoldUntil(NOX_KEY_Q, [&] { return Named("Hero") != nullptr; }, 600)) << "Q brings the hero back";
    }

    Restart();
    std::set<u32> shots;
    Hold(NOX_KEY_W, true);
    const int steps = StepUntil(
        [&]
        {
            for (const auto& entry : mSystem->mObjectManager->mActiveObjects)
                if (entry.second->GetArchetypeName() == "GuardShot.xml")
                    shots.insert(entry.first);
            return !Named("Hero") || !Door("Lift").IsClosed();
        },
        1200);
    Hold(NOX_KEY_W, false);
    EXPECT_GT(steps, 0);
    EXPECT_NE(nullptr, Named("Hero")) << "alive on the lift";
    EXPECT_FALSE(shots.empty()) << "fired at while passing";
    EXPECT_TRUE(test::Caught().asserts.empty());
}
