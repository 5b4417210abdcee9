// The rewind chain's effect state from frame to frame, without a renderer: the tint for
// the rewind's speed and direction, the swirl's growth and decay, the saturation while
// rewound time stands still, and which optional passes normal play leaves out.
#include "core/System.h"
#include "game/postpro/GamePostPro.h"

#include <gtest/gtest.h>

namespace
{
class GamePostProTest : public ::testing::Test
{
protected:
    void TearDown() override
    {
        nox::System::DeleteInstance();
        nox::NOXDeleteSingletons();
    }
};
} // namespace

TEST_F(GamePostProTest, TheTintFollowsTheRewindsSpeedAndDirection)
{
    struct Case
    {
        float speed;
        u8 r, g, b, a;
    };
    const Case cases[] = {{-6.0f, 255, 0, 0, 255}, {-1.0f, 42, 0, 0, 42},  {-3.0f, 127, 0, 0, 127},
                          {6.0f, 0, 0, 160, 255},  {1.0f, 0, 0, 26, 42},   {0.0f, 0, 0, 0, 255}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.speed);
        GamePostPro chain;
        chain.UpdateEffects(c.speed, c.speed != 0.0f);
        const nox::Color& tint = chain.GetTint();
        EXPECT_EQ(c.r, tint.r);
        EXPECT_EQ(c.g, tint.g);
        EXPECT_EQ(c.b, tint.b);
        EXPECT_EQ(c.a, tint.a);
    }
}

TEST_F(GamePostProTest, TheSwirlGrowsWithTheSpeedToItsMaximumAndDecaysOnceTimeStands)
{
    GamePostPro chain;
    int frames = 0;
    while (chain.GetDistortion() < 60.0f && frames < 100)
    {
        chain.UpdateEffects(6.0f, true);
        ++frames;
        EXPECT_LE(chain.GetDistortion(), 60.0f);
    }
    EXPECT_EQ(16, frames) << "3.96 a frame";
    chain.UpdateEffects(-2.0f, true);
    EXPECT_EQ(60.0f, chain.GetDistortion()) << "held at its maximum";

    for (int frame = 1; frame <= 104; ++frame)
    {
        chain.UpdateEffects(0.0f, true);
        ASSERT_GT(chain.GetDistortion(), 0.0f) << frame;
    }
    chain.UpdateEffects(0.0f, true);
    EXPECT_EQ(0.0f, chain.GetDistortion()) << "below 0.01 on the 105th frame";
}

TEST_F(GamePostProTest, StandingTimeTakesTheColourAwayAndRunningTimeBringsItBack)
{
    struct Case
    {
        const char* what;
        float speed;
        bool rewinding;
        int standingFrames; // frames of standing rewound time first
        float change;
    };
    const Case cases[] = {
        {"rewound time standing still", 0.0f, true, 0, -0.03f},
        {"at its minimum", 0.0f, true, 40, 0.0f},
        {"time running", 0.0f, false, 10, 0.03f},
        {"played backwards", -4.0f, true, 10, 0.03f},
        {"played forwards", 2.0f, true, 10, 0.03f},
        {"never above 1", 0.0f, false, 0, 0.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        GamePostPro chain;
        for (int frame = 0; frame < c.standingFrames; ++frame)
            chain.UpdateEffects(0.0f, true);
        const float before = chain.GetSaturation();
        chain.UpdateEffects(c.speed, c.rewinding);
        EXPECT_NEAR(before + c.change, chain.GetSaturation(), 1e-5f);
    }

    // From 1 to the minimum 0.1 takes 31 frames: after 30 it is still just above.
    GamePostPro chain;
    for (int frame = 0; frame < 30; ++frame)
        chain.UpdateEffects(0.0f, true);
    EXPECT_GT(chain.GetSaturation(), 0.1f);
    chain.UpdateEffects(0.0f, true);
    EXPECT_EQ(0.1f, chain.GetSaturation());
}

TEST_F(GamePostProTest, NormalPlayNeedsNeitherTheSwirlNorTheDesaturation)
{
    GamePostPro chain;
    for (int frame = 0; frame < 120; ++frame)
    {
        chain.UpdateEffects(0.0f, false);
        EXPECT_EQ(0.0f, chain.GetDistortion());
        EXPECT_EQ(1.0f, chain.GetSaturation());
    }
    // Without a renderer only the effect state runs.
    chain.Render(-6.0f, true);
    EXPECT_TRUE(chain.GetLastPasses().empty());
    EXPECT_GT(chain.GetDistortion(), 0.0f);
}
