// The editor's tweak bars: panels of variables, buttons and enumerations drawn over the
// game. Only the editor-enabled build starts them: right after the System has made the
// window and its OpenGL context, and ends them after the System has shut down.
#pragma once

namespace plat
{
// Starts the bar library on the game window's OpenGL context. False with a reason when
// there is no window or context.
bool InitTweakBars(const char** error = nullptr);
// Ends the bar library; safe when it was never started and after the window has closed.
void TerminateTweakBars();
bool TweakBarsStarted();
} // namespace plat
