// The state that plays a level.
#pragma once

#include "states/GameState.h"

class GameplayState : public nox::GameState
{
public:
    explicit GameplayState(const std::string& levelName);

    void OnLevelComplete(const std::string& targetLevel) override;
};
