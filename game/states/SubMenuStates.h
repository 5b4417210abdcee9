// The state of a menu page pushed over another state (kind 2): the in-game menu over a
// level and the option pages over the main menu or the in-game menu. Its level file holds
// the page's UI objects.
//
// The state below stays on the stack and keeps its level clock. While the page is on top
// it frees and shows the cursor; Esc or F10 pops it, and popping puts the cursor back as
// it was. A main menu below keeps moving behind the page (its update runs first, without
// its pick). Ending the state turns UI input back on.
#pragma once

#include "states/GameState.h"

class SubMenuStates : public nox::GameState
{
public:
    explicit SubMenuStates(const std::string& levelName);

    // Reads the page, remembers the cursor and frees it.
    void Load() override;
    // The page's objects (the level clock stays) and its UI group.
    void Init() override;
    void Update() override;
    void UnInit() override;
    // Hides and locks the cursor again when it was so before the page.
    void Unload() override;
    void OnLevelComplete(const std::string& targetLevel) override;

    // Esc or F10 went down in this step.
    static bool IsBackPressed();

    bool mCursorWasHidden;
    bool mCursorWasLocked;
};
