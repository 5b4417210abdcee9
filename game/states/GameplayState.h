// The state that plays a level.
#pragma once

#include "states/GameState.h"

class GameplayState : public nox::GameState
{
public:
    explicit GameplayState(const std::string& levelName);

    // The level's objects, then its UI objects into the UI group.
    void Init() override;
    // The world's step; Esc or F10 pushes the in-game menu ("MenuInGameMain.xml") while UI
    // input is on.
    void Update() override;
    // Turns UI input back on (a fading menu button or the level's end switched it off).
    void UnInit() override;
    void OnLevelComplete(const std::string& targetLevel) override;
};
