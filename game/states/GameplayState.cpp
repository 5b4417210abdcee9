#include "game/states/GameplayState.h"

GameplayState::GameplayState(const std::string& levelName) : nox::GameState(levelName, kGameplay)
{
}

void GameplayState::OnLevelComplete(const std::string&)
{
}
