// The state of the title menu (kind 1), normally on "MenuMain.xml": its level file holds
// the menu's UI objects, whose buttons change to a level, push option pages as sub-menus
// or quit.
//
// Its update picks UI objects only while it is the top state, so a page pushed over it
// alone reacts to the mouse. Ending the state turns UI input back on (a fading menu
// button switched it off).
#pragma once

#include "states/GameState.h"

class MainMenuState : public nox::GameState
{
public:
    explicit MainMenuState(const std::string& levelName);

    // The level's objects, a free and visible cursor, the UI objects into the UI group.
    void Init() override;
    // The level clock, the objects' update, the physics step, the pick (top state only),
    // the objects' post-update.
    void Update() override;
    void UnInit() override;
    void OnLevelComplete(const std::string& targetLevel) override;
};
