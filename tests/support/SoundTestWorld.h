// What the sound tests share: a scratch working folder with sound descriptors and sounds
// of known lengths, and (for the game's sounds) the managers a game sound manager works
// with: enumerations, strings, objects with the engine's and the game's components, a
// sound manager on the null output and a collection of sound objects.
//
// Sounds are 22050 Hz and steps are 1/8 s, so positions on the null output are exact:
// "Once.xml" plays one second once, "Loop.xml" loops one second, both 3D.
#pragma once

#include "audio/SoundManager.h"
#include "core/EngineEnums.h"
#include "core/FrameRateController.h"
#include "core/StringManager.h"
#include "core/StringToEnum.h"
#include "core/System.h"
#include "engine/EngineRegistration.h"
#include "game/Registration.h"
#include "game/audio/GameSoundManager.h"
#include "objects/GameObject.h"
#include "objects/GameObjectCollection.h"
#include "objects/GameObjectManager.h"
#include "support/TestSupport.h"

#include "platform/Files.h"

#include <gtest/gtest.h>
#include <glm/ext/quaternion_float.hpp>

#include <filesystem>
#include <string>
#include <unistd.h>

namespace soundtest
{
const int kRate = 22050;
const float kStep = 0.125f;

struct Descriptor
{
    const char* name;
    const char* file;
    const char* stream;
    const char* loop;
    const char* type;
    const char* volume;
};

// The descriptors every sound test finds; "Missing.xml" is absent on purpose.
const Descriptor kDescriptors[] = {
    {"Once.xml", "once.wav", "false", "false", "3D", "1"},
    {"Loop.xml", "loop.wav", "false", "true", "3D", "1"},
    {"Quiet.xml", "once.wav", "false", "false", "2D", "0.3"},
    {"BGM_Theme.xml", "loop.wav", "true", "true", "2D", "0.5"},
    {"LevelGoalSFX.xml", "loop.wav", "false", "true", "3D", "1"},
    {"TimeOrbSFX.xml", "loop.wav", "false", "true", "3D", "1"},
    {"Footstep.xml", "loop.wav", "false", "true", "3D", "1"},
    {"Impact.xml", "once.wav", "false", "false", "3D", "1"},
    {"Rolling.xml", "loop.wav", "false", "true", "3D", "1"},
};

// Makes `world` with the sounds, the descriptors and the archetypes the tests use, and
// works in it until destroyed.
class SoundFolder
{
public:
    SoundFolder() : mWorld(test::ScratchFolder() + "/sounds")
    {
        namespace fs = std::filesystem;
        char cwd[4096];
        EXPECT_NE(nullptr, getcwd(cwd, sizeof(cwd)));
        mOldDirectory = cwd;
        fs::remove_all(mWorld);
        for (const char* folder : {"/assets/sounds", "/assets/sounddescriptors", "/assets/objects"})
            fs::create_directories(mWorld + folder);
        test::WriteWav(mWorld + "/assets/sounds/once.wav", kRate, 1, kRate);
        test::WriteWav(mWorld + "/assets/sounds/loop.wav", kRate, 1, kRate);
        test::WriteWav(mWorld + "/assets/sounds/blank.wav", kRate, 1, kRate / 10);
        for (const Descriptor& d : kDescriptors)
            Write("/assets/sounddescriptors/" + std::string(d.name),
                  std::string("<SoundDescriptor><Filename>") + d.file + "</Filename><Stream>" + d.stream +
                      "</Stream><Loop>" + d.loop + "</Loop><Type>" + d.type + "</Type><Volume>" + d.volume +
                      "</Volume></SoundDescriptor>");
        fs::copy_file(test::SourcePath("assets/objects/SoundObject.xml"), mWorld + "/assets/objects/SoundObject.xml");
        Write("/assets/objects/Walker.xml", "<Object><Component Type=\"NOX_CT_PHYSICS\"/></Object>");
        Write("/assets/objects/Ball.xml",
              "<Object><Component Type=\"NOX_CT_PHYSICS\"/><Component Type=\"GAME_CT_SFXEFFECT\">"
              "<AirTime>0.5</AirTime><SpeedTime>4</SpeedTime><ImpactSFX>Impact.xml</ImpactSFX>"
              "<MovingSFX>Rolling.xml</MovingSFX></Component></Object>");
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
        nox::System* system = nox::System::Instance();
        system->mStringToEnum = new nox::StringToEnum();
        RegisterEngineEnums();
        RegisterGameEnums();
        system->mStringManager = new nox::StringManager();
        system->mFrameRateController = new nox::FrameRateController(60.0f);
        system->mSoundManager = new nox::SoundManager();
        system->mObjectManager = new nox::GameObjectManager();
        nox::RegisterEngineComponents();
        RegisterGameComponents();
        nox::GameObjectCollectionManager::Instance()->PushStack();
        mSoundObjects = new nox::GameObjectCollection(0, GAME_CT_SOUNDREWIND);
        mSounds = new GameSoundManager(mSoundObjects, 1.0f / 60.0f);
        test::Caught().Clear();
    }

    void TearDown() override
    {
        nox::System* system = nox::System::Instance();
        delete mSounds;
        delete mSoundObjects;
        nox::GameObjectCollectionManager::Instance()->PopStack();
        delete system->mObjectManager;
        delete system->mSoundManager;
        delete system->mFrameRateController;
        delete system->mStringManager;
        delete system->mStringToEnum;
        nox::System::DeleteInstance();
        nox::NOXDeleteSingletons();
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
    nox::GameObjectCollection* mSoundObjects = nullptr;
    GameSoundManager* mSounds = nullptr;
};
} // namespace soundtest
