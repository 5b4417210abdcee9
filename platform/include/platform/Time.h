// The platform clock. Only the frame-rate controller and the profiler timers read it;
// everything that simulates takes its time from the fixed step.
#pragma once

#include "platform/Types.h"

namespace plat
{
// Monotonic counter in ticks; TickFrequency ticks make one second.
u64 Now();
u64 TickFrequency();
// Gives the processor away for about that many milliseconds.
void SleepMs(u32 milliseconds);
} // namespace plat
