// The table of precomputed random numbers and the random integer helper.
//
// Both draw from the process-wide generator (plat::Rand). The table is filled once at
// start-up before anything else draws, so it holds the same values in every run; the
// particle emitters seed the generator from its entries and pick seeds with RandomRange.
#pragma once

#include "core/Singleton.h"

#include "platform/Types.h"

#include <array>

namespace nox
{
class RandomSequenceManager : public Singleton<RandomSequenceManager>
{
public:
    static constexpr u32 kTableSize = 65536;

    // Fills the table: entry i from the i-th draw r as trunc(r / 32767 * 4294967295).
    void Load();

    // Indexed with a 16-bit index (callers take theirs modulo 65,536); zeros before Load.
    std::array<u32, kTableSize> mTable = {};
};

// One draw r: trunc(r / 32767 * (hi - lo) + lo), with hi - lo and lo taken as unsigned
// 32-bit values and the low 32 bits of the result returned. For 0 <= lo <= hi the result
// lies in [lo, hi]; hi only when r is 32767.
s32 RandomRange(s32 lo, s32 hi);
} // namespace nox
