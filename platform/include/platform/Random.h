// The process-wide 15-bit random generator. Every random draw of the game goes through it,
// in the order the game makes them, so a run can be repeated exactly.
#pragma once

#include "platform/Types.h"

namespace plat
{
constexpr int kRandMax = 32767;

// Next value, 0 to 32767.
int Rand();
// Restarts the sequence; the state starts at 1 when nothing was seeded.
void SRand(u32 seed);
} // namespace plat
