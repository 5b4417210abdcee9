// The state of a menu page pushed over another state (kind 2): the in-game menu over a
// level ("MenuInGameMain.xml") and the option pages over the main menu or the in-game
// menu. Its level file holds the page's UI objects.
//
// The state below stays on the stack and keeps its level clock: a main menu below keeps
// updating (its scene moves behind the page, but it neither picks nor draws its own user
// interface nor returns to the splash screen); a level below is frozen, its sounds paused
// by the level when it pushed its menu. While the page is on top it frees and shows the
// cursor; Esc or F10 pops it. Popping puts the cursor back as it was and, when the last
// page over a level goes, lets the level's sounds play again. Only the top page draws.
#pragma once

#include "states/GameState.h"

class SubMenuStates : public nox::GameState
{
public:
    explicit SubMenuStates(const std::string& levelName);

    // Reads the page, remembers the cursor and frees it.
    void Load() override;
    // A page that cannot be read opens empty, and Esc closes it: the state below stays as it
    // was, a level under it frozen and whole.
    bool StartsEmptyWhenLoadFails() const override { return true; }
    // The page's objects (the level clock stays) and its UI group.
    void Init() override;
    void Update() override;
    void UnInit() override;
    // Hides and locks the cursor again when it was so before the page; over a level, the
    // last page to go resumes the level's sounds.
    void Unload() override;
    // The page over what the states below drew, when it is the top state.
    void Draw() override;
    void OnLevelComplete(const std::string& targetLevel) override;

    // Esc or F10 went down in this step.
    static bool IsBackPressed();

    bool mCursorWasHidden;
    bool mCursorWasLocked;
};
