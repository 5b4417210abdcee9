/*
 * Scales draws of the platform generator to wider integer ranges, for a whole table or for one
 * value.
 */
#include "core/RandomSequence.h"

#include "core/Logger.h"

#include "platform/Random.h"

namespace nox
{
void RandomSequenceManager::Load()
{
    NOX_LOG(0) << "RandomSequenceManager::Load | Loading Random Sequence" << std::endl;
    for (u32 i = 0; i < kTableSize; ++i)
    {
        const double r = plat::Rand();
        mTable[i] = static_cast<u32>(static_cast<u64>(r * (1.0 / 32767.0) * 4294967295.0));
    }
}

s32 RandomRange(s32 lo, s32 hi)
{
    const double r = plat::Rand();
    const double d = static_cast<u32>(hi) - static_cast<u32>(lo);
    const double u = static_cast<u32>(lo);
    // For lo 10, hi 20 and a draw of 16384, this truncates 15.0002 to 15.
    return static_cast<s32>(static_cast<u32>(static_cast<u64>(r * (1.0 / 32767.0) * d + u)));
}
} // namespace nox
