// A chaser turns its gravity towards its target, stronger when near and never away, rolls
// when it moves faster than 3 units a second, keeps its last pull when the target is gone,
// and skips a step in which it sits exactly on the target.
#include "game/movers/RollAndChaseTargetComponent.h"

#include "core/MemoryPool.h"
#include "game/gameplay/GameplayServices.h"
#include "physics/ForceGenerator.h"
#include "physics/PhysicsComponent.h"
#include "support/MechanicsTestWorld.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
class RollAndChaseTest : public mechtest::MechanicsTest
{
protected:
    void SetUp() override
    {
        MechanicsTest::SetUp();
        mChaser = Make("Chaser.xml");
        mTarget = Make("Rock.xml", glm::vec3(4.0f, 0.0f, 0.0f));
        Chase().mTarget = mTarget;
    }
    RollAndChaseTargetComponent& Chase() { return mChaser->GetComponent<RollAndChaseTargetComponent>(); }
    glm::vec3 Gravity() { return FindGravity(*mChaser.mObject)->mGravity; }

    nox::GameObjectHandle mChaser;
    nox::GameObjectHandle mTarget;
};
} // namespace

TEST_F(RollAndChaseTest, PullsTowardsTheTargetHarderWhenNear)
{
    const struct
    {
        float distance;
        float basePull;
        float bonus;
        float pull;
    } cases[] = {
        {1.0f, 100.0f, 800.0f, (1.0f - 1.0f / 2.0f) * 800.0f + 100.0f},
        {2.0f, 100.0f, 800.0f, 100.0f},
        // Further out the base pull holds: the bonus never turns the pull away.
        {4.0f, 100.0f, 800.0f, 100.0f},
        {40.0f, 100.0f, 800.0f, 100.0f},
        {9.0f, 100.0f, 0.0f, 100.0f}, // the pick-up's copy: a constant pull
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.distance);
        mTarget->mPosition = glm::vec3(0.0f, 0.0f, -c.distance);
        Chase().mBasePull = c.basePull;
        Chase().mNearPullBonus = c.bonus;
        Chase().Update();
        EXPECT_NEAR(0.0f, Gravity().x, 1e-4f);
        EXPECT_NEAR(-c.pull, Gravity().z, 1e-3f);
    }
}

TEST_F(RollAndChaseTest, RollsOnlyWhenFastAndKeepsItsLastPullOrSkipsAStepOnTheTarget)
{
    nox::PhysicsComponent& body = *mChaser->mPhysicsComponent;
    body.mVelocity = glm::vec3(2.9f, 0.0f, 0.0f);
    Chase().Update();
    EXPECT_EQ(1.0f, mChaser->mOrientation.w) << "too slow to roll";
    body.mVelocity = glm::vec3(6.0f, 0.0f, 0.0f);
    Chase().Update();
    // About -z (the up axis crossed with the motion) by 1/60 x 20 x 6 / (2 pi) degrees.
    const float half = (1.0f / 60.0f * 20.0f * 6.0f * 0.15915494f) * 0.017453292f * 0.5f;
    EXPECT_NEAR(std::cos(half), mChaser->mOrientation.w, 1e-6f);
    EXPECT_NEAR(-std::sin(half), mChaser->mOrientation.z, 1e-6f);

    const glm::vec3 pull = Gravity();
    mTarget->mPosition = mChaser->mPosition;
    Chase().Update();
    EXPECT_EQ(pull, Gravity()) << "no direction on the target: the step is skipped";
    EXPECT_TRUE(std::isfinite(Gravity().x));

    mTarget->mPosition = glm::vec3(0.0f, 5.0f, 0.0f);
    Objects().DestroyObject(mTarget);
    Step();
    Chase().Update();
    EXPECT_EQ(pull, Gravity()) << "a gone target leaves the last pull";
}

TEST_F(RollAndChaseTest, TheTargetIsRecorded)
{
    const RollAndChaseTargetComponent* master = mChaser->mMaster->FindComponent<RollAndChaseTargetComponent>();
    nox::MemoryPool pool(64);
    Chase().SaveState(&pool, master, true);
    EXPECT_EQ(1 + 8, pool.mWritePos - pool.mBegin);
    Chase().mTarget = nox::GameObjectHandle();
    pool.mReadPos = pool.mBegin;
    Chase().LoadState(&pool, master);
    EXPECT_EQ(mTarget.GetID(), Chase().mTarget.GetID());
}
