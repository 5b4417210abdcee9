#include "game/states/GameplayState.h"

#include "core/System.h"
#include "game/states/SubMenuStates.h"
#include "states/GameStateManager.h"
#include "ui/UIManager.h"

GameplayState::GameplayState(const std::string& levelName) : nox::GameState(levelName, kGameplay)
{
}

void GameplayState::Init()
{
    nox::GameState::Init();
    SortUIObjects();
}

void GameplayState::Update()
{
    nox::GameState::Update();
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
}

void GameplayState::OnLevelComplete(const std::string&)
{
}
