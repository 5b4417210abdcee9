// What the generators that run engine code share: the engine's message boxes and failed
// assertions go to standard error and are counted with the tool's own errors, so that a
// generator ends with a failing status and the build stops.
#pragma once

namespace tools
{
// Routes the engine's message-box and assertion hooks to standard error, counting each.
void CountEngineErrors();
// Errors so far: the engine's and those the tool added.
int& ErrorCount();
} // namespace tools
