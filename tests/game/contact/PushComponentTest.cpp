// Pushing a crate with the real hero through the real step: the hero is locked to the axis
// of its larger velocity component and plays its push clip, a hero in the air only freezes
// the crate, standing on it or rewinding it with the stream gun never pushes it, a rewound
// crate is left free, and only the archetype keeps the component's element.
#include "game/contact/PushComponent.h"

#include "core/HashString.h"
#include "core/MemoryPool.h"
#include "game/gameplay/HeroControlComponent.h"
#include "game/rewind/TimeRewindComponent.h"
#include "graphics/AnimationComponent.h"
#include "objects/GameObject.h"
#include "physics/PhysicsComponent.h"
#include "support/GameplayTestWorld.h"

#include <glm/gtc/quaternion.hpp>
#include <tinyxml2.h>

#include <string>
#include <vector>

namespace
{
class PushComponentTest : public gameplaytest::GameplayWorld
{
protected:
    // The field with the camera behind the hero looking down -z: W walks -z, D walks +x.
    void SetUp() override
    {
        GameplayWorld::SetUp();
        PlayLevel("Field.xml");
        nox::Camera& camera = MainCamera();
        camera.mPosition = glm::vec3(0.0f, 30.0f, 40.0f);
        camera.mTarget = glm::vec3(0.0f);
        camera.UpdateOrbit();
        mHero = Named("Hero");
        ASSERT_NE(nullptr, mHero);
        Step(30);
        ASSERT_TRUE(control().IsGrounded());
    }

    // The hero at rest at `position`, facing +z, and a crate resting at `crate` (x, z).
    nox::GameObject* PlaceWithCrate(const glm::vec3& hero, const glm::vec2& crate)
    {
        mHero->mPosition = hero;
        mHero->mOrientation = glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
        mHero->mWorldMatrixValid = 0;
        mHero->mInvWorldMatrixValid = 0;
        heroBody().mVelocity = glm::vec3(0.0f);
        return Spawn("Pushable.xml", glm::vec3(crate.x, 1.5f, crate.y));
    }

    HeroControlComponent& control() { return mHero->GetComponent<HeroControlComponent>(); }
    nox::PhysicsComponent& heroBody() { return *mHero->mPhysicsComponent; }
    bool PushClipPlays() { return mHero->GetComponent<nox::AnimationComponent>().mClipId == HashString("push"); }
    static bool Frozen(const nox::PhysicsComponent& body, int axis) { return body.mFreezePosition[axis] != 0; }

    nox::GameObject* mHero = nullptr;
};
} // namespace

TEST_F(PushComponentTest, TheHeroPushesAlongTheAxisOfItsLargerVelocityComponent)
{
    struct Case
    {
        const char* what;
        std::vector<int> keys;
        glm::vec2 crate;   // x, z
        int lockedAxis;    // the hero's frozen axis while it pushes
        glm::vec2 heading; // the crate's way, x and z
    };
    // Against this camera W and D together steer (1, 0, -0.8): x is the larger part.
    const Case cases[] = {
        {"D into the west face", {NOX_KEY_D}, {2.6f, 0.0f}, 2, {1.0f, 0.0f}},
        {"W into the south face", {NOX_KEY_W}, {0.0f, -2.6f}, 0, {0.0f, -1.0f}},
        {"W and D diagonally into the west face", {NOX_KEY_W, NOX_KEY_D}, {2.6f, 0.0f}, 2, {1.0f, 0.0f}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        nox::GameObject* crate = PlaceWithCrate(glm::vec3(0.0f, 1.0f, 0.0f), c.crate);
        const glm::vec3 crateStart = crate->mPosition;
        ReleaseAll();
        for (int key : c.keys)
            Hold(key);
        bool pushed = false;
        bool clip = false;
        float heroAcross = 0.0f;
        const int across = c.lockedAxis;
        for (int step = 0; step < 40; ++step)
        {
            Step();
            if (Frozen(heroBody(), across))
            {
                if (!pushed)
                    heroAcross = mHero->mPosition[across];
                pushed = true;
                EXPECT_FALSE(Frozen(heroBody(), 2 - across)) << "only one axis is locked";
                EXPECT_EQ(heroAcross, mHero->mPosition[across]) << "the hero keeps to its axis, step " << step;
            }
            clip = clip || PushClipPlays();
        }
        EXPECT_TRUE(pushed);
        EXPECT_TRUE(clip) << "the push clip plays while the hero moves";
        const glm::vec3 moved = crate->mPosition - crateStart;
        EXPECT_GT(c.heading.x * moved.x + c.heading.y * moved.z, 2.0f) << "the crate went the hero's way";
        EXPECT_NEAR(0.0f, c.heading.y * moved.x + c.heading.x * moved.z, 0.05f) << "and not across it";

        // Let go: a few steps later the hero is free on both axes again.
        ReleaseAll();
        Step(5);
        EXPECT_FALSE(Frozen(heroBody(), 0));
        EXPECT_FALSE(Frozen(heroBody(), 2));
        objects().DestroyObject(crate);
        objects().RecycleDestroyedObjects();
    }
}

TEST_F(PushComponentTest, AJumpAtTheSideFreezesTheCrateUntilTheHeroStandsAgain)
{
    nox::GameObject* crate = PlaceWithCrate(glm::vec3(0.0f, 1.0f, 0.0f), {3.5f, 0.0f});
    nox::PhysicsComponent& crateBody = *crate->mPhysicsComponent;
    const glm::vec3 crateStart = crate->mPosition;
    Hold(NOX_KEY_D);
    Hold(NOX_KEY_SPACE);
    bool frozenInTheAir = false;
    int step = 0;
    for (; step < 120; ++step)
    {
        Step();
        if (Frozen(crateBody, 0))
        {
            frozenInTheAir = true;
            EXPECT_FALSE(control().IsGrounded()) << "step " << step;
            EXPECT_TRUE(Frozen(crateBody, 2));
            EXPECT_EQ(crateStart.x, crate->mPosition.x) << "step " << step;
            EXPECT_EQ(crateStart.z, crate->mPosition.z) << "step " << step;
        }
        else if (frozenInTheAir)
        {
            break;
        }
    }
    ASSERT_TRUE(frozenInTheAir) << "the airborne hero touched the crate's side";
    EXPECT_LT(step, 120) << "the crate was let go";
    EXPECT_FALSE(control().mPushTarget.IsValid());
}

TEST_F(PushComponentTest, NeitherACrateUnderTheHeroNorOneRewoundByTheGunIsPushed)
{
    // Standing on top of the crate: the ground under the hero is the crate itself.
    nox::GameObject* under = PlaceWithCrate(glm::vec3(0.0f, 4.0f, 0.0f), {0.0f, 0.0f});
    Hold(NOX_KEY_D);
    bool stoodOnIt = false;
    for (int step = 0; step < 6; ++step)
    {
        Step();
        const nox::Contact& ground = control().mGroundContact;
        stoodOnIt = stoodOnIt || ground.mBodies[0].GetID() == under->GetID() ||
                    ground.mBodies[1].GetID() == under->GetID();
        EXPECT_FALSE(Frozen(heroBody(), 2)) << "step " << step;
    }
    EXPECT_TRUE(stoodOnIt);
    ReleaseAll();
    objects().DestroyObject(under);
    objects().RecycleDestroyedObjects();

    // A crate in the stream gun's beam is ghosted: walking into it never locks the hero.
    nox::GameObject* ghost = PlaceWithCrate(glm::vec3(0.0f, 1.0f, 0.0f), {2.6f, 0.0f});
    ghost->GetComponent<TimeRewindComponent>().mGhost = true;
    Step();
    Hold(NOX_KEY_D);
    for (int step = 0; step < 20; ++step)
    {
        Step();
        EXPECT_FALSE(Frozen(heroBody(), 2)) << "step " << step;
        EXPECT_FALSE(PushClipPlays());
    }
}

TEST_F(PushComponentTest, ARewoundCrateIsLeftFreeAndOnlyTheArchetypeKeepsTheElement)
{
    nox::GameObject* crate = PlaceWithCrate(glm::vec3(0.0f, 1.0f, 0.0f), {10.0f, 0.0f});
    PushComponent& push = crate->GetComponent<PushComponent>();
    nox::PhysicsComponent& body = *crate->mPhysicsComponent;
    body.mFreezePosition[0] = 1;
    body.mFreezePosition[2] = 1;
    push.mHoldTimer = 1.0f;
    nox::MemoryPool pool(64);
    push.SaveState(&pool, crate->mMaster->FindComponent<PushComponent>(), false);
    EXPECT_EQ(pool.mBegin, pool.mWritePos) << "no record";
    push.LoadState(&pool, crate->mMaster->FindComponent<PushComponent>());
    EXPECT_FALSE(Frozen(body, 0));
    EXPECT_FALSE(Frozen(body, 2));

    // Frozen by a touch in the air while the hero stands: let go at the next step.
    body.mFreezePosition[0] = 1;
    push.mHoldTimer = 1.0f;
    Step();
    EXPECT_FALSE(Frozen(body, 0));

    tinyxml2::XMLDocument document;
    tinyxml2::XMLElement* element = document.NewElement("Component");
    EXPECT_FALSE(push.SaveXML(element, &document, crate->mMaster));
    PushComponent* own = crate->mMaster->FindComponent<PushComponent>();
    ASSERT_NE(nullptr, own);
    EXPECT_TRUE(own->SaveXML(element, &document, crate->mMaster));
    EXPECT_FALSE(push.SaveXML(element, &document, mHero->mMaster)) << "an archetype without one";
    EXPECT_EQ(nullptr, element->FirstChildElement());
}
