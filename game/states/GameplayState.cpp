#include "game/states/GameplayState.h"

#include "audio/AudioLayering.h"
#include "audio/AudioLayeringManager.h"
#include "audio/SoundManager.h"
#include "core/FrameRateController.h"
#include "core/Input.h"
#include "core/Logger.h"
#include "core/StringToEnum.h"
#include "core/System.h"
#include "core/XMLHelpers.h"
#include "game/EditorMode.h"
#include "game/GameEnums.h"
#include "game/audio/AudioLayeringConditions.h"
#include "game/audio/GameSoundManager.h"
#include "game/gameplay/FlockingComponent.h"
#include "game/rewind/TimeRewindManager.h"
#include "graphics/Camera.h"
#include "graphics/CameraManager.h"
#include "graphics/GraphicsManager.h"
#include "graphics/MaterialManager.h"
#include "graphics/MeshManager.h"
#include "grid/GridManager.h"
#include "nox/Config.h"
#include "game/states/SubMenuStates.h"
#include "physics/PhysicsManager.h"
#include "states/GameStateManager.h"
#include "ui/UIManager.h"
#include "world/TileManager.h"

#include <glm/geometric.hpp>
#include <tinyxml2.h>

#include <algorithm>
#include <cmath>
#include <sstream>

namespace
{
// Heard while rewound time stands still.
const char* const kPauseLoop = "BGMPauseLoop.xml";

#if NOX_EDITOR
// Debug key of the editor-enabled build: silences every game sound at once.
const int kKeyStopAllSounds = 186; // ";"
#endif

float StepSeconds()
{
    const nox::FrameRateController* frc = nox::System::Instance()->mFrameRateController;
    return frc ? frc->mStep : 1.0f / 60.0f;
}

// Four integers whose low bytes become red, green, blue and alpha; missing ones stay.
nox::Color ParseColorText(const std::string& text, nox::Color color)
{
    std::istringstream in(text);
    int channels[4] = {color.r, color.g, color.b, color.a};
    for (int& channel : channels)
    {
        int value = 0;
        if (!(in >> value))
            break;
        channel = value;
    }
    color.r = static_cast<u8>(channels[0]);
    color.g = static_cast<u8>(channels[1]);
    color.b = static_cast<u8>(channels[2]);
    color.a = static_cast<u8>(channels[3]);
    return color;
}
} // namespace

SkyboxDescription::SkyboxDescription()
    : mMesh("SkyDome.NOXModel"), mMaterial("SkyboxClouds.xml"), mScale(100.0f), mMultiplier(1.0f),
      mInitialAxis(0.0f, 1.0f, 0.0f), mInitialAngle(0.015f), mRotationAxis(0.0f, 1.0f, 0.0f), mRotationSpeed(0.015f),
      mBlendMode(NOX_BM_ADD)
{
    mColor = nox::ColorFromRGBA(0xFFFFFFFFu);
    UpdateInitialOrientation();
}

void SkyboxDescription::UpdateInitialOrientation()
{
    const float half = mInitialAngle * 0.017453292f * 0.5f;
    const float s = std::sin(half);
    mInitialOrientation = glm::quat(std::cos(half), mInitialAxis.x * s, mInitialAxis.y * s, mInitialAxis.z * s);
}

GameplayState::GameplayState(const std::string& levelName) : GameplayState(levelName, TimeRewindManager::Global())
{
}

void GameplayState::Init()
{
    nox::System* system = nox::System::Instance();
    if (nox::GraphicsManager* graphics = system->mGraphicsManager)
    {
        graphics->mSkyboxes.clear();
        for (const SkyboxDescription& sky : mSkyboxDescriptions)
        {
            nox::Mesh* mesh = system->mMeshManager ? system->mMeshManager->LoadResource(sky.mMesh, false) : nullptr;
            nox::Material* material =
                system->mMaterialManager ? system->mMaterialManager->LoadResource(sky.mMaterial, false) : nullptr;
            graphics->mSkyboxes.emplace_back(mesh, material, sky.mScale, sky.mMultiplier, sky.mInitialOrientation,
                                             sky.mRotationAxis, sky.mRotationSpeed, sky.mColor, sky.mBlendMode);
        }
    }
    mRewind->Init();
    nox::GameState::Init();
    SortUIObjects();
    mCamera.Start();
    if (!mGameSoundManager)
        return;
    mGameSoundManager->Init();
    for (BGMEntry& track : mBGMs)
        track.mChannel = mGameSoundManager->Play(track.mName, nox::GameObjectHandle(), 1.0f, false, false, 0);
    StartMusicLayers();
    if (GetEditorMode() == EDITOR_MODE_STOP)
        mGameSoundManager->PauseAll();
    mListenerPlaced = false;
}

void GameplayState::Unload()
{
    // The level's own music falls silent before the music layers, the game sounds and the
    // rewind that drives them go.
    SetPauseLoopPaused(true);
    nox::GameState::Unload();
    if (nox::AudioLayeringManager* layering = nox::System::Instance()->mAudioLayeringManager)
        layering->Clear();
    NOX_LOG(1) << "GameState::Unload | Deleting GameSoundManager" << std::endl;
    mRewind->SetSoundControl(nullptr);
    delete mGameSoundManager;
    mGameSoundManager = nullptr;
    NOX_LOG(1) << "GameState::Unload | Unloading TimeRewindManager" << std::endl;
    mRewind->Unload();
    nox::System* system = nox::System::Instance();
    if (system->mGraphicsManager)
        system->mGraphicsManager->mSkyboxes.clear();
    if (system->mTileManager)
        system->mTileManager->Clear();
    if (system->mGridManager)
        system->mGridManager->Clear();
    // A paused loop is never taken back by the sound system: every level played would
    // keep one channel.
    if (mPauseLoopChannel && system->mSoundManager)
        system->mSoundManager->GetSystem().Stop(mPauseLoopChannel);
    mPauseLoopChannel = 0;
}

void GameplayState::DrawScene()
{
    DrawWorld(true);
#if NOX_EDITOR
    if (mShowStats)
        if (nox::GraphicsManager* graphics = nox::System::Instance()->mGraphicsManager)
            graphics->DrawStats();
#endif
}

void GameplayState::ParseSceneElement(const std::string& name, const std::string& text,
                                      const tinyxml2::XMLElement* element)
{
    nox::System* system = nox::System::Instance();
    if (name == "Skyboxes")
    {
        mSkyboxDescriptions.clear();
        for (const tinyxml2::XMLElement* sky = element ? element->FirstChildElement() : nullptr; sky;
             sky = sky->NextSiblingElement())
        {
            if (std::string(sky->Name()) != "Skybox")
                continue;
            mSkyboxDescriptions.emplace_back();
            for (const tinyxml2::XMLElement* child = sky->FirstChildElement(); child;
                 child = child->NextSiblingElement())
                ParseSkyboxElement(child->Name(), child->GetText() ? child->GetText() : "", child);
        }
    }
    else if (name == "FogColor")
    {
        if (system->mGraphicsManager)
            system->mGraphicsManager->mFogColor = ParseColorText(text, system->mGraphicsManager->mFogColor);
    }
    else if (name == "HexGrid")
    {
        if (system->mGridManager)
            system->mGridManager->LoadGridFile(text);
    }
    else if (name == "HexMesh")
    {
        const tinyxml2::XMLAttribute* count = element ? element->FirstAttribute() : nullptr;
        if (count && system->mTileManager)
        {
            unsigned value = 0;
            std::istringstream in(count->Value());
            if (!(in >> value))
                value = 0;
            system->mTileManager->LoadLevelMeshes(text, static_cast<s32>(
                                                            std::min<unsigned>(value, nox::TileManager::kMaxLevelMeshes)));
        }
    }
    else if (name == "HexTile")
    {
#if NOX_EDITOR
        if (system->mTileManager)
            system->mTileManager->LoadTileFile(text);
#endif
    }
    else if (name == "MaxContactIteration")
    {
        unsigned value = 0;
        std::istringstream in(text);
        if ((in >> value) && system->mPhysicsManager)
            system->mPhysicsManager->mContactResolver.mIterations = value;
    }
    else if (name == "GlobalAmbient")
    {
        if (system->mGraphicsManager)
            system->mGraphicsManager->mGlobalAmbient = ParseColorText(text, system->mGraphicsManager->mGlobalAmbient);
    }
}

void GameplayState::ParseSkyboxElement(const std::string& name, const std::string& text,
                                       const tinyxml2::XMLElement*)
{
    if (mSkyboxDescriptions.empty())
        return;
    SkyboxDescription& sky = mSkyboxDescriptions.back();
    std::istringstream in(text);
    if (name == "Mesh")
    {
        sky.mMesh = text;
    }
    else if (name == "Material")
    {
        sky.mMaterial = text;
    }
    else if (name == "Scale")
    {
        in >> sky.mScale.x >> sky.mScale.y >> sky.mScale.z;
    }
    else if (name == "Multiplier")
    {
        in >> sky.mMultiplier;
    }
    else if (name == "InitialAxisAngleRotation")
    {
        in >> sky.mInitialAxis.x >> sky.mInitialAxis.y >> sky.mInitialAxis.z >> sky.mInitialAngle;
        sky.UpdateInitialOrientation();
    }
    else if (name == "AxisAngleRotation")
    {
        in >> sky.mRotationAxis.x >> sky.mRotationAxis.y >> sky.mRotationAxis.z >> sky.mRotationSpeed;
    }
    else if (name == "Color")
    {
        sky.mColor = ParseColorText(text, sky.mColor);
    }
    else if (name == "BlendMode")
    {
        if (const nox::StringToEnum* names = nox::System::Instance()->mStringToEnum)
            sky.mBlendMode = names->GetValue(text);
    }
}

GameplayState::GameplayState(const std::string& levelName, TimeRewindManager& rewind)
    : nox::GameState(levelName, kGameplay), mSoundObjects(0, GAME_CT_SOUNDREWIND), mGameSoundManager(nullptr),
      mShowStats(false), mPauseLoopChannel(0), mRewind(&rewind), mListenerPosition(0.0f), mListenerPlaced(false)
{
}

GameplayState::~GameplayState()
{
    if (mGameSoundManager)
        mRewind->SetSoundControl(nullptr);
    delete mGameSoundManager;
}

void GameplayState::Load()
{
    if (nox::SoundManager* sounds = nox::System::Instance()->mSoundManager)
        mPauseLoopChannel = sounds->Play(kPauseLoop, 1.0f, true, 0);
    // Before the level is read, so that its objects join the rewind's collections.
    mRewind->Load();
    if (mGameSoundManager)
        mRewind->SetSoundControl(nullptr);
    delete mGameSoundManager;
    mGameSoundManager = new GameSoundManager(&mSoundObjects, StepSeconds());
    mRewind->SetSoundControl(mGameSoundManager);
    nox::GameState::Load();
}

void GameplayState::ParseLevelElement(const std::string& name, const std::string& text,
                                      const tinyxml2::XMLElement* element)
{
    if (name == "BGM")
        mBGMs.push_back(BGMEntry{text, 0});
    else if (name == "TimeRewind")
        mRewind->ParseXmlElement(element);
    else if (name == "AudioLayering")
    {
        if (nox::AudioLayeringManager* layering = nox::System::Instance()->mAudioLayeringManager)
            layering->ParseXmlElement(element);
    }
    else
        ParseSceneElement(name, text, element);
}

void GameplayState::SaveLevelElements(tinyxml2::XMLDocument& document, tinyxml2::XMLElement& root)
{
    nox::GameState::SaveLevelElements(document, root);
    // The root may hold the elements of the file written over; every one of them is read
    // again on load, so the old ones go before the state writes what it holds now.
    for (const char* name : {"BGM", "TimeRewind"})
        while (tinyxml2::XMLElement* old = root.FirstChildElement(name))
            root.DeleteChild(old);
    for (const BGMEntry& track : mBGMs)
        nox::AppendXMLTextElement(&root, &document, "BGM", track.mName);
    if (nox::AudioLayeringManager* layering = nox::System::Instance()->mAudioLayeringManager)
        layering->SaveXml(document, root, kAudioLayeringConditionTypes);
    if (mRewind->IsGlobalRewindEnabled())
        return;
    tinyxml2::XMLElement* rewind = document.NewElement("TimeRewind");
    tinyxml2::XMLElement* enabled = document.NewElement("GlobalRewindEnabled");
    enabled->SetText("0");
    rewind->InsertEndChild(enabled);
    root.InsertEndChild(rewind);
}

void GameplayState::Update()
{
    if (!mRewind->IsRewinding())
    {
        SetPauseLoopPaused(true);
        mRewind->Update();
        if (mGameSoundManager)
            mGameSoundManager->Update();
        nox::GameState::Update();
        mRewind->RewindSaving();
        mCamera.Update();
        PushMenuOnBack();
    }
    else
    {
        SetPauseLoopPaused(mRewind->GetAppliedSpeed() != 0.0f);
        mRewind->UpdateRewinding();
        if (mGameSoundManager)
            mGameSoundManager->UpdateStopped();
    }
    if (IsEditorGameMode())
        mRewind->HandleInput();
    UpdateListener();
#if NOX_EDITOR
    const nox::Input* input = nox::System::Instance()->mInput;
    if (mGameSoundManager && input && input->IsKeyTriggered(kKeyStopAllSounds))
        mGameSoundManager->StopAllSounds();
#endif
}

void GameplayState::StartMusicLayers()
{
    nox::AudioLayeringManager* layering = nox::System::Instance()->mAudioLayeringManager;
    nox::SoundManager* sounds = nox::System::Instance()->mSoundManager;
    if (!layering || !sounds)
        return;
    layering->mMasterFactor = 1.0f;
    // Every layer starts paused at its initial volume, then all of them at once, so that
    // the tracks stay in step.
    plat::AudioSystem& audio = sounds->GetSystem();
    for (auto& entry : layering->mLayers)
    {
        nox::AudioLayering* layer = entry.second;
        layer->mChannel = mGameSoundManager->Play(layer->mBGM, nox::GameObjectHandle(), 1.0f, true, false, 0);
        audio.SetVolume(layer->mChannel, layer->mInitialVolume);
        NOX_LOG(0) << "GameplayState::Init | Music layer " << layer->mName << " plays " << layer->mBGM << std::endl;
    }
    for (auto& entry : layering->mLayers)
        audio.SetPaused(entry.second->mChannel, false);
}

void GameplayState::SetPauseLoopPaused(bool paused)
{
    nox::SoundManager* sounds = nox::System::Instance()->mSoundManager;
    if (mPauseLoopChannel && sounds)
        sounds->GetSystem().SetPaused(mPauseLoopChannel, paused);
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

void GameplayState::PushMenuOnBack()
{
    // After the world's step: a pushed state's collections take every object made from
    // then on, and what the level spawns in this step belongs to the level.
    nox::System* system = nox::System::Instance();
    const nox::UIManager* ui = system->mUIManager;
    if (ui && ui->mInputEnabled && system->mStateManager && SubMenuStates::IsBackPressed())
        system->mStateManager->PushState<SubMenuStates>("MenuInGameMain.xml");
}

void GameplayState::UnInit()
{
    nox::GameState::UnInit();
    if (nox::UIManager* ui = nox::System::Instance()->mUIManager)
        ui->mInputEnabled = true;
    NOX_LOG(1) << "GameState::UnInit | UnIniting TimeRewindManager" << std::endl;
    mRewind->UnInit();
    if (nox::AudioLayeringManager* layering = nox::System::Instance()->mAudioLayeringManager)
    {
        layering->mMasterFactor = 1.0f;
        layering->ResetVolumes();
    }
    NOX_LOG(1) << "GameState::UnInit | UnIniting GameSoundManager" << std::endl;
    if (mGameSoundManager)
        mGameSoundManager->Clear();
    for (BGMEntry& track : mBGMs)
        track.mChannel = 0;
    FlockingComponent::ClearFlocks();
}

void GameplayState::OnLevelComplete(const std::string&)
{
    mRewind->SetRewindAllowed(false);
    if (mGameSoundManager)
        mGameSoundManager->SetSpeed(1);
}
