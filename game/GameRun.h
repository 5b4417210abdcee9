// One run of the game, from start-up to shutdown: the quit signals, the state stack, the
// engine with its first state, the game's registrations, the main loop and the shutdown.
//
// The program entry calls it with the first state of its build. Test launchers call it with
// another first state, so a test drives the very loop a player runs.
#pragma once

#include "states/GameStateManager.h"

#include <functional>

namespace nox
{
class GameState;
}

// What a run does in place of a state whose level could not be loaded (a missing or
// malformed file), told the level's name and the state's kind; the state itself is never
// started. It may schedule another state; when it schedules none the run ends with exit
// status 1.
using FailedLevelHandler = nox::GameStateManager::LoadFailureHandler;

// Runs the game to its end and returns the process exit code (non-zero when the window or
// its OpenGL context could not be made, or when a level that could not be loaded left no
// state to go on with). `makeFirstState` is called once, after the state stack exists and
// before the engine starts; it must return a new state, which the engine owns. A level
// that cannot be loaded gives way to the title menu unless `onFailedLevel` says otherwise
// (a state that starts empty in its place, a menu page or a level under the level editor,
// never reaches it).
// Call once per process.
int RunGame(const std::function<nox::GameState*()>& makeFirstState, FailedLevelHandler onFailedLevel = nullptr);
