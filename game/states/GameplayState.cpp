#include "game/states/GameplayState.h"

#include "core/Logger.h"
#include "core/StringToEnum.h"
#include "core/System.h"
#include "core/XMLHelpers.h"
#include "game/GameEnums.h"
#include "game/audio/GameSoundStandIn.h"
#include "game/rewind/TimeRewindManager.h"
#include "graphics/GraphicsManager.h"
#include "graphics/MaterialManager.h"
#include "graphics/MeshManager.h"
#include "grid/GridManager.h"
#include "physics/PhysicsManager.h"
#include "world/TileManager.h"

#include <tinyxml2.h>

#include <algorithm>
#include <cmath>
#include <sstream>

namespace
{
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
    nox::System* system = nox::System::Instance();
    if (system->mGraphicsManager)
        system->mGraphicsManager->mSkyboxes.clear();
    if (system->mTileManager)
        system->mTileManager->Clear();
    if (system->mGridManager)
        system->mGridManager->Clear();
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
    : nox::GameState(levelName, kGameplay), mShowStats(false), mRewind(&rewind), mGameSounds(nullptr),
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
        ParseSceneElement(name, text, element);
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


void GameplayState::OnLevelComplete(const std::string&)
{
    mRewind->SetRewindAllowed(false);
    if (mGameSounds)
        mGameSounds->SetSpeed(1);
}
