/*
 * Drives the frame timing from a fake clock, so elapsed time is exact and no test waits. An update
 * measures the time since the previous one, clamps it, scales it and adds it to an accumulator,
 * which the fixture's drain loop then spends in fixed steps as the main loop would. The tests
 * cover ordinary frames, stalls, fast-forward, resets and a clock that runs backwards. Frame
 * timing and, in editor builds, named timers read the same clock.
 */
#include "core/FrameRateController.h"

#include "core/HashString.h"
#include "nox/Config.h"
#include "support/TestSupport.h"

#include "platform/fake/FakePlatform.h"

#include <gtest/gtest.h>

namespace
{
class FrameRateControllerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        plat::fake::Reset();
        // The clock counts nanoseconds, so this is five seconds. Starting above zero leaves room
        // to step back to four seconds in a later test.
        plat::fake::SetNow(5000000000ull);
        test::Caught().Clear();
    }
    void TearDown() override { plat::fake::Reset(); }

    // The main loop's drain: a step runs while strictly more than one step is left.
    static int DrainSteps(nox::FrameRateController& frc)
    {
        int steps = 0;
        // The comparison is strict, so a remainder of exactly one step waits for the next frame.
        while (frc.mAccumulator > frc.mStep)
        {
            frc.mAccumulator -= frc.mStep;
            ++steps;
        }
        return steps;
    }
};
} // namespace

TEST_F(FrameRateControllerTest, StartsWithTheFixedStepAndAHundredStepLimit)
{
    nox::FrameRateController frc(60.0f);
    EXPECT_EQ(1.0f / 60.0f, frc.mStep);
    EXPECT_EQ(frc.mStep * 100.0f, frc.mMaxDT);
    EXPECT_FLOAT_EQ(100.0f / 60.0f, frc.mMaxDT);
    EXPECT_EQ(1.0f, frc.mTimeScale);
    EXPECT_EQ(0.0f, frc.mAccumulator);
    EXPECT_EQ(0.0f, frc.mLevelClock);
    EXPECT_EQ(1000000000, frc.mFrequency);
}

TEST_F(FrameRateControllerTest, ElapsedTimeIsClampedAndScaled)
{
    struct Case
    {
        const char* name;
        double seconds;
        float scale;
        float expectedSteps; // accumulator in steps
        bool clamped;
    };
    // The limit is 100 steps, about 1.67 seconds, and applies before scaling. Half a second is 0.5
    // * 60 = 30 steps; five seconds is cut to 100 steps, which a scale of 3 turns into 300.
    const Case cases[] = {
        {"one step", 1.0 / 60.0, 1.0f, 1.0f, false},
        {"fast-forward", 1.0 / 60.0, 3.0f, 3.0f, false},
        {"stopped", 1.0, 0.0f, 0.0f, false},
        {"half a second", 0.5, 1.0f, 30.0f, false},
        {"five-second stall", 5.0, 1.0f, 100.0f, true},
        {"stall in fast-forward", 5.0, 3.0f, 300.0f, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // A new controller for each case starts measuring at the current fake time with an empty
        // accumulator, so earlier cases add nothing.
        nox::FrameRateController frc(60.0f);
        frc.mTimeScale = c.scale;
        plat::fake::AdvanceSeconds(c.seconds);
        frc.Update();
        if (c.clamped)
        {
            EXPECT_EQ(frc.mMaxDT, frc.mDT);
            EXPECT_EQ(c.scale * frc.mMaxDT, frc.mAccumulator);
        }
        else
        {
            // mDT holds the unscaled time, even when the scale is zero; only the accumulator is
            // scaled.
            EXPECT_FLOAT_EQ(static_cast<float>(c.seconds), frc.mDT);
        }
        EXPECT_NEAR(c.expectedSteps, frc.mAccumulator / frc.mStep, 1e-3);
    }
    EXPECT_TRUE(test::Caught().asserts.empty());
}

TEST_F(FrameRateControllerTest, ExactlyOneStepOfTimeRunsNoStepUntilMoreArrives)
{
    nox::FrameRateController frc(60.0f);
    plat::fake::AdvanceSeconds(1.0 / 60.0);
    frc.Update();
    EXPECT_EQ(frc.mStep, frc.mAccumulator);
    EXPECT_EQ(0, DrainSteps(frc));

    plat::fake::AdvanceSeconds(1.0 / 60.0);
    frc.Update();
    // Two steps have now accumulated: one runs, and the other is held back by the strict
    // comparison.
    EXPECT_EQ(1, DrainSteps(frc));
}

TEST_F(FrameRateControllerTest, FastForwardRunsThreeStepsPerRealStepOnAverage)
{
    nox::FrameRateController frc(60.0f);
    frc.mTimeScale = 3.0f;
    int steps = 0;
    for (int frame = 0; frame < 60; ++frame)
    {
        plat::fake::AdvanceSeconds(1.0 / 60.0);
        frc.Update();
        steps += DrainSteps(frc);
    }
    // 60 frames at three steps each give 180, but the last step may still be waiting in the
    // accumulator, depending on rounding.
    EXPECT_GE(steps, 179);
    EXPECT_LE(steps, 180);
}

TEST_F(FrameRateControllerTest, ResetDropsTheTimeOfALevelLoad)
{
    nox::FrameRateController frc(60.0f);
    plat::fake::AdvanceSeconds(0.5);
    frc.Update();
    plat::fake::AdvanceSeconds(3.0); // the level loads
    // Discards both the half second already accumulated and the three seconds since the last
    // update, and restarts the measurement from now.
    frc.Reset();
    EXPECT_EQ(0.0f, frc.mAccumulator);
    EXPECT_EQ(0.0f, frc.mDT);
    EXPECT_EQ(0, DrainSteps(frc));

    plat::fake::AdvanceSeconds(2.0 / 60.0);
    frc.Update();
    EXPECT_FLOAT_EQ(2.0f / 60.0f, frc.mDT);
    // Only the two steps since the reset count, and one of them stays behind.
    EXPECT_EQ(1, DrainSteps(frc));
}

TEST_F(FrameRateControllerTest, ClockSteppingBackIsClampedNotNegative)
{
    nox::FrameRateController frc(60.0f);
    // One second before the controller's start. The backward jump is treated like a long stall and
    // yields the maximum step.
    plat::fake::SetNow(4000000000ull);
    frc.Update();
    EXPECT_EQ(frc.mMaxDT, frc.mDT);
    EXPECT_TRUE(test::Caught().asserts.empty());
}

TEST_F(FrameRateControllerTest, FrameTimeRunsFromStartToEndOfFrame)
{
    nox::FrameRateController frc(60.0f);
    plat::fake::AdvanceSeconds(1.0);
    // The second that passed before this call is not part of the frame time.
    frc.StartFrame();
    plat::fake::AdvanceSeconds(0.004);
    frc.EndFrame();
    EXPECT_FLOAT_EQ(0.004f, frc.mFrameTime);
}

#if NOX_EDITOR
TEST_F(FrameRateControllerTest, NamedTimersMeasureStoreAndAccumulate)
{
    nox::FrameRateController frc(60.0f);
    // The two timers overlap, and each keeps its own start: Physics spans 2 + 1 = 3 ms and Draw
    // spans 1 + 4 = 5 ms.
    frc.StartTimer("Physics");
    plat::fake::AdvanceSeconds(0.002);
    frc.StartTimer("Draw");
    plat::fake::AdvanceSeconds(0.001);
    frc.StopTimer("Physics");
    plat::fake::AdvanceSeconds(0.004);
    frc.StopTimer("Draw");
    EXPECT_FLOAT_EQ(0.003f, frc.mTimerValues[HashString("Physics")]);
    EXPECT_FLOAT_EQ(0.005f, frc.mTimerValues[HashString("Draw")]);

    // A stop replaces the value; an accumulation adds to it.
    frc.StartTimer("Physics");
    plat::fake::AdvanceSeconds(0.001);
    frc.StopTimer("Physics");
    EXPECT_FLOAT_EQ(0.001f, frc.mTimerValues[HashString("Physics")]);
    // Each pass adds 0.01 seconds. The second after each accumulation is left out, because the
    // next start moves the timer's starting point.
    for (int file = 0; file < 3; ++file)
    {
        frc.StartTimer("TextureLoadTime");
        plat::fake::AdvanceSeconds(0.01);
        frc.AccumulateTimer("TextureLoadTime");
        plat::fake::AdvanceSeconds(1.0);
    }
    EXPECT_FLOAT_EQ(0.03f, frc.mTimerValues[HashString("TextureLoadTime")]);
}

TEST_F(FrameRateControllerTest, TimerNeverStartedMeasuresTheWholeCounter)
{
    nox::FrameRateController frc(60.0f);
    plat::fake::SetNow(7500000000ull);
    // With no start recorded, the measurement runs from counter zero: 7500000000 / 1000000000 =
    // 7.5 seconds.
    frc.StopTimer("History");
    EXPECT_FLOAT_EQ(7.5f, frc.mTimerValues[HashString("History")]);
}
#endif
