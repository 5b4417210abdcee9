// The game program started on the title menu ("MenuMain.xml") instead of its build's first
// state, for the tests that play the menus on a real display. Everything else is the
// game's own run: the same start-up, main loop, settings and shutdown.
#include "game/GameRun.h"
#include "game/states/MainMenuState.h"

int main()
{
    return RunGame([] { return new MainMenuState("MenuMain.xml"); });
}
