// The state the shipping build starts in: the splash screen before the main menu.
#pragma once

#include "states/GameState.h"

class SplashScreenState : public nox::GameState
{
public:
    explicit SplashScreenState(const std::string& levelName);

    // The level's objects, then its UI objects (the logos) into the UI group.
    void Init() override;
    // Turns UI input back on.
    void UnInit() override;
    void OnLevelComplete(const std::string& targetLevel) override;
};
