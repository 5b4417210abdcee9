// The start level's mechanics beside its side way (StartLevelYardTest walks that) under
// the whole engine on the scripted platform, met by the hero as a player meets them: north
// of the way the hero pushes a crate along one axis, sets off a time bomb, picks up an orb
// and is eaten by a devourer, west of the pillars it wakes a memory, and each gate of the
// row north-west of the start answers its own pad. Its pillars stop nothing: the hero runs
// through them and the balls fall through them as they did before the pillars had a box.
#include "core/HashString.h"
#include "game/doors/DoorComponent.h"
#include "game/movers/RollAndChaseTargetComponent.h"
#include "game/pickups/DetonateOnTouchComponent.h"
#include "game/rewind/TimeRewindManager.h"
#include "game/setpieces/ShatteredMemoryComponent.h"
#include "graphics/AnimationComponent.h"
#include "graphics/GraphicsComponent.h"
#include "objects/GameObject.h"
#include "objects/GameObjectManager.h"
#include "physics/CollisionDetComponent.h"
#include "physics/PhysicsComponent.h"
#include "physics/PhysicsManager.h"
#include "states/GameStateManager.h"
#include "support/StartLevelWorld.h"

#include "platform/Random.h"

#include <glm/geometric.hpp>

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace
{
class StartLevelMechanicsTest : public test::StartLevelWorld
{
protected:
    void SetUp() override
    {
        StartLevelWorld::SetUp();
        Step();
        ASSERT_TRUE(mSystem->mStateManager->IsRunning());
        // The hero's control starts after the level's first moments.
        Steps(30);
    }

    // The hero at rest at `at`, facing north as it starts.
    nox::GameObject& PlaceHero(const glm::vec3& at)
    {
        nox::GameObject* hero = Named("Hero");
        EXPECT_NE(nullptr, hero);
        hero->mPosition = at;
        hero->mWorldMatrixValid = 0;
        hero->mInvWorldMatrixValid = 0;
        hero->mPhysicsComponent->mVelocity = glm::vec3(0.0f);
        return *hero;
    }

    static bool Gone(const std::string& name, nox::GameObjectManager& objects)
    {
        const nox::GameObjectHandle handle = objects.FindObjectByName(name);
        return !handle.IsValid() || handle->mDestroyPending;
    }
    bool Gone(const std::string& name) const { return Gone(name, *mSystem->mObjectManager); }
};
} // namespace

TEST_F(StartLevelMechanicsTest, TheHeroPushesTheCrateAlongOneAxisAndItStopsWhenLetGo)
{
    nox::GameObject& crate = *Named("YardCrate");
    const glm::vec3 crateStart = crate.GetPosition();
    // West of it, off its middle: the push still keeps to the hero's way east.
    nox::GameObject& hero = PlaceHero(glm::vec3(crateStart.x - 14.0f, 0.2f, crateStart.z + 3.0f));
    Steps(5);
    Hold(NOX_KEY_D, true);
    bool pushClip = false;
    float heroZ = 0.0f;
    int pushing = 0;
    for (int step = 0; step < 60; ++step)
    {
        Step();
        const nox::PhysicsComponent& body = *hero.mPhysicsComponent;
        if (body.mFreezePosition[2])
        {
            if (pushing++ == 0)
                heroZ = hero.GetPosition().z;
            EXPECT_EQ(heroZ, hero.GetPosition().z) << "step " << step;
        }
        pushClip = pushClip || hero.GetComponent<nox::AnimationComponent>().mClipId == HashString("push");
    }
    Hold(NOX_KEY_D, false);
    EXPECT_GT(pushing, 20);
    EXPECT_TRUE(pushClip);
    EXPECT_GT(crate.GetPosition().x - crateStart.x, 8.0f);
    EXPECT_NEAR(crateStart.z, crate.GetPosition().z, 0.1f);

    Steps(45);
    const glm::vec3 rest = crate.GetPosition();
    Steps(10);
    EXPECT_NEAR(rest.x, crate.GetPosition().x, 0.05f) << "the crate came to rest";
}

TEST_F(StartLevelMechanicsTest, TheBombTheOrbTheMemoryAndTheDevourerMeetTheHero)
{
    struct Case
    {
        const char* what;
        const char* name;
        glm::vec3 from; // where the hero starts, relative to the object
        int key;
        std::function<bool()> met;
    };
    ShatteredMemoryComponent& memory = Named("YardMemory")->GetComponent<ShatteredMemoryComponent>();
    DetonateOnTouchComponent& bomb = Named("YardBomb")->GetComponent<DetonateOnTouchComponent>();
    const glm::vec3 devourerAt = Named("YardDevourer")->GetPosition();
    const Case cases[] = {
        {"the time bomb bursts", "YardBomb", {-18.0f, 0.0f, 0.0f}, NOX_KEY_D, [&] { return bomb.mDetonated; }},
        {"the orb is taken", "TimeOrb", {-18.0f, 0.0f, 0.0f}, NOX_KEY_D, [&] { return Gone("TimeOrb"); }},
        {"the memory speaks", "YardMemory", {0.0f, 0.0f, 24.0f}, NOX_KEY_W, [&] { return memory.mState != 0; }},
        {"the devourer eats the hero", "YardDevourer", {0.0f, 0.0f, -20.0f}, NOX_KEY_S,
         [&] { return Named("Hero") == nullptr; }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        nox::GameObject* target = Named(c.name);
        ASSERT_NE(nullptr, target);
        const glm::vec3 at = target->GetPosition();
        PlaceHero(glm::vec3(at.x + c.from.x, 0.2f, at.z + c.from.z));
        Steps(5);
        Hold(c.key, true);
        EXPECT_GT(StepUntil(c.met, 90), 0);
        Hold(c.key, false);
        // The bomb's hold on the hero ends before the next case.
        Steps(150);
    }
    nox::GameObject* copy = Named("DeadHero");
    ASSERT_NE(nullptr, copy);
    const RollAndChaseTargetComponent* chaser = copy->FindComponent<RollAndChaseTargetComponent>();
    ASSERT_NE(nullptr, chaser);
    EXPECT_EQ(Named("YardDevourer"), chaser->mTarget.mObject) << "what it ate rolls after it";
    const glm::vec3 devourer = Named("YardDevourer")->GetPosition();
    EXPECT_EQ(devourerAt.x, devourer.x) << "the devourer waits where it was set down";
    EXPECT_EQ(devourerAt.z, devourer.z);
    EXPECT_LT(glm::length(copy->GetPosition() - devourer), 10.0f) << "and its meal stays by it";
}

TEST_F(StartLevelMechanicsTest, EachGateOfTheRowAnswersItsOwnPad)
{
    const char* const gates[] = {"Toggle", "Timed", "Hold", "Reopen", "Light"};
    for (const char* name : gates)
    {
        SCOPED_TRACE(name);
        nox::GameObject& object = *Named(std::string("Gate") + name);
        DoorComponent& gate = object.GetComponent<DoorComponent>();
        const glm::vec3 pad = Named(std::string("Pad") + name)->GetPosition();
        const float closedHeight = object.GetPosition().y;
        ASSERT_TRUE(gate.IsClosed());
        // Sunk into the ground, or swirled away (the gate held open by its pad counts as
        // opening again in every step it is stood on).
        const auto open = [&] {
            return object.GetPosition().y < closedHeight - 15.0f || object.mGraphicsComponent->GetDissolveFactor() == 0.0f;
        };
        PlaceHero(glm::vec3(pad.x, 0.2f, pad.z));
        ASSERT_GT(StepUntil(open, 120), 0);
        for (const char* other : gates)
        {
            if (other != name)
            {
                EXPECT_TRUE(Named(std::string("Gate") + other)->GetComponent<DoorComponent>().IsClosed()) << other;
            }
        }
        // Off the pad, back towards the way.
        PlaceHero(glm::vec3(pad.x, 0.2f, pad.z + 12.0f));
        Steps(10);
        if (std::string(name) == "Hold")
        {
            EXPECT_GT(StepUntil([&] { return gate.IsClosed(); }, 120), 0) << "it closes once the hero is off";
        }
        if (std::string(name) == "Light")
        {
            EXPECT_TRUE(Named("GateLight")->mCollisionDetComponent->IsEthereal()) << "the hero may pass the light";
        }
        // Every gate closes again in its own time, the toggled ones on the next step on their pad.
        if (!gate.IsClosed() && (std::string(name) == "Toggle" || std::string(name) == "Light"))
        {
            PlaceHero(glm::vec3(pad.x, 0.2f, pad.z));
            Steps(5);
            PlaceHero(glm::vec3(pad.x, 0.2f, pad.z + 12.0f));
        }
        EXPECT_GT(StepUntil([&] { return gate.IsClosed(); }, 600), 0);
    }
}

// The level's hex floor is all the ground there is: the hero run straight off its edge in
// any direction falls where the drawn floor ends, the unseen floor far below takes it,
// leaving its dissolving copy, and the rewind starts.
TEST_F(StartLevelMechanicsTest, RunningOffTheFloorTheHeroFallsWhereItEndsDiesAndTheRewindStarts)
{
    struct Case
    {
        const char* way;
        glm::vec3 from;
        int key;
        int axis;    // the coordinate the run changes: 0 x, 2 z
        float edge;  // where the drawn floor ends along it
    };
    const Case cases[] = {
        {"north from the start", {30.0f, 0.2f, 0.0f}, NOX_KEY_W, 2, -159.0f},
        {"south from the start", {30.0f, 0.2f, 0.0f}, NOX_KEY_S, 2, 56.0f},
        {"east, south of the main way", {30.0f, 0.2f, 20.0f}, NOX_KEY_D, 0, 136.1f},
        {"west, south of the pillars", {-40.0f, 0.2f, 30.0f}, NOX_KEY_A, 0, -61.3f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.way);
        TearDown();
        SetUp();
        PlaceHero(c.from);
        Steps(5);
        Hold(c.key, true);
        // The last place it stood at the floor's height.
        float leftAt = 0.0f;
        const int fell = StepUntil(
            [&] {
                const nox::GameObject* hero = Named("Hero");
                if (hero && hero->GetPosition().y > -0.2f)
                    leftAt = hero->GetPosition()[c.axis];
                return !hero;
            },
            600);
        Hold(c.key, false);
        ASSERT_GT(fell, 0) << "the hero runs on and on";
        EXPECT_NEAR(c.edge, leftAt, 6.0f) << "it fell where the floor ends";
        EXPECT_NE(nullptr, Named("DeadHero"));
        EXPECT_GT(StepUntil([] { return TimeRewindManager::Global().IsRewinding(); }, 240), 0);
    }
}

// A pillar's box is only for the editor's click: ethereal and never resolved, it moves
// nothing. The hero runs west from the start through the pillar there while the balls fall
// among the scattered ones, once with the boxes and once with them taken out of the physics
// (a collider that takes part in nothing, as a pillar without a box did): every body goes
// the same way, step for step.
TEST_F(StartLevelMechanicsTest, ThePillarsStopNothingTheHeroAndTheBallsPassAsBefore)
{
    using Track = std::vector<std::map<u32, std::vector<float>>>;
    bool heroMetAPillar = false;
    const auto run = [&](bool boxes)
    {
        TearDown();
        plat::SRand(1);
        SetUp();
        std::vector<nox::GameObjectHandle> pillars;
        for (const auto& entry : mSystem->mObjectManager->mActiveObjects)
            if (entry.second->GetArchetypeName() == "Pillar.xml")
                pillars.push_back(nox::GameObjectHandle(entry.first, entry.second));
        EXPECT_EQ(7u, pillars.size()) << "three placed, four scattered";
        for (const nox::GameObjectHandle& pillar : pillars)
        {
            nox::CollisionDetComponent* collider = pillar->mCollisionDetComponent;
            EXPECT_TRUE(collider && collider->GetPrimitive() && collider->IsEthereal() && !collider->IsResolve());
            if (collider && !boxes)
                collider->SetFlag(nox::NOX_COLL_ENABLED, false);
        }
        Track track;
        Hold(NOX_KEY_A, true);
        for (int step = 0; step < 150; ++step)
        {
            Step();
            std::map<u32, std::vector<float>> bodies;
            for (const auto& entry : mSystem->mObjectManager->mActiveObjects)
            {
                const nox::GameObject& object = *entry.second;
                if (!object.mPhysicsComponent)
                    continue;
                const glm::vec3 at = object.GetPosition();
                const glm::vec3 velocity = object.mPhysicsComponent->mVelocity;
                bodies[entry.first] = {at.x, at.y, at.z, velocity.x, velocity.y, velocity.z};
            }
            track.push_back(bodies);
            nox::GameObject* hero = Named("Hero");
            if (!boxes || !hero)
                continue;
            const nox::GameObjectHandle heroHandle(hero->GetID(), hero);
            for (const nox::GameObjectHandle& pillar : pillars)
                heroMetAPillar = heroMetAPillar || mSystem->mPhysicsManager->GetContact(heroHandle, pillar).mBodies[0].IsValid();
        }
        Hold(NOX_KEY_A, false);
        return track;
    };
    const Track withBoxes = run(true);
    const Track without = run(false);
    EXPECT_TRUE(heroMetAPillar) << "the hero's way went through a pillar";
    ASSERT_EQ(without.size(), withBoxes.size());
    for (size_t step = 0; step < withBoxes.size(); ++step)
        ASSERT_EQ(without[step], withBoxes[step]) << "step " << step;
}
