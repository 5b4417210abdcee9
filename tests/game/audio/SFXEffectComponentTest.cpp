// The collision sounds of a physical object: the impact after enough air time, the
// moving sound while contacts are fast enough, and what the rewind keeps of them. The
// ball of these tests has AirTime 0.5 and SpeedTime 4 (faster than 2 units per second).
#include "game/audio/SFXEffectComponent.h"

#include "core/MemoryPool.h"
#include "physics/PhysicsComponent.h"
#include "support/SoundTestWorld.h"

#include <gtest/gtest.h>

namespace
{
// Drives the component by hand instead of stepping the world: Update adds air time and drops the
// contact mark, OnCollision picks a sound and resets the air timer, and PostUpdate stops the
// moving sound if no contact came since Update. Tests must keep that order for one simulated step.
// All of them work on the one ball that SetUp creates, so timers and channels carry over between
// the cases of a loop unless a case resets them.
class SFXEffectTest : public soundtest::GameSoundTest
{
protected:
    void SetUp() override
    {
        GameSoundTest::SetUp();
        mBall = Make("Ball.xml");
    }

    SFXEffectComponent& Effect() { return mBall->GetComponent<SFXEffectComponent>(); }
    nox::PhysicsComponent& Body() { return *mBall->mPhysicsComponent; }

    // Steps of the body in the air (the component's Update, 1/60 s each).
    void Airborne(int steps)
    {
        for (int i = 0; i < steps; ++i)
            Effect().Update();
    }

    // How many live game sounds play `name`.
    int Sounds(const char* name) const
    {
        int count = 0;
        // The comparison and the playing check join into one bool, which adds 0 or 1. Instances
        // that are still listed but whose channel has ended are not counted.
        for (const auto& entry : mSounds->GetInstances())
            count += entry.second->mName == name && Playing(entry.second->mChannel);
        return count;
    }

    nox::GameObjectHandle mBall;
};
} // namespace

TEST_F(SFXEffectTest, AContactAfterLongEnoughInTheAirPlaysTheImpact)
{
    const struct
    {
        const char* what;
        int airborne;
        float speed;
        int contacts;
        int impacts;
        // Each contact plays one kind of sound. In the last case the first contact uses up the
        // 0.67 s in the air for the impact, and the second finds the timer at 0 and the speed at
        // 3, so it starts the moving sound.
        int moving;
    } cases[] = {
        {"40 steps (0.67 s)", 40, 0.0f, 1, 1, 0},
        {"25 steps (0.42 s)", 25, 0.0f, 1, 0, 0},
        {"25 steps, rolling fast", 25, 3.0f, 1, 0, 1},
        {"40 steps, two contacts at once", 40, 3.0f, 2, 1, 1},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        mSounds->Clear();
        // Ends the previous case's step, so that its moving sound does not carry into this one.
        Effect().PostUpdate();
        Body().mVelocity = glm::vec3(c.speed, 0.0f, 0.0f);
        Airborne(c.airborne);
        for (int i = 0; i < c.contacts; ++i)
            Effect().OnCollision(nullptr);
        EXPECT_EQ(c.impacts, Sounds("Impact.xml"));
        EXPECT_EQ(c.moving, Sounds("Rolling.xml"));
        EXPECT_EQ(0.0f, Effect().mAirTimer);
    }
    const SoundInstance& impact = *mSounds->GetInstances().begin()->second;
    EXPECT_EQ(mBall.GetID(), impact.mAttachedID) << "the sound follows the ball";
}

TEST_F(SFXEffectTest, TheMovingSoundNeedsMoreThanTheThresholdAndStopsWithoutContact)
{
    // The threshold is compared with the squared speed: 2.0 gives 4, which is not above SpeedTime,
    // while 2.01 gives 4.0401. The ball has gathered no air time here, so no impact gets in the
    // way.
    const struct
    {
        float speed;
        int moving;
    } cases[] = {{2.0f, 0}, {2.01f, 1}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.speed);
        mSounds->Clear();
        Body().mVelocity = glm::vec3(0.0f, 0.0f, c.speed);
        Effect().OnCollision(nullptr);
        EXPECT_EQ(c.moving, Sounds("Rolling.xml"));
    }

    const plat::ChannelHandle channel = Effect().mMovingChannel;
    // One whole further step with a contact: the old step ends, Update drops the mark and the
    // contact sets it again before the next PostUpdate looks at it.
    Effect().PostUpdate();
    Effect().Update();
    Effect().OnCollision(nullptr);
    EXPECT_EQ(channel, Effect().mMovingChannel) << "a playing moving sound is not started again";
    EXPECT_EQ(1u, mSounds->GetInstances().size());
    Effect().PostUpdate();
    EXPECT_TRUE(Playing(channel));

    Effect().Update(); // a step without a contact
    Effect().PostUpdate();
    EXPECT_FALSE(Playing(channel));
}

TEST_F(SFXEffectTest, WithoutAGameSoundManagerNothingPlays)
{
    delete mSounds;
    mSounds = nullptr;
    Body().mVelocity = glm::vec3(5.0f, 0.0f, 0.0f);
    // 10 steps are 0.17 s, below AirTime, so the first contact takes the moving branch. The 60
    // steps after it are 1 s and lead to the impact branch.
    Airborne(10);
    Effect().OnCollision(nullptr); // the moving sound: fast, not long in the air
    Airborne(60);
    Effect().OnCollision(nullptr); // the impact
    EXPECT_EQ(0u, Effect().mMovingChannel);
    // Sounds() would dereference the null manager, so the audio layer is asked for its playing
    // channels instead.
    EXPECT_EQ(0, Audio().GetChannelsPlaying());
    EXPECT_TRUE(test::Caught().asserts.empty());
}

TEST_F(SFXEffectTest, ASleepingBodyGathersNoAirTime)
{
    // Clears only the awake bit and leaves the body's other flags alone.
    Body().mFlags = static_cast<u8>(Body().mFlags & ~nox::NOX_PHYS_AWAKE);
    Airborne(100);
    EXPECT_EQ(0.0f, Effect().mAirTimer);
    Body().SetAwake(true);
    Airborne(3);
    EXPECT_FLOAT_EQ(3.0f / 60.0f, Effect().mAirTimer);
}

TEST_F(SFXEffectTest, TheRewindKeepsTheTimersAndTheMovingFlag)
{
    SFXEffectComponent& effect = Effect();
    Airborne(12);
    effect.mMoving = true;
    nox::MemoryPool pool(64);
    effect.SaveState(&pool, nullptr, false);
    // 1 byte of mask, three floats of 4 bytes and 1 byte for the flag make 14.
    EXPECT_EQ(14, pool.mWritePos - pool.mBegin) << "mask, air timer, AirTime, moving, SpeedTime";
    EXPECT_EQ(0x0F, pool.mBegin[0]);

    SFXEffectComponent restored;
    restored.LoadState(&pool, nullptr);
    EXPECT_EQ(effect.mAirTimer, restored.mAirTimer);
    EXPECT_EQ(0.5f, restored.mAirTime);
    EXPECT_TRUE(restored.mMoving);
    EXPECT_EQ(4.0f, restored.mSpeedTime);
    EXPECT_TRUE(restored.mImpactSFX.empty()) << "names are settings, not state";

    // Against its archetype only the air timer and the flag differ.
    const SFXEffectComponent* master = effect.mOwner->mMaster->FindComponent<SFXEffectComponent>();
    ASSERT_NE(nullptr, master);
    nox::MemoryPool delta(64);
    effect.SaveState(&delta, master, true);
    // Bit 0 is the air timer and bit 2 the moving flag. With the mask that is 1 + 4 + 1 = 6 bytes.
    EXPECT_EQ(0x05, delta.mBegin[0]);
    EXPECT_EQ(6, delta.mWritePos - delta.mBegin);

    SFXEffectComponent copy;
    copy.CopyFrom(&effect);
    EXPECT_EQ(0.0f, copy.mAirTimer) << "a copy starts on the ground";
    EXPECT_EQ("Impact.xml", copy.mImpactSFX);
    EXPECT_EQ("Rolling.xml", copy.mMovingSFX);
}
