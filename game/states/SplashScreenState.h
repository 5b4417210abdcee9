// The state the shipping build starts in: the splash screen before the main menu.
#pragma once

#include "states/GameState.h"

class SplashScreenState : public nox::GameState
{
public:
    explicit SplashScreenState(const std::string& levelName);

    void OnLevelComplete(const std::string& targetLevel) override;
};
