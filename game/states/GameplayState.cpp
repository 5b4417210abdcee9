#include "game/states/GameplayState.h"

#include "core/FrameRateController.h"
#include "core/Input.h"
#include "core/Logger.h"
#include "core/System.h"
#include "game/GameEnums.h"
#include "game/audio/GameSoundManager.h"
#include "graphics/Camera.h"
#include "graphics/CameraManager.h"
#include "nox/Config.h"

#include <glm/geometric.hpp>

namespace
{
#if NOX_EDITOR
// Debug key of the editor-enabled build: silences every game sound at once.
const int kKeyStopAllSounds = 186; // ";"
#endif

float StepSeconds()
{
    const nox::FrameRateController* frc = nox::System::Instance()->mFrameRateController;
    return frc ? frc->mStep : 1.0f / 60.0f;
}
} // namespace

GameplayState::GameplayState(const std::string& levelName)
    : nox::GameState(levelName, kGameplay), mSoundObjects(0, GAME_CT_SOUNDREWIND), mGameSoundManager(nullptr),
      mListenerPosition(0.0f), mListenerPlaced(false)
{
}

GameplayState::~GameplayState()
{
    delete mGameSoundManager;
}

void GameplayState::Load()
{
    delete mGameSoundManager;
    mGameSoundManager = new GameSoundManager(&mSoundObjects, StepSeconds());
    nox::GameState::Load();
}

void GameplayState::Init()
{
    nox::GameState::Init();
    if (!mGameSoundManager)
        return;
    mGameSoundManager->Init();
    for (BGMEntry& track : mBGMs)
        track.mChannel = mGameSoundManager->Play(track.mName, nox::GameObjectHandle(), 1.0f, false, false, 0);
    mListenerPlaced = false;
}

void GameplayState::Update()
{
    if (mGameSoundManager)
        mGameSoundManager->Update();
    nox::GameState::Update();
    UpdateListener();
#if NOX_EDITOR
    const nox::Input* input = nox::System::Instance()->mInput;
    if (mGameSoundManager && input && input->IsKeyTriggered(kKeyStopAllSounds))
        mGameSoundManager->StopAllSounds();
#endif
}

void GameplayState::UpdateListener()
{
    const nox::CameraManager* cameras = nox::System::Instance()->mCameraManager;
    const nox::Camera* camera = cameras ? cameras->GetActiveCamera() : nullptr;
    if (!mGameSoundManager || !camera)
        return;
    const glm::vec3 toTarget = camera->mTarget - camera->mPosition;
    const float length = glm::length(toTarget);
    const glm::vec3 forward = length > 0.0f ? toTarget / length : glm::vec3(0.0f, 0.0f, -1.0f);
    const glm::vec3 velocity =
        mListenerPlaced ? (camera->mPosition - mListenerPosition) * (1.0f / StepSeconds()) : glm::vec3(0.0f);
    mListenerPosition = camera->mPosition;
    mListenerPlaced = true;
    mGameSoundManager->SetListenerAttributes(camera->mPosition, velocity, forward, camera->mUp);
}

void GameplayState::UnInit()
{
    nox::GameState::UnInit();
    NOX_LOG(1) << "GameState::UnInit | UnIniting GameSoundManager" << std::endl;
    if (mGameSoundManager)
        mGameSoundManager->Clear();
    for (BGMEntry& track : mBGMs)
        track.mChannel = 0;
}

void GameplayState::Unload()
{
    NOX_LOG(1) << "GameState::Unload | Deleting GameSoundManager" << std::endl;
    delete mGameSoundManager;
    mGameSoundManager = nullptr;
    nox::GameState::Unload();
}

void GameplayState::ParseLevelElement(const std::string& name, const std::string& text,
                                      const tinyxml2::XMLElement* element)
{
    if (name == "BGM")
        mBGMs.push_back(BGMEntry{text, 0});
    else
        nox::GameState::ParseLevelElement(name, text, element);
}

void GameplayState::OnLevelComplete(const std::string&)
{
    if (mGameSoundManager)
        mGameSoundManager->SetSpeed(1);
}
