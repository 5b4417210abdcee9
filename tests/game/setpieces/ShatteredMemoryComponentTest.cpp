// A memory shatters while its voice clip plays (the music ducked), waits for the stream
// gun, holds the gun while its second clip plays and mends, then lets go. The global rewind
// brings its value and state back; the gun's rewind of the object alone does not.
#include "game/setpieces/ShatteredMemoryComponent.h"

#include "audio/AudioLayeringManager.h"
#include "core/Input.h"
#include "core/MemoryPool.h"
#include "game/rewind/TimeRewindComponent.h"
#include "game/rewind/TimeRewindStreamGunComponent.h"
#include "graphics/GraphicsComponent.h"
#include "support/MechanicsTestWorld.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

namespace
{
// Drives one memory object through its numbered states and checks its state, shatter amount, music
// factor and clips at chosen steps. Most tests advance the world with Step, while the gun test
// calls the component's own Update. SetGhost marks the object as being under the gun's rewind, so
// no shot has to be fired. Step counts add up within a test, so changing one shifts the checks
// after it.
class ShatteredMemoryTest : public mechtest::MechanicsTest
{
protected:
    void SetUp() override
    {
        MechanicsTest::SetUp();
        mMemory = Make("Memory.xml");
    }
    ShatteredMemoryComponent& Memory() { return mMemory->GetComponent<ShatteredMemoryComponent>(); }
    float Amount() { return mMemory->mGraphicsComponent->GetShatterAmount(); }
    float Music() { return nox::System::Instance()->mAudioLayeringManager->mMasterFactor; }
    bool CannotSingleRewind() { return (mMemory->mFlags & GAME_GOF_CANNOT_SINGLE_REWIND) != 0; }
    void SetGhost(bool ghost) { mMemory->GetComponent<TimeRewindComponent>().mGhost = ghost; }

    nox::GameObjectHandle mMemory;
};
} // namespace

TEST_F(ShatteredMemoryTest, ShattersWhileTheClipPlaysThenWaitsForTheGun)
{
    EXPECT_TRUE(CannotSingleRewind()) << "not before the memory has played";
    Step(3);
    EXPECT_EQ(0.0f, Amount()) << "an idle memory shows a whole object, no NaN";
    Memory().SetState(1);
    Step();
    EXPECT_EQ(2, Memory().mState);
    EXPECT_EQ(0.3f, Music());
    EXPECT_EQ(1, Played("Voice.xml"));
    // The step before this one only started the clip, so the rise begins here. At 208.3125 a step,
    // 48 steps give 9999, just short of the 10000 that maps to 180, and the 49th step completes
    // it.
    Step(48);
    EXPECT_LT(Amount(), 180.0f) << "from 0 the rise takes 49 steps";
    Step();
    EXPECT_EQ(180.0f, Amount());
    EXPECT_EQ(2, Memory().mState) << "shattered until the clip ends";
    Step(15);
    EXPECT_EQ(4, Memory().mState);
    EXPECT_EQ(1.0f, Music());
    EXPECT_FALSE(CannotSingleRewind());
    Step(30);
    EXPECT_EQ(4, Memory().mState) << "waits for the gun";
}

TEST_F(ShatteredMemoryTest, TheGunIsHeldWhileItMendsAndLetGoAfter)
{
    nox::GameObjectHandle hero = Make("GunHero.xml", glm::vec3(0.0f), "Hero");
    TimeRewindStreamGunComponent& gun = hero->GetComponent<TimeRewindStreamGunComponent>();
    Memory().mShatterValue = ShatteredMemoryComponent::kShattered;
    Memory().SetState(4);
    nox::Input& input = *nox::System::Instance()->mInput;
    input.mButtonsNow[NOX_INPUT_MOUSE_1] = true;
    // The ghost flag is what moves a waiting memory from state 4 to 5 on its next update, where it
    // takes hold of the gun.
    SetGhost(true);
    Memory().Update();
    EXPECT_EQ(5, Memory().mState);
    EXPECT_FALSE(gun.mReleaseOnButtonUp);
    Memory().Update();
    EXPECT_EQ(1, Played("ForwardVoice.xml"));
    EXPECT_EQ(0.3f, Music());
    int steps = 0;
    // Only the component is updated here, so the sound manager has to be advanced by hand or the
    // clip would never end. The limit of 200 keeps a memory that stays in state 6 from hanging the
    // test.
    while (Memory().mState == 6 && steps < 200)
    {
        nox::System::Instance()->mSoundManager->Update(Timing().mStep);
        Memory().Update();
        ++steps;
    }
    EXPECT_EQ(0, Memory().mState);
    EXPECT_GE(steps, 59) << "until the one-second clip ends";
    EXPECT_EQ(0.0f, Amount());
    EXPECT_TRUE(gun.mReleaseOnButtonUp);
    EXPECT_EQ(1.0f, Music());
    // The button was set as held above and nothing in the test lets it go, so this release comes
    // from the memory finishing.
    EXPECT_TRUE(input.IsMouseReleased(NOX_INPUT_MOUSE_1)) << "the press ends";
}

TEST_F(ShatteredMemoryTest, AClipWithoutAChannelAndAWorldWithoutAHeroGoOn)
{
    // A missing file would play as the blank sound: without that either, nothing plays.
    ASSERT_TRUE(std::filesystem::remove(mFolder.mWorld + "/assets/sounds/blank.wav"));
    Memory().mVoiceClip = "Unplayable.xml";
    Memory().mForwardVoice = "Unplayable.xml";
    Memory().SetState(1);
    Step(2);
    EXPECT_EQ(3, Memory().mState) << "one shatter step, then on";
    // The amount is logarithmic in the value: 10000 gives 180, and a single step's 208.3125
    // already gives about 104.
    EXPECT_FLOAT_EQ(std::log(208.3125f) * 180.0f / std::log(10000.0f), Amount());
    Step();
    SetGhost(true);
    // One step for each change: 4 to 5, 5 to 6, and 6 to 0, as there is no clip to wait for.
    Step(3);
    EXPECT_EQ(0, Memory().mState) << "no hero: only the gun is left alone";
    EXPECT_TRUE(test::Caught().asserts.empty());
}

TEST_F(ShatteredMemoryTest, TheGlobalRewindRestoresTheStateTheGunsRewindKeepsIt)
{
    Memory().SetState(1);
    Step(10);
    const ShatteredMemoryComponent* master = mMemory->mMaster->FindComponent<ShatteredMemoryComponent>();
    nox::MemoryPool pool(64);
    Memory().SaveState(&pool, master, true);
    const float value = Memory().mShatterValue;
    Step(70);
    ASSERT_EQ(4, Memory().mState);

    SCOPED_TRACE("the gun's rewind: the machine keeps both");
    // Value and state are set to differ from the record, so a load that wrongly restored either
    // would show.
    Memory().mShatterValue = 10000.0f;
    Memory().SetState(5);
    SetGhost(true);
    // The same record is read twice, so the read position goes back to its start before each load.
    pool.mReadPos = pool.mBegin;
    Memory().LoadState(&pool, master);
    EXPECT_EQ(10000.0f, Memory().mShatterValue);
    EXPECT_EQ(5, Memory().mState);

    SCOPED_TRACE("Q: both come back");
    SetGhost(false);
    mRewind->StartRewind();
    pool.mReadPos = pool.mBegin;
    Memory().LoadState(&pool, master);
    EXPECT_EQ(value, Memory().mShatterValue);
    EXPECT_EQ(2, Memory().mState);
    // No step runs after the load, so LoadState itself must have passed the restored value on to
    // the graphics.
    EXPECT_FLOAT_EQ(std::log(value) * 180.0f / std::log(10000.0f), Amount());
}

TEST_F(ShatteredMemoryTest, AnUnknownStateIsReportedEveryStep)
{
    // SetState takes a number that has no behaviour; the update reports it and leaves it as it is,
    // hence three messages for three steps.
    Memory().SetState(7);
    Step(3);
    EXPECT_EQ(7, Memory().mState);
    EXPECT_EQ(3u, test::Count(test::LogFile(), "Invalid shattered memory state"));
}
