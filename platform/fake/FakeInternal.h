// Shared state of the fake back end; only platform/fake includes this.
#pragma once

#include "platform/TweakBars.h"

namespace plat
{
namespace fake
{
void ResetWindowState();

// The scripted tweak bars see every key, button and wheel event of the pump first; null
// while they are not started.
using BarRouter = TwRoute (*)(const TwInput& input);
void SetBarRouter(BarRouter router);
} // namespace fake
} // namespace plat
