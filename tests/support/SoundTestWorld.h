// What the sound tests share: a scratch working folder holding the sound world of
// SoundFiles.h, and a fixture with the managers of SoundScene.h and shortcuts to step the
// sound system and look at channels.
#pragma once

#include "objects/GameObject.h"
#include "support/SoundFiles.h"
#include "support/SoundScene.h"
#include "support/TestSupport.h"

#include "platform/Files.h"

#include <gtest/gtest.h>
#include <glm/ext/quaternion_float.hpp>

#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>

namespace soundtest
{
// Makes a scratch folder with the sound world and works in it until destroyed.
class SoundFolder
{
public:
    SoundFolder() : mWorld(test::ScratchFolder() + "/sounds")
    {
        char cwd[4096];
        EXPECT_NE(nullptr, getcwd(cwd, sizeof(cwd)));
        mOldDirectory = cwd;
        std::filesystem::remove_all(mWorld);
        EXPECT_TRUE(WriteSoundWorld(mWorld));
        EXPECT_EQ(0, chdir(mWorld.c_str()));
    }

    ~SoundFolder() { EXPECT_EQ(0, chdir(mOldDirectory.c_str())); }

    void Write(const std::string& relative, const std::string& text)
    {
        EXPECT_TRUE(plat::WriteFileAtomic(mWorld + relative, text)) << relative;
    }

    std::string mWorld;
    std::string mOldDirectory;
};

// The managers of a running level, with a game sound manager over the state's sound
// objects, and shortcuts to step the sound system and look at channels.
class GameSoundTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        test::Caught().Clear();
        mScene.reset(new SoundScene());
        mSoundObjects = mScene->mSoundObjects;
        mSounds = mScene->mSounds;
        test::Caught().Clear();
    }

    void TearDown() override
    {
        mScene->mSounds = mSounds;
        mScene.reset();
    }

    static plat::AudioSystem& Audio() { return nox::System::Instance()->mSoundManager->GetSystem(); }
    static nox::GameObjectManager& Objects() { return *nox::System::Instance()->mObjectManager; }

    nox::GameObjectHandle Make(const char* archetype, const glm::vec3& position = glm::vec3(0.0f))
    {
        return Objects().MakeInstanceAt(archetype, position, glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    }

    // One step of time running: the audio system, then the game sounds.
    void Step(int count = 1)
    {
        for (int i = 0; i < count; ++i)
        {
            nox::System::Instance()->mSoundManager->Update(kStep);
            mSounds->Update();
        }
    }

    static bool Playing(plat::ChannelHandle channel)
    {
        bool playing = false;
        Audio().IsPlaying(channel, &playing);
        return playing;
    }
    static bool Paused(plat::ChannelHandle channel)
    {
        bool paused = false;
        Audio().GetPaused(channel, &paused);
        return paused;
    }
    static u32 Position(plat::ChannelHandle channel)
    {
        u32 ms = 0;
        Audio().GetPosition(channel, &ms);
        return ms;
    }
    static float Frequency(plat::ChannelHandle channel)
    {
        float frequency = 0.0f;
        Audio().GetFrequency(channel, &frequency);
        return frequency;
    }

    // The sound object of the sound under `key`, or the null handle.
    nox::GameObjectHandle SoundObjectOf(int key) const
    {
        auto found = mSounds->GetInstances().find(key);
        return found == mSounds->GetInstances().end() ? nox::GameObjectHandle()
                                                      : mSoundObjects->Find(found->second->mSoundObjectID);
    }

    SoundFolder mFolder;
    std::unique_ptr<SoundScene> mScene;
    nox::GameObjectCollection* mSoundObjects = nullptr;
    // A test may delete it (and set it to null) to run without a game sound manager.
    GameSoundManager* mSounds = nullptr;
};
} // namespace soundtest
