// A scaling object grows by its rate every step of its life, fades its alpha with the life
// left, and goes in the first step after its life; without a life it goes at once.
#include "game/movers/ScalingObjectComponent.h"

#include "core/MemoryPool.h"
#include "graphics/GraphicsComponent.h"
#include "support/MechanicsTestWorld.h"

#include <gtest/gtest.h>
#include <tinyxml2.h>

namespace
{
using ScalingObjectTest = mechtest::MechanicsTest;
} // namespace

// The loop ends when the handle stops being valid, since the grower's own going is the thing
// measured. The cap of 100 steps keeps a grower that never goes from hanging the test: the step
// count then breaks the upper bound of 62.
TEST_F(ScalingObjectTest, GrowsEveryStepOfItsLifeAndGoesAfterIt)
{
    nox::GameObjectHandle grower = Make("Grower.xml");
    int steps = 0;
    // One more than the 255 a colour byte can hold, so the first comparison passes even for a
    // fully opaque grower.
    float lastAlpha = 256.0f;
    while (grower.IsValid() && steps < 100)
    {
        const float before = grower->mScale.x;
        Step();
        ++steps;
        // The step just taken may have destroyed the object, so the handle is asked again before
        // anything is read through it.
        if (!grower.IsValid())
            break;
        // The step that ends the life may leave the scale as it was, and a step without growth has
        // no rate to compare, so such steps are passed over.
        if (grower->GetComponent<ScalingObjectComponent>().mRemainingLife > -0.01f && grower->mScale.x != before)
        {
            EXPECT_NEAR(0.1f, grower->mScale.x - before, 1e-5f);
            EXPECT_EQ(grower->mScale.x, grower->mMaxScale);
            const float alpha = grower->mGraphicsComponent->GetColor().a;
            EXPECT_LT(alpha, lastAlpha) << "the alpha follows the life left";
            lastAlpha = alpha;
        }
    }
    // About 60 steps of growth, then one more step to go.
    EXPECT_GE(steps, 60);
    EXPECT_LE(steps, 62);
    EXPECT_LT(lastAlpha, 10.0f);
}

TEST_F(ScalingObjectTest, WithoutALifeItGoesAtOnceUnlessKeptAtTheEnd)
{
    nox::GameObjectHandle grower = Make("Grower.xml");
    grower->GetComponent<ScalingObjectComponent>().SetLifeTime(0.0f);
    // A single step must be enough: with a life of 0 there is no step of growth before the going.
    Step();
    EXPECT_FALSE(grower.IsValid());

    grower = Make("Grower.xml");
    ScalingObjectComponent& scaling = grower->GetComponent<ScalingObjectComponent>();
    scaling.SetLifeTime(0.0f);
    scaling.mKillOnEnd = false;
    // Five steps instead of one, so that a late end or a slow growth would show as well.
    Step(5);
    ASSERT_TRUE(grower.IsValid());
    EXPECT_EQ(glm::vec3(1.0f), grower->mScale) << "no life, no growth";
}

TEST_F(ScalingObjectTest, TheLifeLeftIsRecordedAndWrittenAsLifeTime)
{
    nox::GameObjectHandle grower = Make("Grower.xml");
    ScalingObjectComponent& scaling = grower->GetComponent<ScalingObjectComponent>();
    Step(30);
    const ScalingObjectComponent* master = grower->mMaster->FindComponent<ScalingObjectComponent>();
    nox::MemoryPool pool(64);
    // The record is made against the master's component, so the load below has to be given the
    // same master to read it.
    scaling.SaveState(&pool, master, true);
    const float left = scaling.mRemainingLife;
    // These steps use up more of the life, so the equality after the load can hold only if the
    // load put the recorded value back.
    Step(10);
    // Reading has to start at the record's first byte, so the read position is set to the
    // beginning of the pool.
    pool.mReadPos = pool.mBegin;
    scaling.LoadState(&pool, master);
    EXPECT_EQ(left, scaling.mRemainingLife);

    tinyxml2::XMLDocument document;
    tinyxml2::XMLElement* element = document.NewElement("Component");
    EXPECT_FALSE(scaling.SaveXML(element, &document, grower->mMaster));
    ASSERT_NE(nullptr, element->FirstChildElement("LifeTime"));
    EXPECT_EQ(nullptr, element->FirstChildElement("ScaleAlpha"));
    float written = 0.0f;
    element->FirstChildElement("LifeTime")->QueryFloatText(&written);
    EXPECT_NEAR(left, written, 1e-5f);
}
