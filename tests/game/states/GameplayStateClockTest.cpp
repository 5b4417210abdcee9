// The heads-up rewind clock in the gameplay state, under the whole engine on the scripted
// platform: it fades in and turns with the rewind's speed, pulses, reddens against either
// end of the history, whitens under Q and E together, fades out while time runs, and
// freezes under the death text.
#include "game/rewind/TimeRewindManager.h"
#include "game/states/GameplayState.h"
#include "graphics/GraphicsComponent.h"
#include "support/FlowTestWorld.h"

#include <glm/gtc/quaternion.hpp>
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace
{
constexpr float kStep = 1.0f / 60.0f;

// A hero that stands where the level puts it, and a level holding only it.
const char* const kStatue = "<Object><Type>GAME_GOT_PLAYER</Type></Object>";
const char* const kLevel = "<Level><Dependencies><Object>Statue.xml</Object></Dependencies><Init><Objects>"
                           "<Object Type=\"Statue.xml\"><Name>Hero</Name><Position>0 0 0</Position></Object>"
                           "</Objects></Init></Level>";

int Alpha(const nox::GameObjectHandle& part)
{
    return part->mGraphicsComponent->GetColor().a;
}

int Green(const nox::GameObjectHandle& part)
{
    return part->mGraphicsComponent->GetColor().g;
}

// The object's turn about the screen's normal, in degrees within (-180, 180].
float TurnDegrees(const nox::GameObjectHandle& part)
{
    const glm::quat q = part->mOrientation;
    EXPECT_NEAR(0.0f, std::fabs(q.x) + std::fabs(q.y), 1e-5f) << "the hands only turn about z";
    return glm::degrees(2.0f * std::atan2(q.z, q.w));
}

// Difference of two angles in degrees, within (-180, 180].
float AngleStep(float from, float to)
{
    float d = std::fmod(to - from, 360.0f);
    if (d > 180.0f)
        d -= 360.0f;
    if (d <= -180.0f)
        d += 360.0f;
    return d;
}

class GameplayStateClockTest : public flowtest::FlowWorld
{
protected:
    void SetUp() override
    {
        flowtest::FlowWorld::SetUp();
        WriteAsset("objects/Statue.xml", kStatue);
        WriteAsset("levels/Clock.xml", kLevel);
        Start(new GameplayState("Clock.xml"));
        ASSERT_TRUE(Play().mClockFace.IsValid());
        ASSERT_TRUE(Play().mClockLongHand.IsValid());
        ASSERT_TRUE(Play().mClockShortHand.IsValid());
    }

    GameplayState& Play() { return *static_cast<GameplayState*>(Top()); }
    TimeRewindManager& Rewind() { return Play().GetRewindManager(); }

    void Hold(int key, bool down) { plat::fake::PushKey(key, down); }

    // Every part of the clock has this alpha and green (and blue) byte.
    void ExpectClock(int alpha, int green, const std::string& when)
    {
        SCOPED_TRACE(when);
        for (const nox::GameObjectHandle* part : {&Play().mClockFace, &Play().mClockLongHand, &Play().mClockShortHand})
        {
            const nox::Color color = (*part)->mGraphicsComponent->GetColor();
            EXPECT_EQ(alpha, color.a);
            EXPECT_EQ(255, color.r);
            EXPECT_EQ(green, color.g);
            EXPECT_EQ(green, color.b);
        }
    }

    bool CrosshairShown() { return Play().mCrosshair->mGraphicsComponent->GetVisible(); }

    // Records `steps` of running time, then starts a rewind with a tap of Q (the rewind
    // starts at the end of that step) and lets Q up.
    void RunThenStartRewind(int steps)
    {
        Step(steps);
        Tap(NOX_KEY_Q);
        ASSERT_TRUE(Rewind().IsRewinding());
    }
};
} // namespace

// Shift+Q plays back at speed -6: the clock fades in over a quarter second, hides the
// crosshair, the long hand turns 12 degrees a step and the short one 4.8 (back, so
// anticlockwise), and the face pulses 10 about 64 at 12 radians a second.
TEST_F(GameplayStateClockTest, AFullSpeedRewindFadesTheClockInTurnsItsHandsAndPulsesItsFace)
{
    ExpectClock(0, 255, "running time shows no clock");
    RunThenStartRewind(400);
    Hold(NOX_KEY_SHIFT, true);
    Hold(NOX_KEY_Q, true);
    float longBefore = TurnDegrees(Play().mClockLongHand);
    float shortBefore = TurnDegrees(Play().mClockShortHand);
    float smallest = 64.0f;
    float largest = 64.0f;
    for (int step = 1; step <= 40; ++step)
    {
        SCOPED_TRACE("rewinding step " + std::to_string(step));
        const float speed = Rewind().GetAppliedSpeed();
        Step();
        ASSERT_FALSE(Rewind().IsAtOldest());
        EXPECT_FALSE(CrosshairShown());
        // A quarter second of steps fades it in fully, then it stays.
        const int alpha = step >= 15 ? 255 : static_cast<int>(static_cast<float>(step) * kStep * 4.0f * 255.0f);
        EXPECT_NEAR(alpha, Alpha(Play().mClockFace), 1);
        EXPECT_EQ(Alpha(Play().mClockFace), Alpha(Play().mClockLongHand));
        EXPECT_EQ(Alpha(Play().mClockFace), Alpha(Play().mClockShortHand));
        EXPECT_EQ(255, Green(Play().mClockFace)) << "playing back keeps it white";

        // The clock reads the speed the last step left: the first rewinding step still has 0.
        EXPECT_FLOAT_EQ(step == 1 ? 0.0f : -6.0f, speed);
        const float longNow = TurnDegrees(Play().mClockLongHand);
        const float shortNow = TurnDegrees(Play().mClockShortHand);
        EXPECT_NEAR(-speed * 2.0f, AngleStep(longBefore, longNow), 1e-2f);
        EXPECT_NEAR(-speed * 0.8f, AngleStep(shortBefore, shortNow), 1e-2f);
        longBefore = longNow;
        shortBefore = shortNow;

        const glm::vec3 scale = Play().mClockFace->mScale;
        EXPECT_EQ(scale.x, scale.y);
        EXPECT_EQ(1.0f, scale.z);
        EXPECT_EQ(scale.x, Play().mClockFace->mMaxScale);
        smallest = std::min(smallest, scale.x);
        largest = std::max(largest, scale.x);
    }
    // The pulse at 12 radians a second spans a full swing in the 40 steps (a period is 31).
    EXPECT_NEAR(54.0f, smallest, 0.1f);
    EXPECT_NEAR(74.0f, largest, 0.1f);
    Hold(NOX_KEY_Q, false);
    Hold(NOX_KEY_SHIFT, false);
}

// Pushing on at either end of the history (Q at the oldest step, E at the newest) reddens
// the clock over a quarter second, stops its hands and lets its face settle back to 64 at
// 10 a second; letting go whitens it again over a quarter second.
TEST_F(GameplayStateClockTest, PushingAgainstAnEndOfTheHistoryReddensTheClockAndStopsIt)
{
    struct Case
    {
        const char* name;
        int key;
        bool shift;
    };
    const Case cases[] = {{"Q at the oldest step", NOX_KEY_Q, true}, {"E at the newest step", NOX_KEY_E, false}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        RunThenStartRewind(30);
        // Fully in, white, and the face pulsed away from its rest size by a fast rewind.
        Hold(NOX_KEY_Q, true);
        Step(2);
        Hold(NOX_KEY_Q, false);
        Step(15);
        ASSERT_EQ(255, Alpha(Play().mClockFace));
        Play().mClockFace->SetScale(glm::vec3(70.0f, 70.0f, 1.0f));
        if (c.key == NOX_KEY_E)
        {
            // Forward to the newest step, where E finds the end at once.
            Hold(NOX_KEY_SHIFT, true);
            Hold(NOX_KEY_E, true);
            while (!Rewind().IsAtNewest())
                Step();
            Hold(NOX_KEY_SHIFT, false);
            Play().mClockFace->SetScale(glm::vec3(70.0f, 70.0f, 1.0f));
        }
        else
        {
            Hold(NOX_KEY_SHIFT, true);
            Hold(NOX_KEY_Q, true);
            while (!Rewind().IsAtOldest())
                Step();
            Play().mClockFace->SetScale(glm::vec3(70.0f, 70.0f, 1.0f));
        }

        const float stoppedAt = TurnDegrees(Play().mClockLongHand);
        int green = Green(Play().mClockFace);
        for (int step = 1; step <= 20; ++step)
        {
            SCOPED_TRACE("at the end, step " + std::to_string(step));
            Step();
            ASSERT_TRUE(Rewind().IsRewinding());
            const int now = Green(Play().mClockFace);
            if (step < 15)
                EXPECT_LT(now, green) << "reddening";
            else
                EXPECT_EQ(0, now) << "red after a quarter second";
            green = now;
            ExpectClock(255, now, "all three parts alike");
            EXPECT_NEAR(stoppedAt, TurnDegrees(Play().mClockLongHand), 1e-3f) << "the hands stop";
            const float settle = std::max(64.0f, 70.0f - static_cast<float>(step) * kStep * 10.0f);
            EXPECT_NEAR(settle, Play().mClockFace->mScale.x, 1e-3f);
        }
        // Let go: back to white over a quarter second (the tint's timer went one step past
        // its red end, so one step more).
        Hold(c.key, false);
        Hold(NOX_KEY_SHIFT, false);
        int steps = 0;
        for (green = Green(Play().mClockFace); green < 255 && steps < 30; ++steps)
        {
            Step();
            EXPECT_GE(Green(Play().mClockFace), green);
            green = Green(Play().mClockFace);
        }
        EXPECT_GE(steps, 15);
        EXPECT_LE(steps, 17);
        ExpectClock(255, 255, "white again");
        Tap(NOX_KEY_W);
        ASSERT_FALSE(Rewind().IsRewinding());
        Step(30);
    }
}

// Q and E together only whiten a reddened clock, its hands and face left as they were,
// until it is white; from then on they count as Q alone.
TEST_F(GameplayStateClockTest, QAndETogetherOnlyWhitenTheClockUntilItIsWhite)
{
    RunThenStartRewind(120);
    Hold(NOX_KEY_E, true);
    Step(15);
    ASSERT_TRUE(Rewind().IsAtNewest());
    ExpectClock(255, 0, "red at the newest step");
    Play().mClockFace->SetScale(glm::vec3(60.0f, 60.0f, 1.0f));

    Hold(NOX_KEY_Q, true);
    const float longBefore = TurnDegrees(Play().mClockLongHand);
    for (int step = 1; step <= 15; ++step)
    {
        SCOPED_TRACE("both held, step " + std::to_string(step));
        Step();
        EXPECT_EQ(Green(Play().mClockFace) == 255, step == 15);
        EXPECT_NEAR(longBefore, TurnDegrees(Play().mClockLongHand), 1e-3f);
        EXPECT_EQ(60.0f, Play().mClockFace->mScale.x);
    }
    // White: now as Q alone, the hands turn back with the playback and the face pulses.
    const float speed = Rewind().GetAppliedSpeed();
    ASSERT_LT(speed, 0.0f);
    Step();
    EXPECT_NEAR(-speed * 2.0f, AngleStep(longBefore, TurnDegrees(Play().mClockLongHand)), 1e-3f);
    EXPECT_NE(60.0f, Play().mClockFace->mScale.x);
    Hold(NOX_KEY_Q, false);
    Hold(NOX_KEY_E, false);
}

// Once time runs the clock drops to about half and fades out over a quarter second while
// its hands turn a degree a step (clockwise) and the crosshair is back.
TEST_F(GameplayStateClockTest, RunningTimeFadesTheClockOutWhileItsHandsTurnOn)
{
    RunThenStartRewind(60);
    Step(20);
    ASSERT_EQ(255, Alpha(Play().mClockFace));
    ASSERT_FALSE(CrosshairShown());
    Tap(NOX_KEY_W);
    ASSERT_FALSE(Rewind().IsRewinding());
    // The step of the tap still showed the rewind's clock; time runs from the next.
    float before = TurnDegrees(Play().mClockLongHand);
    int alpha = 255;
    for (int step = 1; step <= 20; ++step)
    {
        SCOPED_TRACE("running step " + std::to_string(step));
        Step();
        EXPECT_TRUE(CrosshairShown());
        const float now = TurnDegrees(Play().mClockLongHand);
        EXPECT_NEAR(-1.0f, AngleStep(before, now), 1e-3f);
        EXPECT_NEAR(AngleStep(0.0f, now * 0.4f), AngleStep(0.0f, TurnDegrees(Play().mClockShortHand)), 2.0f);
        before = now;
        const int faded = Alpha(Play().mClockFace);
        if (step == 1)
            EXPECT_NEAR(119, faded, 1) << "about half at once";
        else if (step >= 15)
            EXPECT_EQ(0, faded);
        else
            EXPECT_LT(faded, alpha);
        alpha = faded;
        ExpectClock(faded, 255, "all three parts fade together");
    }
}

// While the death text shows, the clock keeps what it showed, rewinding or not.
TEST_F(GameplayStateClockTest, TheDeathTextFreezesTheClock)
{
    Step(60);
    mSystem->mObjectManager->DestroyObject(mSystem->mObjectManager->FindObjectByName("Hero"));
    while (!Play().mDeathText.IsValid())
        Step();
    const float longHand = TurnDegrees(Play().mClockLongHand);
    const float angle = Play().mClockAngle;
    Hold(NOX_KEY_Q, true);
    Step(30);
    Hold(NOX_KEY_Q, false);
    ASSERT_TRUE(Play().mDeathText.IsValid());
    EXPECT_EQ(angle, Play().mClockAngle);
    EXPECT_EQ(longHand, TurnDegrees(Play().mClockLongHand));
    ExpectClock(0, 255, "still clear");
}
