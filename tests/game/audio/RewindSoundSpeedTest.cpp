// The game sounds under the rewind's controls: running time leaves them alone, so a sound
// paused elsewhere stays paused; a fast-forward and a rewind change their speed, and
// leaving either brings it back to 1.
#include "core/Input.h"
#include "game/audio/GameSoundManager.h"
#include "game/rewind/TimeRewindManager.h"
#include "support/SoundTestWorld.h"

#include <set>

namespace
{
const nox::GameObjectHandle kNoObject;

class RewindSoundSpeedTest : public soundtest::GameSoundTest
{
protected:
    void SetUp() override
    {
        GameSoundTest::SetUp();
        nox::System::Instance()->mInput = new nox::Input();
        mRewind.reset(new TimeRewindManager(1 << 20, 1 << 16, 1 << 16));
        mRewind->SetSoundControl(mSounds);
        mRewind->Init();
    }

    void TearDown() override
    {
        mRewind.reset();
        delete nox::System::Instance()->mInput;
        nox::System::Instance()->mInput = nullptr;
        GameSoundTest::TearDown();
    }

    // The rewind's part of steps in the gameplay state's order, with the keys held.
    void RewindSteps(int count, std::set<int> keys = {})
    {
        nox::Input& input = *nox::System::Instance()->mInput;
        for (int i = 0; i < count; ++i)
        {
            input.Update();
            for (int key = 0; key < nox::Input::kKeyCount; ++key)
                input.mKeysNow[key] = keys.count(key) > 0;
            if (mRewind->IsRewinding())
            {
                mRewind->UpdateRewinding();
            }
            else
            {
                mRewind->Update();
                Step();
            }
            mRewind->HandleInput();
        }
    }

    std::unique_ptr<TimeRewindManager> mRewind;
};
} // namespace

TEST_F(RewindSoundSpeedTest, RunningTimeLeavesASoundPausedElsewherePaused)
{
    const plat::ChannelHandle held = mSounds->Play("Loop.xml", kNoObject, 1.0f, false, false, 0);
    const plat::ChannelHandle playing = mSounds->Play("Once.xml", kNoObject, 1.0f, false, false, 0);
    Audio().SetPaused(held, true);
    RewindSteps(20);
    EXPECT_TRUE(Paused(held));
    EXPECT_FALSE(Paused(playing));
}

TEST_F(RewindSoundSpeedTest, LeavingAFastForwardOrARewindRestoresSpeedOne)
{
    const plat::ChannelHandle sound = mSounds->Play("Loop.xml", kNoObject, 1.0f, false, false, 0);
    // E held for 110 steps passes a time scale of 2.
    RewindSteps(110, {NOX_KEY_E});
    ASSERT_EQ(2, mSounds->GetSpeed());
    EXPECT_EQ(2.0f * soundtest::kRate, Frequency(sound));
    RewindSteps(1);
    EXPECT_EQ(1, mSounds->GetSpeed());
    EXPECT_EQ(static_cast<float>(soundtest::kRate), Frequency(sound));

    // A sound that does not loop goes on after the rewind.
    const plat::ChannelHandle once = mSounds->Play("Once.xml", kNoObject, 1.0f, false, false, 0);
    RewindSteps(1, {NOX_KEY_Q});
    ASSERT_TRUE(mRewind->IsRewinding());
    EXPECT_EQ(0, mSounds->GetSpeed());
    EXPECT_TRUE(Paused(once));
    RewindSteps(1, {NOX_KEY_W});
    ASSERT_FALSE(mRewind->IsRewinding());
    EXPECT_EQ(1, mSounds->GetSpeed());
    EXPECT_FALSE(Paused(once));
    EXPECT_EQ(static_cast<float>(soundtest::kRate), Frequency(once));

    // Paused elsewhere after the rewind: time runs on without unpausing it.
    Audio().SetPaused(once, true);
    RewindSteps(10);
    EXPECT_TRUE(Paused(once));
}
