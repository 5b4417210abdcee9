// Requests that reach the process from outside: the termination signals.
//
// SIGINT, SIGTERM and SIGHUP (the terminal that started the game closed) do not end the
// process at once: they set the quit request, which the main loop asks for between steps
// and level loading asks for between the pieces it loads, so the game still shuts down in
// order and writes its settings.
#pragma once

namespace plat
{
// Installs the handlers. Called first in the program entry, before the window layer starts
// (which leaves them in place).
void InstallQuitSignals();

// True once a termination signal arrived. Cheap enough to ask per loaded object.
bool QuitRequested();

// Forgets a quit request. A running game never takes one back; tests start clean with it.
void ClearQuitRequest();
} // namespace plat
