// The game program started in the first level ("level0.xml") in either build, for the
// integration tests that play a level: the shipping program itself starts on its splash
// screen. Everything else is the game's own run.
#include "game/GameRun.h"
#include "game/states/GameplayState.h"

int main()
{
    return RunGame([] { return new GameplayState("level0.xml"); });
}
