/*
 * Steps a shared 32-bit linear congruential state and returns values from 0 to 32767.
 */
#include "platform/Random.h"

namespace plat
{
namespace
{
u32 sState = 1;
}

int Rand()
{
    sState = sState * 214013u + 2531011u;
    return static_cast<int>((sState >> 16) & 0x7fffu);
}

void SRand(u32 seed)
{
    sState = seed;
}
} // namespace plat
