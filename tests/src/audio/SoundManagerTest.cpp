// The sound manager starts with the player's stored mute and volume.
#include "audio/SoundManager.h"

#include "core/SaveManager.h"
#include "core/System.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace
{
class SoundManagerTest : public ::testing::Test
{
protected:
    void SetUp() override { test::Caught().Clear(); }
    void TearDown() override { nox::NOXDeleteSingletons(); }
};
} // namespace

TEST_F(SoundManagerTest, StartsWithTheStoredMuteAndVolume)
{
    struct Case
    {
        const char* name;
        std::map<std::string, std::string> stored;
        bool muted;
        float volume;
        const char* storedMute;
        const char* storedVolume;
    };
    const Case cases[] = {
        {"first run", {}, false, 1.0f, "0", "1"},
        {"muted", {{"Mute", "1"}, {"Volume", "0.25"}}, true, 0.25f, "1", "0.25"},
        {"unmuted", {{"Mute", "0"}, {"Volume", "0.5"}}, false, 0.5f, "0", "0.5"},
        {"damaged text", {{"Mute", "yes"}, {"Volume", "loud"}}, false, 1.0f, "yes", "1"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        auto& settings = nox::SaveManager::Instance()->mSettings;
        settings = c.stored;
        nox::SoundManager sound;
        EXPECT_EQ(c.muted, sound.IsMuted());
        EXPECT_EQ(c.volume, sound.GetVolume());
        EXPECT_EQ(c.storedMute, settings["Mute"]);
        EXPECT_EQ(c.storedVolume, settings["Volume"]);
    }
}

TEST_F(SoundManagerTest, PlayerChoicesAreStored)
{
    nox::SoundManager sound;
    auto& settings = nox::SaveManager::Instance()->mSettings;
    sound.Mute();
    EXPECT_EQ("1", settings["Mute"]);
    sound.SetVolume(0.75f);
    EXPECT_EQ(0.75f, sound.GetVolume());
    EXPECT_EQ("0.75", settings["Volume"]);
    sound.Unmute();
    EXPECT_FALSE(sound.IsMuted());
    EXPECT_EQ("0", settings["Mute"]);
}
