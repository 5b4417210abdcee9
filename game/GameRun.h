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

// What a run does when a state's level cannot be loaded (a missing or malformed file). The
// game goes back to the title menu, the loader's error in the log; a run that plays one
// given level ends instead. Either way the failed level is never started, and a title
// menu that cannot be loaded ends the game.
enum class FailedLevel
{
    kBackToTitleMenu,
    kEndRun
};

// Runs the game to its end and returns the process exit code (non-zero when the window or
// its OpenGL context could not be made, or when a level that could not be loaded left no
// state to go on with). `makeFirstState` is called once, after the state stack exists and
// before the engine starts; it must return a new state, which the engine owns. Call once
// per process.
int RunGame(const std::function<nox::GameState*()>& makeFirstState,
            FailedLevel onFailedLevel = FailedLevel::kBackToTitleMenu);
