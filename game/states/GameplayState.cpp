#include "game/states/GameplayState.h"

#include "core/FrameRateController.h"
#include "core/Logger.h"
#include "core/System.h"
#include "game/GameEnums.h"
#include "game/audio/GameSoundManager.h"
#include "game/rewind/TimeRewindManager.h"

#include <tinyxml2.h>

GameplayState::GameplayState(const std::string& levelName) : GameplayState(levelName, TimeRewindManager::Global())
{
}

GameplayState::GameplayState(const std::string& levelName, TimeRewindManager& rewind)
    : nox::GameState(levelName, kGameplay), mRewind(&rewind), mGameSoundManager(nullptr),
      mSoundObjects(0, GAME_CT_SOUNDREWIND)
{
}

GameplayState::~GameplayState()
{
    delete mGameSoundManager;
}

void GameplayState::Load()
{
    // Before the level is read, so that its objects join the rewind's collections.
    mRewind->Load();
    delete mGameSoundManager;
    const nox::FrameRateController* timing = nox::System::Instance()->mFrameRateController;
    mGameSoundManager = new GameSoundManager(&mSoundObjects, timing ? timing->mStep : 1.0f / 60.0f);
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
        if (mGameSoundManager)
            mGameSoundManager->Update();
        nox::GameState::Update();
        mRewind->RewindSaving();
    }
    else
    {
        mRewind->UpdateRewinding();
        if (mGameSoundManager)
            mGameSoundManager->UpdateStopped();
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
    if (mGameSoundManager)
        mGameSoundManager->Clear();
}

void GameplayState::Unload()
{
    nox::GameState::Unload();
    NOX_LOG(1) << "GameState::Unload | Deleting GameSoundManager" << std::endl;
    delete mGameSoundManager;
    mGameSoundManager = nullptr;
    NOX_LOG(1) << "GameState::Unload | Unloading TimeRewindManager" << std::endl;
    mRewind->Unload();
}

void GameplayState::OnLevelComplete(const std::string&)
{
    mRewind->SetRewindAllowed(false);
    if (mGameSoundManager)
        mGameSoundManager->SetSpeed(1);
}
