// The start level's music under the whole engine on the scripted platform: its two layers
// play from the level's start, the base layer swells in by the level clock, and the pulse
// layer follows the M key, fading in while it is held and out after it is let go.
#include "audio/AudioLayering.h"
#include "audio/AudioLayeringManager.h"
#include "audio/SoundManager.h"
#include "core/EngineEnums.h"
#include "core/HashString.h"
#include "support/StartLevelWorld.h"

namespace
{
class StartLevelMusicTest : public test::StartLevelWorld
{
protected:
    const nox::AudioLayering* Layer(const char* name) const
    {
        return mSystem->mAudioLayeringManager->FindLayer(HashString(name));
    }

    float Volume(const char* name) const
    {
        const nox::AudioLayering* layer = Layer(name);
        float volume = -1.0f;
        if (layer)
            mSystem->mSoundManager->GetSystem().GetVolume(layer->mChannel, &volume);
        return volume;
    }
};

TEST_F(StartLevelMusicTest, TheLayersFadeByTheLevelClockAndTheMKey)
{
    Step();
    ASSERT_EQ(2u, mSystem->mAudioLayeringManager->mLayers.size());
    for (const char* name : {"Base", "Pulse"})
    {
        SCOPED_TRACE(name);
        const nox::AudioLayering* layer = Layer(name);
        ASSERT_NE(nullptr, layer);
        EXPECT_NE(0u, layer->mChannel) << "playing from the level's Init";
        bool paused = true;
        mSystem->mSoundManager->GetSystem().GetPaused(layer->mChannel, &paused);
        EXPECT_FALSE(paused);
    }

    Steps(120);
    const float base = Volume("Base");
    EXPECT_GT(base, 0.2f) << "the base layer swells in after half a second";
    EXPECT_LT(base, 1.0f);
    EXPECT_EQ(0.0f, Volume("Pulse"));

    plat::fake::PushKey(NOX_KEY_M, true);
    Steps(180);
    EXPECT_NEAR(0.8f, Volume("Pulse"), 1e-4f) << "three seconds of M bring the pulse to its maximum";
    plat::fake::PushKey(NOX_KEY_M, false);
    Steps(60);
    EXPECT_NEAR(0.4f, Volume("Pulse"), 0.02f) << "one second after, half of a two-second fade out";
    Steps(90);
    EXPECT_EQ(0.0f, Volume("Pulse"));
    EXPECT_EQ(1.0f, Volume("Base"));
    EXPECT_TRUE(test::Caught().asserts.empty());
}
} // namespace
