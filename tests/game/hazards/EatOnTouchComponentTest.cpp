// A devourer replaces its victim by a copy that rolls after it, named "DeadHero" and
// animated when the victim was, gobbling when asked; a victim without a look goes without a
// copy. Its victim types are recorded.
#include "game/hazards/EatOnTouchComponent.h"

#include "core/MemoryPool.h"
#include "game/movers/RollAndChaseTargetComponent.h"
#include "graphics/AnimationComponent.h"
#include "graphics/GraphicsComponent.h"
#include "physics/PhysicsComponent.h"
#include "support/MechanicsTestWorld.h"

#include <gtest/gtest.h>

namespace
{
// Calls the devourer's OnCollision directly instead of waiting for physics to bring two objects
// together, then checks what is left in the world. SetUp places one devourer for the test; the
// eating tests make a victim, pass it to Eat, and look up the replacement by archetype through
// Copy or Count and the sound through Played and HeardSounds. The last test eats nothing and
// drives SaveState and LoadState against the archetype's component.
class EatOnTouchTest : public mechtest::MechanicsTest
{
protected:
    void SetUp() override
    {
        MechanicsTest::SetUp();
        mDevourer = Make("Devourer.xml", glm::vec3(0.0f, 0.0f, 5.0f));
    }
    void Eat(const nox::GameObjectHandle& victim)
    {
        // OnCollision takes a pointer to a non-const handle. Handing it a local copy also means
        // the caller's handle turns invalid because the victim is gone, not because the callee
        // cleared it.
        nox::GameObjectHandle other = victim;
        mDevourer->OnCollision(&other);
    }
    nox::GameObjectHandle Copy(const char* archetype) const
    {
        // The first match wins. Validity is checked before the dereference, and without a match
        // the caller gets an invalid handle to assert on.
        for (const auto& entry : mAll->mHandles)
            if (entry.second.IsValid() && entry.second->GetArchetypeName() == archetype)
                return entry.second;
        return nox::GameObjectHandle();
    }
    nox::GameObjectHandle mDevourer;
};
} // namespace

TEST_F(EatOnTouchTest, TheEatenHeroRollsAfterTheDevourerAsAnAnimatedCopy)
{
    nox::GameObjectHandle hero = Make("AnimatedRunner.xml", glm::vec3(2.0f, 0.0f, 0.0f), "Hero");
    hero->SetScale(glm::vec3(1.0f, 3.0f, 2.0f));
    Eat(hero);
    EXPECT_FALSE(hero.IsValid());
    nox::GameObjectHandle copy = Copy("DeadObjectAnimated.xml");
    ASSERT_TRUE(copy.IsValid());
    EXPECT_EQ("DeadHero", copy->GetName());
    EXPECT_EQ(glm::vec3(1.0f, 3.0f, 2.0f), copy->mScale);
    // The largest of the three scale axes, here y: max(1, 3, 2) = 3.
    EXPECT_EQ(3.0f, copy->mMaxScale);
    EXPECT_EQ(mDevourer.GetID(), copy->GetComponent<RollAndChaseTargetComponent>().mTarget.GetID());
    ASSERT_EQ(1, Played("GobbleObject.xml"));
    EXPECT_EQ(copy.GetID(), HeardSounds().begin()->second.mAttachedID);
}

TEST_F(EatOnTouchTest, APlainVictimLeavesAChasingCopyWithItsLookAndNoOutline)
{
    nox::GameObjectHandle runner = Make("Runner.xml", glm::vec3(1.0f, 0.0f, 0.0f));
    Eat(runner);
    nox::GameObjectHandle copy = Copy("DeadChasingObject.xml");
    ASSERT_TRUE(copy.IsValid());
    EXPECT_EQ("", copy->GetName());
    EXPECT_EQ(10, copy->mGraphicsComponent->GetColor().r);
    EXPECT_EQ(nox::Color(), copy->mGraphicsComponent->GetOutlineColor());
    EXPECT_EQ(glm::vec3(1.0f, 0.0f, 0.0f), copy->mPosition);
    EXPECT_EQ(glm::vec3(0.0f), copy->mPhysicsComponent->mVelocity) << "no physics is copied";
}

TEST_F(EatOnTouchTest, AVictimWithoutALookGoesWithoutACopyAndTheGobbleFollowsNothing)
{
    nox::GameObjectHandle shade = Make("Shade.xml");
    Eat(shade);
    EXPECT_FALSE(shade.IsValid());
    EXPECT_EQ(0, Count("DeadChasingObject.xml"));
    ASSERT_EQ(1, Played("GobbleObject.xml"));
    EXPECT_EQ(0u, HeardSounds().begin()->second.mAttachedID);

    mDevourer->GetComponent<EatOnTouchComponent>().mPlaySound = false;
    Eat(Make("Runner.xml"));
    // Still 1 from the first victim: the count adds up over the test, and the second one was eaten
    // silently.
    EXPECT_EQ(1, Played("GobbleObject.xml"));
}

TEST_F(EatOnTouchTest, TheVictimTypesAreRecorded)
{
    EatOnTouchComponent& eat = mDevourer->GetComponent<EatOnTouchComponent>();
    const auto* master = mDevourer->mMaster->FindComponent<EatOnTouchComponent>();
    nox::MemoryPool pool(64);
    eat.SaveState(&pool, master, true);
    // A component equal to its archetype's takes one byte; a changed type adds its four, hence the
    // 5 below.
    EXPECT_EQ(1, pool.mWritePos - pool.mBegin);
    eat.mExcludeObjectType = GAME_GOT_STATIC;
    pool.mWritePos = pool.mBegin;
    eat.SaveState(&pool, master, true);
    EXPECT_EQ(1 + 4, pool.mWritePos - pool.mBegin);
    // Both fields are wiped so that the load must supply them: the exclusion from the record, the
    // victim types from the archetype, as the record holds none.
    eat.mExcludeObjectType = 0;
    eat.mKillObjectType = 0;
    pool.mReadPos = pool.mBegin;
    eat.LoadState(&pool, master);
    EXPECT_EQ(u32(GAME_GOT_STATIC), eat.mExcludeObjectType);
    EXPECT_EQ(master->mKillObjectType, eat.mKillObjectType);
}
