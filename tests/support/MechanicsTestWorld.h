// What the level-mechanics tests share: a scratch working folder holding the sound world of
// SoundFiles.h, the archetypes of tests/fixtures/mechanics and a descriptor for every sound
// the mechanics play; the managers of a running level (enumerations, strings, timing,
// sound on the null output, physics factories, objects with every component factory and
// the game's message handlers, a game sound manager and a registered rewind manager); and
// a step that updates, post-updates and recycles every object as the world step does,
// without the physics step (contacts are handed to OnCollision by the tests).
#pragma once

#include "audio/AudioLayeringManager.h"
#include "audio/SoundManager.h"
#include "core/EngineEnums.h"
#include "core/FrameRateController.h"
#include "core/Input.h"
#include "core/StringManager.h"
#include "core/StringToEnum.h"
#include "core/System.h"
#include "engine/EngineRegistration.h"
#include "game/GameEnums.h"
#include "game/Registration.h"
#include "game/audio/GameSoundManager.h"
#include "game/rewind/TimeRewindManager.h"
#include "objects/GameObject.h"
#include "objects/GameObjectCollection.h"
#include "objects/GameObjectManager.h"
#include "physics/PhysicsManager.h"
#include "support/SoundTestWorld.h"
#include "support/TestSupport.h"

#include <glm/ext/quaternion_float.hpp>
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>

namespace mechtest
{
// The sounds the mechanics play, each a one-second tone; the loops loop.
const char* const kOnceSounds[] = {"DoorOpen.xml",       "DoorClose.xml", "SwitchActivate.xml", "GobbleObject.xml",
                                   "TimeExplosion1.xml", "Voice.xml",     "ForwardVoice.xml"};
const char* const kLoopSounds[] = {"DoorSlidingMedium.xml", "GobblerLoop.xml", "LongVoice.xml"};

class MechanicsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        test::Caught().Clear();
        const std::string objects = mFolder.mWorld + "/assets/objects/";
        for (const auto& file :
             std::filesystem::directory_iterator(test::SourcePath("tests/fixtures/mechanics/objects")))
            std::filesystem::copy_file(file.path(), objects + file.path().filename().string(),
                                       std::filesystem::copy_options::overwrite_existing);
        for (const char* name : kOnceSounds)
            mFolder.Write(std::string("/assets/sounddescriptors/") + name, Descriptor("once.wav", false));
        for (const char* name : kLoopSounds)
            mFolder.Write(std::string("/assets/sounddescriptors/") + name, Descriptor("loop.wav", true));
        // A descriptor whose file is missing: it plays as the blank sound, and on no
        // channel once that is gone too.
        mFolder.Write("/assets/sounddescriptors/Unplayable.xml", Descriptor("absent.wav", false));

        nox::System* system = nox::System::Instance();
        system->mStringToEnum = new nox::StringToEnum();
        RegisterEngineEnums();
        RegisterGameEnums();
        system->mStringManager = new nox::StringManager();
        system->mFrameRateController = new nox::FrameRateController(60.0f);
        system->mInput = new nox::Input();
        system->mAudioLayeringManager = new nox::AudioLayeringManager();
        system->mSoundManager = new nox::SoundManager();
        system->mPhysicsManager = new nox::PhysicsManager();
        system->mObjectManager = new nox::GameObjectManager();
        nox::RegisterEngineComponents();
        nox::RegisterForceGenerators();
        nox::RegisterSteerGenerators();
        nox::RegisterPrimitives();
        RegisterGameComponents();
        RegisterGameMessageHandlers();
        nox::GameObjectCollectionManager::Instance()->PushStack();
        mAll = new nox::GameObjectCollection();
        mSoundObjects = new nox::GameObjectCollection(0, GAME_CT_SOUNDREWIND);
        mSounds = new GameSoundManager(mSoundObjects, 1.0f / 60.0f);
        mRewind.reset(new TimeRewindManager(1 << 20, 1 << 16, 1 << 16));
        mRewind->Load();
        mRewind->SetRewindAllowed(false);
        test::Caught().Clear();
    }

    void TearDown() override
    {
        nox::System* system = nox::System::Instance();
        delete mSounds;
        mRewind->Unload();
        mRewind.reset();
        delete mSoundObjects;
        delete mAll;
        nox::GameObjectCollectionManager::Instance()->PopStack();
        delete system->mObjectManager;
        delete system->mPhysicsManager;
        delete system->mSoundManager;
        delete system->mAudioLayeringManager;
        delete system->mInput;
        delete system->mFrameRateController;
        delete system->mStringManager;
        delete system->mStringToEnum;
        nox::System::DeleteInstance();
        nox::NOXDeleteSingletons();
    }

    static std::string Descriptor(const char* file, bool loop)
    {
        return std::string("<SoundDescriptor><Filename>") + file + "</Filename><Stream>false</Stream><Loop>" +
               (loop ? "true" : "false") + "</Loop><Type>3D</Type><Volume>1</Volume></SoundDescriptor>";
    }

    static nox::GameObjectManager& Objects() { return *nox::System::Instance()->mObjectManager; }
    static nox::FrameRateController& Timing() { return *nox::System::Instance()->mFrameRateController; }

    // A placed, initialised instance; named when a name is given.
    static nox::GameObjectHandle Make(const std::string& archetype, const glm::vec3& position = glm::vec3(0.0f),
                                      const std::string& name = "")
    {
        nox::GameObjectHandle handle = Objects().MakeInstanceAt(archetype, position, glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
        EXPECT_TRUE(handle.IsValid()) << archetype;
        if (!name.empty() && handle.IsValid())
            handle->SetName(name);
        return handle;
    }

    // World steps without physics: every object's Update, the sound system and the game
    // sounds by one step, every PostUpdate, the recycling of what was destroyed, then the
    // level clock moves on.
    void Step(int count = 1)
    {
        for (int i = 0; i < count; ++i)
        {
            Listen();
            mAll->UpdateAll();
            Listen();
            nox::System::Instance()->mSoundManager->Update(Timing().mStep);
            mSounds->Update();
            mAll->PostUpdateAll();
            Listen();
            Objects().RecycleDestroyedObjects();
            mAll->Purge();
            Timing().mLevelClock += Timing().mStep;
        }
    }

    // How many game sounds played `name` since the start or the last ForgetSounds, ended
    // ones included.
    int Played(const char* name)
    {
        Listen();
        int count = 0;
        for (const auto& entry : mHeard)
            count += entry.second.mName == name;
        return count;
    }
    // The sound played under `key`, as it was when last seen.
    struct Heard
    {
        std::string mName;
        u32 mAttachedID = 0;
    };
    const std::map<int, Heard>& HeardSounds()
    {
        Listen();
        return mHeard;
    }
    // Stops every game sound and forgets what was heard.
    void ForgetSounds()
    {
        mSounds->Clear();
        mHeard.clear();
    }
    // Notes the sounds the manager holds (it forgets ended ones at its Update).
    void Listen()
    {
        for (const auto& entry : mSounds->GetInstances())
            mHeard[entry.first] = Heard{entry.second->mName, entry.second->mAttachedID};
    }

    // Live objects made from `archetype`.
    int Count(const std::string& archetype) const
    {
        int count = 0;
        for (const auto& entry : mAll->mHandles)
            count += entry.second.IsValid() && !entry.second->mDestroyPending &&
                     entry.second->GetArchetypeName() == archetype;
        return count;
    }

    soundtest::SoundFolder mFolder;
    nox::GameObjectCollection* mAll = nullptr;
    nox::GameObjectCollection* mSoundObjects = nullptr;
    GameSoundManager* mSounds = nullptr;
    std::unique_ptr<TimeRewindManager> mRewind;
    std::map<int, Heard> mHeard;
};
} // namespace mechtest
