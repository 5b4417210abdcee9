// The game program started in a level in either build, for the integration tests and
// scripts that play a level: the shipping program itself starts on its splash screen. The
// level is the first argument, a file of the levels folder ("level0.xml" without one).
// Everything else is the game's own run.
#include "game/GameRun.h"
#include "game/states/GameplayState.h"

#include <string>

int main(int argc, char** argv)
{
    const std::string level = argc > 1 ? argv[1] : "level0.xml";
    return RunGame([level] { return new GameplayState(level); });
}
