// A dead copy loses a random amount of its dissolve factor every step, one draw per step,
// and is destroyed once the factor would fall below zero.
#include "game/hazards/DeathDissolveComponent.h"

#include "graphics/GraphicsComponent.h"
#include "support/MechanicsTestWorld.h"

#include "platform/Random.h"

#include <gtest/gtest.h>

namespace
{
using DeathDissolveTest = mechtest::MechanicsTest;
} // namespace

// The factor starts at 1. Losing 0.03 a step leaves 0.01 after 33 steps, so the 34th is the
// earliest end; losing 0.01 reaches about 0 after 100, which need not be below zero, so a 101st
// may follow.
TEST_F(DeathDissolveTest, ACopyWithRatesOfOneToThreeHundredthsGoesWithinItsBounds)
{
    for (u32 seed : {1u, 7u, 1234u, 99999u})
    {
        SCOPED_TRACE(seed);
        nox::GameObjectHandle corpse = Make("Corpse.xml");
        plat::SRand(seed);
        int steps = 0;
        float last = 1.0f;
        // The cap turns a copy that never goes into a failed bound instead of an endless loop.
        while (corpse.IsValid() && steps < 200)
        {
            Step();
            ++steps;
            // The step may have destroyed the copy, so the handle is tested again before the
            // factor is read.
            if (corpse.IsValid())
            {
                const float factor = corpse->mGraphicsComponent->GetDissolveFactor();
                EXPECT_LE(last - factor, 0.03f + 1e-6f);
                EXPECT_GE(last - factor, 0.01f - 1e-6f);
                last = factor;
            }
        }
        EXPECT_GE(steps, 34);
        EXPECT_LE(steps, 101);
    }
}

TEST_F(DeathDissolveTest, EachStepDrawsOnceAndTheSameSeedDissolvesTheSame)
{
    nox::GameObjectHandle corpse = Make("Corpse.xml");
    plat::SRand(42);
    Step(10);
    const float dissolved = corpse->mGraphicsComponent->GetDissolveFactor();
    // The eleventh draw, kept before reseeding so that the replay below can be checked against it.
    const int next = plat::Rand();
    plat::SRand(42);
    float expected = 1.0f;
    // The whole right side is subtracted: a draw of 0 costs 0.01 and one of 32767 costs 0.03.
    for (int i = 0; i < 10; ++i)
        expected -= static_cast<float>(plat::Rand()) * (1.0f / 32767.0f) * (0.03f - 0.01f) + 0.01f;
    EXPECT_EQ(next, plat::Rand()) << "ten steps, ten draws";
    EXPECT_FLOAT_EQ(expected, dissolved);

    corpse->RemoveComponent(NOX_CT_GRAPHICS);
    plat::SRand(42);
    const int first = plat::Rand();
    plat::SRand(42);
    Step(5);
    EXPECT_EQ(first, plat::Rand()) << "without graphics nothing is drawn";
    EXPECT_TRUE(corpse.IsValid());
}
