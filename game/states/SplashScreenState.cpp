#include "game/states/SplashScreenState.h"

SplashScreenState::SplashScreenState(const std::string& levelName) : nox::GameState(levelName, kSplashScreen)
{
}

void SplashScreenState::OnLevelComplete(const std::string&)
{
}
