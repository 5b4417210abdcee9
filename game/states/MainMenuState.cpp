#include "game/states/MainMenuState.h"

#include "core/FrameRateController.h"
#include "core/Input.h"
#include "core/System.h"
#include "physics/PhysicsManager.h"
#include "states/GameStateManager.h"
#include "ui/UIManager.h"

MainMenuState::MainMenuState(const std::string& levelName) : nox::GameState(levelName, kMainMenu)
{
}

void MainMenuState::Init()
{
    nox::GameState::Init();
    if (nox::Input* input = nox::System::Instance()->mInput)
    {
        input->mCursorLocked = false;
        input->mCursorShown = true;
    }
    SortUIObjects();
}

void MainMenuState::Update()
{
    nox::System* system = nox::System::Instance();
    if (nox::FrameRateController* frc = system->mFrameRateController)
        frc->mLevelClock += frc->mStep;
    {
        nox::ProfileScope timer("GameObjectsUpdate");
        mStateObjects.UpdateAll();
    }
    if (system->mPhysicsManager)
    {
        mPhysicsObjects.Purge();
        system->mPhysicsManager->Update(mPhysicsObjects);
    }
    mUIObjects.Purge();
    const nox::GameStateManager* states = system->mStateManager;
    if (system->mUIManager && states && states->GetCurrentState() == this)
        system->mUIManager->Update(mUIObjects);
    {
        nox::ProfileScope timer("GameObjectsPostUpdate");
        mStateObjects.PostUpdateAll();
    }
}

void MainMenuState::UnInit()
{
    nox::GameState::UnInit();
    if (nox::UIManager* ui = nox::System::Instance()->mUIManager)
        ui->mInputEnabled = true;
}

void MainMenuState::OnLevelComplete(const std::string&)
{
}
