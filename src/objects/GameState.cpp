/*
 * Supplies the default behaviour of a level state. Init zeroes the level clock kept in the frame
 * rate controller and Update advances it, while the other phases log or do nothing until a derived
 * class overrides them. Draw prepares the active camera and then calls DrawScene, so a state that
 * overrides only DrawScene keeps the clear.
 */
#include "objects/GameState.h"

#include "core/FrameRateController.h"
#include "core/Logger.h"
#include "core/System.h"
#include "graphics/Camera.h"
#include "graphics/CameraManager.h"

namespace nox
{
GameState::GameState(const std::string& levelName, int stateKind) : mLevelName(levelName), mStateKind(stateKind)
{
}

GameState::~GameState()
{
}

void GameState::Load()
{
    NOX_LOG(1) << "GameState::Load | Loading Level" << std::endl;
}

void GameState::Init()
{
    NOX_LOG(1) << "GameState::Init | Initing Level" << std::endl;
    if (FrameRateController* frc = System::Instance()->mFrameRateController)
        frc->mLevelClock = 0.0f;
}

void GameState::Update()
{
    // With a step of 0.02, fifty updates bring the clock to about 1.0. Without a controller there
    // is no clock to advance.
    if (FrameRateController* frc = System::Instance()->mFrameRateController)
        frc->mLevelClock += frc->mStep;
}

void GameState::UnInit()
{
    NOX_LOG(1) << "GameState::UnInit | UnIniting Level" << std::endl;
}

void GameState::Unload()
{
    NOX_LOG(1) << "GameState::Unload | Unloading Level" << std::endl;
}

void GameState::Draw()
{
    CameraManager* cameras = System::Instance()->mCameraManager;
    if (cameras && cameras->GetActiveCamera())
        cameras->GetActiveCamera()->mClearMask |= Camera::kColorBufferBit;
    DrawScene();
}

void GameState::DrawScene()
{
}

void GameState::ParseLevelElement(const std::string&, const std::string&, const tinyxml2::XMLElement*)
{
}

bool GameState::IsLeavingLevel()
{
    return false;
}

void GameState::SaveLevelElements(tinyxml2::XMLDocument&, tinyxml2::XMLElement&)
{
}
} // namespace nox
