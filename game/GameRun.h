// One run of the game, from start-up to shutdown: the quit signals, the state stack, the
// engine with its first state, the game's registrations, the main loop and the shutdown.
//
// The program entry calls it with the first state of its build. Test launchers call it with
// another first state, so a test drives the very loop a player runs.
#pragma once

#include <functional>

namespace nox
{
class GameState;
}

// Runs the game to its end and returns the process exit code (non-zero when the window or
// its OpenGL context could not be made). `makeFirstState` is called once, after the state
// stack exists and before the engine starts; it must return a new state, which the engine
// owns. Call once per process.
int RunGame(const std::function<nox::GameState*()>& makeFirstState);
