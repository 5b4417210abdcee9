// The game program started in a level in either build, for the integration tests that play
// one: the first level ("level0.xml"), or the level file named by the first argument. The
// shipping program itself starts on its splash screen. Everything else is the game's own
// run.
#include "game/GameRun.h"
#include "game/states/GameplayState.h"

#include <string>

int main(int argc, char** argv)
{
    const std::string level = argc > 1 ? argv[1] : "level0.xml";
    return RunGame([level] { return new GameplayState(level); });
}
