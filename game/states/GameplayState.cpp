#include "game/states/GameplayState.h"

#include "core/Logger.h"
#include "game/GameEnums.h"
#include "game/audio/GameSoundStandIn.h"
#include "game/rewind/TimeRewindManager.h"

#include <tinyxml2.h>

GameplayState::GameplayState(const std::string& levelName) : GameplayState(levelName, TimeRewindManager::Global())
{
}

GameplayState::GameplayState(const std::string& levelName, TimeRewindManager& rewind)
    : nox::GameState(levelName, kGameplay), mRewind(&rewind), mGameSounds(nullptr),
      mSoundObjects(0, GAME_CT_SOUNDREWIND)
{
}

GameplayState::~GameplayState()
{
    if (mGameSounds)
        mRewind->SetSoundControl(nullptr);
    delete mGameSounds;
}

void GameplayState::Load()
{
    // Before the level is read, so that its objects join the rewind's collections.
    mRewind->Load();
    delete mGameSounds;
    mGameSounds = new GameSoundStandIn();
    mRewind->SetSoundControl(mGameSounds);
    nox::GameState::Load();
}

void GameplayState::ParseLevelElement(const std::string& name, const std::string& text,
                                      const tinyxml2::XMLElement* element)
{
    if (name == "TimeRewind")
        mRewind->ParseXmlElement(element);
    else
        nox::GameState::ParseLevelElement(name, text, element);
}

void GameplayState::SaveLevelElements(tinyxml2::XMLDocument& document, tinyxml2::XMLElement& root)
{
    nox::GameState::SaveLevelElements(document, root);
    if (mRewind->IsGlobalRewindEnabled())
        return;
    tinyxml2::XMLElement* rewind = document.NewElement("TimeRewind");
    tinyxml2::XMLElement* enabled = document.NewElement("GlobalRewindEnabled");
    enabled->SetText("0");
    rewind->InsertEndChild(enabled);
    root.InsertEndChild(rewind);
}

void GameplayState::Init()
{
    mRewind->Init();
    nox::GameState::Init();
}

void GameplayState::Update()
{
    if (!mRewind->IsRewinding())
    {
        mRewind->Update();
        if (mGameSounds)
            mGameSounds->Update();
        nox::GameState::Update();
        mRewind->RewindSaving();
    }
    else
    {
        mRewind->UpdateRewinding();
        if (mGameSounds)
            mGameSounds->UpdateStopped();
    }
    mRewind->HandleInput();
}

void GameplayState::UnInit()
{
    mSoundObjects.Clear();
    nox::GameState::UnInit();
    NOX_LOG(1) << "GameState::UnInit | UnIniting TimeRewindManager" << std::endl;
    mRewind->UnInit();
    NOX_LOG(1) << "GameState::UnInit | UnIniting GameSoundManager" << std::endl;
    if (mGameSounds)
        mGameSounds->Clear();
}

void GameplayState::Unload()
{
    nox::GameState::Unload();
    NOX_LOG(1) << "GameState::Unload | Deleting GameSoundManager" << std::endl;
    mRewind->SetSoundControl(nullptr);
    delete mGameSounds;
    mGameSounds = nullptr;
    NOX_LOG(1) << "GameState::Unload | Unloading TimeRewindManager" << std::endl;
    mRewind->Unload();
}

void GameplayState::OnLevelComplete(const std::string&)
{
    mRewind->SetRewindAllowed(false);
    if (mGameSounds)
        mGameSounds->SetSpeed(1);
}
