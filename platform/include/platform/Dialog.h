// Message boxes and the debugger break.
//
// A box blocks until closed, except in non-interactive mode (the environment variable
// NOX_NONINTERACTIVE is set, or no display is available), where its text goes to
// standard error instead. Unit tests replace the whole thing with a hook.
#pragma once

namespace plat
{
// Shows a box with a single OK button. `owned` asks for the game window as owner when one
// exists.
void ShowMessageBox(const char* caption, const char* text, bool owned);

// True when no dialog may block: NOX_NONINTERACTIVE is set or there is no display.
bool IsNonInteractive();

// Breaks into the debugger when one is attached; otherwise does nothing.
void BreakIfDebuggerAttached();

// Called around a box the game shows itself, so the focus events it causes can be ignored.
bool IsShowingMessageBox();
} // namespace plat
