#include "game/states/SplashScreenState.h"

#include "core/System.h"
#include "ui/UIManager.h"

SplashScreenState::SplashScreenState(const std::string& levelName) : nox::GameState(levelName, kSplashScreen)
{
}

void SplashScreenState::Init()
{
    nox::GameState::Init();
    SortUIObjects();
}

void SplashScreenState::UnInit()
{
    nox::GameState::UnInit();
    if (nox::UIManager* ui = nox::System::Instance()->mUIManager)
        ui->mInputEnabled = true;
}

void SplashScreenState::OnLevelComplete(const std::string&)
{
}
