// Health and damage: the blinking time after a hit, a lethal hit, the object visible when
// the blinking ends, what a bullet bursts on, the bullet's hum and a rewind past a hit.
#include "game/hazards/GamePlayDataComponent.h"
#include "graphics/GraphicsComponent.h"
#include "objects/GameObject.h"
#include "physics/PhysicsComponent.h"
#include "support/GameplayTestWorld.h"

#include <vector>

namespace
{
using gameplaytest::GameplayWorld;

class GamePlayDataComponentTest : public GameplayWorld
{
protected:
    static GamePlayDataComponent& Health(nox::GameObject& object)
    {
        return object.GetComponent<GamePlayDataComponent>();
    }
    static void Touch(nox::GameObject& by, nox::GameObject& touched)
    {
        nox::GameObjectHandle other(touched.GetID(), &touched);
        Health(by).OnCollision(&other);
    }
    static int Live(const std::string& archetype)
    {
        int count = 0;
        for (const auto& entry : objects().mActiveObjects)
            count += !entry.second->mDestroyPending && entry.second->GetArchetypeName() == archetype;
        return count;
    }
    static bool Visible(nox::GameObject& object) { return object.mGraphicsComponent->GetVisible() != 0; }
};
} // namespace

TEST_F(GamePlayDataComponentTest, HitsWithinTheBlinkingTimeTakeNothing)
{
    PlayLevel("Empty.xml");
    nox::GameObject* victim = Spawn("Victim.xml", glm::vec3(0.0f));
    nox::GameObject* biter = Spawn("Biter.xml", glm::vec3(2.0f, 0.0f, 4.0f));
    struct Touching
    {
        int step; // steps of Update before the touch
        float health;
    };
    // 1.5 s is 90 steps: the touches at 30 and 89 fall into the first hit's blinking.
    const Touching touches[] = {{0, 2.0f}, {30, 2.0f}, {59, 2.0f}, {1, 2.0f}, {1, 1.0f}};
    int explosions = 0;
    for (const Touching& t : touches)
    {
        SCOPED_TRACE(t.step);
        for (int i = 0; i < t.step; ++i)
            Health(*victim).Update();
        Touch(*biter, *victim);
        EXPECT_EQ(++explosions, Live("ExplosionSmall.xml")) << "a burst at every touch";
        EXPECT_FLOAT_EQ(t.health, Health(*victim).mHealth);
        EXPECT_FALSE(victim->mDestroyPending);
    }
    nox::GameObject* burst = nullptr;
    for (const auto& entry : objects().mActiveObjects)
        if (entry.second->GetArchetypeName() == "ExplosionSmall.xml")
            burst = entry.second;
    ASSERT_NE(nullptr, burst);
    EXPECT_EQ(glm::vec3(1.0f, 0.0f, 2.0f), burst->mPosition) << "half way between the two";
}

TEST_F(GamePlayDataComponentTest, HealthAtOrBelowZeroDestroysTheVictimOnce)
{
    PlayLevel("Empty.xml");
    struct Case
    {
        float health;
        float damage;
        bool destroyed;
    };
    const Case cases[] = {{1.0f, 1.0f, true}, {1.0f, 3.0f, true}, {1.5f, 1.0f, false}, {0.0f, 0.0f, true}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.health << " - " << c.damage);
        nox::GameObject* victim = Spawn("Victim.xml", glm::vec3(0.0f));
        Health(*victim).mHealth = c.health;
        Health(*victim).TakeDamage(c.damage);
        EXPECT_EQ(c.destroyed, victim->mDestroyPending != 0);
        EXPECT_EQ(!c.destroyed, Health(*victim).mHit);
        if (c.destroyed)
        {
            Health(*victim).mHit = false;
            Health(*victim).TakeDamage(c.damage);
            EXPECT_TRUE(test::Caught().asserts.empty()) << "a second lethal hit destroys nothing more";
        }
        objects().RecycleDestroyedObjects();
    }
}

TEST_F(GamePlayDataComponentTest, TheBlinkingEndsWithTheObjectVisibleInEveryPhase)
{
    PlayLevel("Empty.xml");
    // The blink period is 3 steps; starting the count at another point shifts the phase at
    // which the 1.5 s run out.
    for (float blink : {0.0f, 1.0f / 60.0f, 2.0f / 60.0f, 0.045f})
    {
        SCOPED_TRACE(blink);
        nox::GameObject* victim = Spawn("Victim.xml", glm::vec3(0.0f));
        Health(*victim).TakeDamage(1.0f);
        Health(*victim).mBlinkTimer = blink;
        int hidden = 0;
        int steps = 0;
        while (Health(*victim).mHit && steps < 200)
        {
            Health(*victim).Update();
            hidden += !Visible(*victim);
            ++steps;
        }
        EXPECT_EQ(91, steps) << "blinks for 1.5 s";
        EXPECT_GT(hidden, 40);
        EXPECT_TRUE(Visible(*victim));
    }
}

TEST_F(GamePlayDataComponentTest, ABulletBurstsOnSolidObjectsOnly)
{
    PlayLevel("Empty.xml");
    struct Case
    {
        const char* what;
        const char* bullet;
        u32 extraTypes;
        const char* hit; // null: a handle that no longer resolves
        bool explodes;
        bool destroyed;
    };
    const Case cases[] = {
        {"a wall", "Shot.xml", 0, "Wall.xml", true, false},
        {"an enemy", "Shot.xml", 0, "Biter.xml", false, false},
        {"another bullet", "Shot.xml", 0, "Shot.xml", false, false},
        {"a temporary object", "Shot.xml", 0, "Debris.xml", false, false},
        {"an ethereal object", "Shot.xml", 0, "Mist.xml", false, false},
        {"a gone object", "Shot.xml", 0, nullptr, false, false},
        {"a bullet also destroyed on collision bursts and stays", "Shot.xml", GAME_GOT_DESTROY_ON_COLLISION,
         "Wall.xml", true, false},
        {"an object destroyed on collision", "Fragile.xml", 0, "Debris.xml", false, true},
        {"the player touched by a bullet", "Shot.xml", GAME_GOT_DESTROY_ON_COLLISION, "Victim.xml", true, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        nox::GameObject* bullet = Spawn(c.bullet, glm::vec3(0.0f, 1.0f, 0.0f));
        bullet->mTypeMask |= c.extraTypes;
        nox::GameObjectHandle other;
        if (c.hit)
        {
            nox::GameObject* hit = Spawn(c.hit, glm::vec3(0.0f));
            other = nox::GameObjectHandle(hit->GetID(), hit);
        }
        else
        {
            nox::GameObject* gone = Spawn("Wall.xml", glm::vec3(0.0f));
            other = nox::GameObjectHandle(gone->GetID(), gone);
            objects().DestroyObject(gone);
            objects().RecycleDestroyedObjects();
        }
        const int before = Live("ExplosionTime.xml");
        Health(*bullet).OnCollision(&other);
        EXPECT_EQ(before + (c.explodes ? 1 : 0), Live("ExplosionTime.xml"));
        EXPECT_EQ(c.destroyed, bullet->mDestroyPending != 0);
        objects().RecycleDestroyedObjects();
    }
}

// A shot passes through what it hits: it bursts as it enters a solid, not on every contact
// or every step it spends inside, and again when it enters another one or the same again.
TEST_F(GamePlayDataComponentTest, ABulletBurstsAsItEntersASolidNotWhileItPassesThrough)
{
    PlayLevel("Empty.xml");
    nox::GameObject* bullet = Spawn("Shot.xml", glm::vec3(0.0f, 1.0f, 0.0f));
    nox::GameObject* wall = Spawn("Wall.xml", glm::vec3(0.0f));
    nox::GameObject* floor = Spawn("Wall.xml", glm::vec3(0.0f, -1.0f, 0.0f));
    const int before = Live("ExplosionTime.xml");
    const auto bursts = [&] { return Live("ExplosionTime.xml") - before; };
    // Each entry: the solids touched in one step (a solid twice: two contacts).
    const struct
    {
        std::vector<nox::GameObject*> touched;
        int burstsSoFar;
    } steps[] = {
        {{wall, wall}, 1},  // enters the wall: one burst for both contacts
        {{wall}, 1},        // inside it
        {{wall}, 1},        //
        {{wall, floor}, 2}, // into the floor as well
        {{floor}, 2},       // out of the wall
        {{}, 2},            // out of both
        {{wall}, 3},        // back into the wall
    };
    for (const auto& step : steps)
    {
        Health(*bullet).Update();
        for (nox::GameObject* solid : step.touched)
            Touch(*bullet, *solid);
        EXPECT_EQ(step.burstsSoFar, bursts());
    }
    EXPECT_FALSE(bullet->mDestroyPending);
}

TEST_F(GamePlayDataComponentTest, ABulletHumsAsItFlies)
{
    PlayLevel("Empty.xml");
    nox::GameObject* bullet = Spawn("Shot.xml", glm::vec3(0.0f));
    Spawn("Biter.xml", glm::vec3(0.0f));
    // The sounds objects make (the level's own, such as its ambience, play unattached).
    std::vector<std::string> played;
    for (const auto& entry : sounds().GetInstances())
        if (entry.second->mAttached.GetID() != 0)
            played.push_back(entry.second->mName + "@" + std::to_string(entry.second->mAttached.GetID()));
    EXPECT_EQ(std::vector<std::string>{"Laser.xml@" + std::to_string(bullet->GetID())}, played);
}

TEST_F(GamePlayDataComponentTest, RewindingBeforeAHitRestoresTheHealthOfThatMoment)
{
    PlayLevel("Bite.xml");
    nox::GameObject* victim = Named("Victim");
    nox::GameObject* biter = Named("Biter");
    ASSERT_TRUE(victim && biter);
    biter->mPhysicsComponent->mVelocity = glm::vec3(-6.0f, 0.0f, 0.0f);
    int steps = 0;
    while (!Health(*victim).mHit && steps < 120)
    {
        Step();
        ++steps;
    }
    ASSERT_TRUE(Health(*victim).mHit) << "the biter reached its victim";
    EXPECT_FLOAT_EQ(2.0f, Health(*victim).mHealth);
    Step(20);
    Hold(NOX_KEY_Q);
    while (Health(*victim).mHit && LevelClock() > 0.0f)
        Step();
    Release(NOX_KEY_Q);
    EXPECT_FALSE(Health(*victim).mHit);
    EXPECT_FLOAT_EQ(3.0f, Health(*victim).mHealth);
    EXPECT_TRUE(Visible(*victim));
}
