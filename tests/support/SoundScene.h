// The managers of a running level as the game's sounds need them: enumerations (the
// engine's and the game's), strings, objects with every component factory, a sound
// manager on the null output, and a game sound manager over a collection of sound
// objects. Works in the current folder, which holds what WriteSoundWorld writes. Shared
// by the sound tests and the benchmarks; it owns every manager it makes.
#pragma once

#include "audio/SoundManager.h"
#include "core/EngineEnums.h"
#include "core/FrameRateController.h"
#include "core/StringManager.h"
#include "core/StringToEnum.h"
#include "core/System.h"
#include "engine/EngineRegistration.h"
#include "game/GameEnums.h"
#include "game/Registration.h"
#include "game/audio/GameSoundManager.h"
#include "objects/GameObjectCollection.h"
#include "objects/GameObjectManager.h"

namespace soundtest
{
class SoundScene
{
public:
    SoundScene()
    {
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
    }

    ~SoundScene()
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

    SoundScene(const SoundScene&) = delete;
    SoundScene& operator=(const SoundScene&) = delete;

    // Null once a test has deleted it.
    nox::GameObjectCollection* mSoundObjects;
    GameSoundManager* mSounds;
};
} // namespace soundtest
