// The state the shipping build starts in (kind 3), normally on "SplashScreen.xml": two
// logos, the UI objects named "OrlithLogo" and "Pelzo4Logo", one after the other, then
// the main menu on "MenuMain.xml".
//
// The first logo fades in over FadeTime, stays HoldTime and cross-fades with the second
// over CrossFadeTime; the second stays HoldTime, fades out over CrossFadeTime, and 0.2 s
// of empty screen later the menu is asked for (7.2 s in all). Space, Enter, Esc or a left
// or right click going down skips: both logos fade out by 25 alpha a step and the menu
// follows once both are clear. The state writes only the alpha of each logo's graphics
// colour; a logo the level lacks counts as clear. It draws the user interface only.
#pragma once

#include "objects/GameObjectHandle.h"
#include "states/GameState.h"

class SplashScreenState : public nox::GameState
{
public:
    // How far a skip lowers each logo's alpha per step.
    static constexpr int kSkipFadeStep = 25;
    // Empty screen after the second logo before the menu.
    static constexpr float kTrailingPause = 0.2f;

    explicit SplashScreenState(const std::string& levelName);

    void Init() override;
    void Update() override;
    void UnInit() override;
    void Draw() override;
    // A splash level has no exit.
    void OnLevelComplete(const std::string& targetLevel) override;

    // A skip input went down in this step.
    static bool IsSkipTriggered();

    nox::GameObjectHandle mFirstLogo;
    nox::GameObjectHandle mSecondLogo;
    // Seconds in the current phase.
    float mElapsed;
    // 0: the first logo; 1: the second.
    int mPhase;
    float mFadeTime;
    float mCrossFadeTime;
    float mHoldTime;
    bool mSkipping;

private:
    void ChangeToMenu();
};
