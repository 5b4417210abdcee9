// Shared state of the fake back end; only platform/fake includes this.
#pragma once

#include "platform/TweakBars.h"

namespace plat
{
namespace fake
{
void ResetWindowState();

// The scripted tweak bars see every key, button and wheel event of the pump first; null
// while they are not started. Input they hold (TwRoute::Hold) waits in the pump, with every
// input event after it, while `holding` answers true.
using BarRouter = TwRoute (*)(const TwInput& input);
using BarHolding = bool (*)();
void SetBarRouter(BarRouter router, BarHolding holding);
} // namespace fake
} // namespace plat
