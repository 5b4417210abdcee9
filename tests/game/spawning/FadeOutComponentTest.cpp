// A fade waits its delay, then eases the colour to its target and the alpha to zero over
// its time, dimming the light when asked; a fade of no time is complete at once, and the
// record brings an object back un-faded.
#include "game/spawning/FadeOutComponent.h"

#include "core/MemoryPool.h"
#include "graphics/GraphicsComponent.h"
#include "graphics/LightComponent.h"
#include "support/MechanicsTestWorld.h"

#include <gtest/gtest.h>

namespace
{
// Checks the colour, alpha and light of an object as its fade runs. The object made in SetUp waits
// one second and then fades for two, so at 60 steps a second the fade covers about steps 61 to
// 180. The step counts in the tests are placed around those bounds. The test of target colours
// makes its own objects and calls Update directly, with no delay.
class FadeOutTest : public mechtest::MechanicsTest
{
protected:
    void SetUp() override
    {
        MechanicsTest::SetUp();
        mFader = Make("Fader.xml");
    }
    FadeOutComponent& Fade() { return mFader->GetComponent<FadeOutComponent>(); }
    nox::Color Color() { return mFader->mGraphicsComponent->GetColor(); }
    nox::Color Light() { return mFader->FindComponent<nox::LightComponent>()->mDiffuse; }

    nox::GameObjectHandle mFader;
};
} // namespace

TEST_F(FadeOutTest, WaitsItsDelayThenFadesTheAlphaAndTheLightOverItsTime)
{
    Step(59);
    EXPECT_EQ(255, Color().a) << "still waiting";
    Step(2);
    EXPECT_LT(Color().a, 255);
    EXPECT_EQ(200, Color().r) << "without a target colour only the alpha changes";
    EXPECT_LT(Light().g, 200);
    // 121 steps in all: 60 of delay and about half of the 120 fading ones, so alpha is near 255 /
    // 2. The tolerance covers a step or two of rounding.
    Step(60);
    EXPECT_NEAR(127, Color().a, 5) << "half way";
    Step(60);
    EXPECT_EQ(0, Color().a);
    EXPECT_EQ(200, Color().r);
    EXPECT_EQ(50, Color().b);
    EXPECT_EQ(0, Light().r);
    EXPECT_EQ(0, Light().g);
    Step(30);
    EXPECT_EQ(0, Color().a) << "held";
    EXPECT_TRUE(mFader.IsValid()) << "a fade never destroys its object";
}

TEST_F(FadeOutTest, ReachesItsTargetColourAndAFadeOfNoTimeIsCompleteAtOnce)
{
    const struct
    {
        const char* what;
        float time;
        int steps;
    } cases[] = {{"two seconds", 2.0f, 120}, {"no time", 0.0f, 1}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        nox::GameObjectHandle fader = Make("Fader.xml");
        FadeOutComponent& fade = fader->GetComponent<FadeOutComponent>();
        fade.mFadeDelay = 0.0f;
        fade.mFadeOutTime = c.time;
        // Channels run from 0 to 255. The target's alpha of 255 is not used: the fade still ends
        // at alpha 0.
        fade.mTargetColor = glm::vec4(0.0f, 255.0f, 10.0f, 255.0f);
        fade.Update();
        if (c.steps > 1)
        {
            EXPECT_NE(0, fader->mGraphicsComponent->GetColor().a);
        }
        // Starts at 1 because the first update was made above, so the total is c.steps.
        for (int i = 1; i < c.steps; ++i)
            fade.Update();
        const nox::Color color = fader->mGraphicsComponent->GetColor();
        EXPECT_EQ(0, color.r);
        EXPECT_EQ(255, color.g);
        EXPECT_EQ(10, color.b);
        EXPECT_EQ(0, color.a);
        Objects().DestroyObject(fader);
    }
}

TEST_F(FadeOutTest, AFadingLightWithoutALightFadesOnlyTheColour)
{
    mFader->RemoveComponent(NOX_CT_LIGHT);
    // Longer than the 180 steps of delay and fade together, so the fade must have finished without
    // the light.
    Step(200);
    EXPECT_EQ(0, Color().a);
}

TEST_F(FadeOutTest, TheRecordBringsTheColourTimeBack)
{
    Step(90);
    const FadeOutComponent* master = mFader->mMaster->FindComponent<FadeOutComponent>();
    nox::MemoryPool pool(256);
    Fade().SaveState(&pool, master, true);
    const float faded = Fade().mFadeTime;
    // A record taken during the delay would hold zero and prove nothing about the fade.
    ASSERT_GT(faded, 0.0f);
    Step(60);
    pool.mReadPos = pool.mBegin;
    Fade().LoadState(&pool, master);
    EXPECT_EQ(faded, Fade().mFadeTime);
    EXPECT_EQ(1.0f, Fade().mDelayTime);
    Step();
    // The record was taken about half a second into the fade, which gives an alpha near 189.
    // Without the restore it would be near 62, so 100 tells the two apart.
    EXPECT_GT(Color().a, 100) << "the next step fades on from the restored time";
}
