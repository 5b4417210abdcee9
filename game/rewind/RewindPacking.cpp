#include "game/rewind/RewindPacking.h"

#include "game/rewind/RewindPackingWide.h"

#if defined(__x86_64__)
#include <emmintrin.h>
#include <immintrin.h>
#include <tmmintrin.h>
#endif

namespace rewindpack
{
namespace
{
// For every mask of a group (one bit per non-zero byte): the byte shuffles that gather
// the group's non-zero bytes to its front from the low or the high half of 16 bytes, and
// the one that spreads them back to their places (the other bytes zero).
struct GroupTables
{
    u8 mGather[256][8];
    u8 mGatherHigh[256][8];
    u8 mSpread[256][8];
};

constexpr GroupTables MakeGroupTables()
{
    GroupTables tables{};
    for (u32 mask = 0; mask < 256; ++mask)
    {
        u8 count = 0;
        for (u8 byte = 0; byte < 8; ++byte)
        {
            // A shuffle index with its top bit set gives a zero byte.
            tables.mSpread[mask][byte] = 0x80;
            if (mask >> byte & 1)
            {
                tables.mGather[mask][count] = byte;
                tables.mGatherHigh[mask][count] = static_cast<u8>(8 + byte);
                tables.mSpread[mask][byte] = count;
                ++count;
            }
        }
        for (u8 rest = count; rest < 8; ++rest)
        {
            tables.mGather[mask][rest] = 0x80;
            tables.mGatherHigh[mask][rest] = 0x80;
        }
    }
    return tables;
}

alignas(64) constexpr GroupTables kGroupTables = MakeGroupTables();

#if defined(__x86_64__)
// The group's non-zero bytes gathered to the front of 8 bytes with one shuffle, from the
// low or the high half of `bytes` as `gather` says; all 8 are stored and the caller moves
// past the kept ones.
__attribute__((target("ssse3"))) inline void PutBytesShuffled(u8* out, __m128i bytes, u32 mask,
                                                              const u8 (&gather)[256][8])
{
    const __m128i order = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(gather[mask]));
    _mm_storel_epi64(reinterpret_cast<__m128i*>(out), _mm_shuffle_epi8(bytes, order));
}

// One bit per non-zero byte of the 16.
__attribute__((target("ssse3"))) inline u32 NonZeroMask(__m128i bytes)
{
    return ~static_cast<u32>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, _mm_setzero_si128()))) & 0xFFFF;
}

// The group's difference spread back to its 8 bytes from its mask and its bytes at `in`.
__attribute__((target("ssse3"))) inline u64 SpreadGroup(const u8* in, u32 mask)
{
    const __m128i packed = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(in));
    const __m128i spread = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(kGroupTables.mSpread[mask]));
    return static_cast<u64>(_mm_cvtsi128_si64(_mm_shuffle_epi8(packed, spread)));
}
#endif

// Set bits of a byte, from a table: the byte-at-a-time and shuffled ways also run where
// the processor has no population count instruction.
struct ByteCounts
{
    u8 mBits[256];
};

constexpr ByteCounts MakeByteCounts()
{
    ByteCounts counts{};
    for (u32 byte = 0; byte < 256; ++byte)
        counts.mBits[byte] = static_cast<u8>((byte & 1) + (byte >> 1 & 1) + (byte >> 2 & 1) + (byte >> 3 & 1) +
                                             (byte >> 4 & 1) + (byte >> 5 & 1) + (byte >> 6 & 1) + (byte >> 7 & 1));
    return counts;
}

constexpr ByteCounts kByteCounts = MakeByteCounts();

inline u32 Popcount(u32 byte)
{
    return kByteCounts.mBits[byte & 0xFF];
}

// The group's difference: bytes `group` * 8 onwards of both records XORed, the bytes past
// a record's end read as zeros; `whole` groups are filled by both records.
inline u64 GroupDifference(const u8* prev, u32 prevBytes, const u8* cur, u32 curBytes, u32 group, u32 whole)
{
    const u32 offset = group * 8;
    return group < whole ? LoadWord(prev + offset) ^ LoadWord(cur + offset)
                         : RecordWord(prev, prevBytes, offset) ^ RecordWord(cur, curBytes, offset);
}

// How many of a body's groups are set: the mask bytes that follow its summary.
inline u32 SetGroups(const u8* summary, u32 summaryBytes)
{
    u32 set = 0;
    for (u32 s = 0; s < summaryBytes; ++s)
        set += Popcount(summary[s]);
    return set;
}
} // namespace

// The packers below write the summary and the mask bytes in one walk over the groups and
// the bytes in a second one, which starts where the last mask byte went.

u8* PackBodyBytewise(u8* out, const u8* prev, u32 prevBytes, const u8* cur, u32 curBytes)
{
    const u32 bytes = prevBytes > curBytes ? prevBytes : curBytes;
    const u32 groups = Groups(bytes);
    u8* const summary = out;
    u8* masks = out + SummaryBytes(bytes);
    // Groups that both records fill whole need no masking.
    const u32 whole = (prevBytes < curBytes ? prevBytes : curBytes) / 8;
    u32 bits = 0;
    for (u32 group = 0; group < groups; ++group)
    {
        const u32 mask = NonZeroBytes(GroupDifference(prev, prevBytes, cur, curBytes, group, whole));
        if (mask)
        {
            bits |= 1u << (group & 7);
            *masks++ = static_cast<u8>(mask);
        }
        if ((group & 7) == 7 || group + 1 == groups)
        {
            summary[group >> 3] = static_cast<u8>(bits);
            bits = 0;
        }
    }
    u8* data = masks;
    for (u32 group = 0; group < groups; ++group)
    {
        const u64 word = GroupDifference(prev, prevBytes, cur, curBytes, group, whole);
        for (u32 byte = 0; byte < 8; ++byte)
            if (const u8 value = static_cast<u8>(word >> (8 * byte)))
                *data++ = value;
    }
    return data;
}

const u8* ApplyBodyBytewise(const u8* in, u8* record, u32 bytes)
{
    const u32 summaryBytes = SummaryBytes(bytes);
    const u8* summary = in;
    const u8* masks = in + summaryBytes;
    const u8* data = masks + SetGroups(summary, summaryBytes);
    for (u32 s = 0; s < summaryBytes; ++s)
    {
        for (u32 groups = summary[s]; groups; groups &= groups - 1)
        {
            u8* const at = record + 8 * (s * 8 + static_cast<u32>(__builtin_ctz(groups)));
            for (u32 mask = *masks++; mask; mask &= mask - 1)
                at[__builtin_ctz(mask)] ^= *data++;
        }
    }
    return data;
}

#if defined(__x86_64__)
__attribute__((target("ssse3"))) u8* PackBodyShuffled(u8* out, const u8* prev, u32 prevBytes, const u8* cur,
                                                       u32 curBytes)
{
    const u32 bytes = prevBytes > curBytes ? prevBytes : curBytes;
    const u32 groups = Groups(bytes);
    u8* const summary = out;
    u8* masks = out + SummaryBytes(bytes);
    const u32 shorter = prevBytes < curBytes ? prevBytes : curBytes;
    // Two groups at a time where both records fill them, with no branch on what changed:
    // every mask byte is stored and the pointer moves past the non-zero ones.
    u32 pairs = 0;
    u32 bits = 0;
    for (; pairs * 16 + 16 <= shorter; ++pairs)
    {
        const u32 group = pairs * 2;
        const __m128i differs = _mm_xor_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(prev + group * 8)),
                                              _mm_loadu_si128(reinterpret_cast<const __m128i*>(cur + group * 8)));
        const u32 nonZero = NonZeroMask(differs);
        const u32 low = nonZero & 0xFF;
        const u32 high = nonZero >> 8;
        *masks = static_cast<u8>(low);
        masks += low ? 1 : 0;
        *masks = static_cast<u8>(high);
        masks += high ? 1 : 0;
        bits |= (low ? 1u : 0u) << (group & 7) | (high ? 2u : 0u) << (group & 7);
        if ((group & 7) == 6)
        {
            summary[group >> 3] = static_cast<u8>(bits);
            bits = 0;
        }
    }
    // The rest a group at a time, the bytes past a record's end read as zeros.
    for (u32 group = pairs * 2; group < groups; ++group)
    {
        const u64 word = RecordWord(prev, prevBytes, group * 8) ^ RecordWord(cur, curBytes, group * 8);
        const u32 mask = NonZeroBytes(word);
        *masks = static_cast<u8>(mask);
        masks += mask ? 1 : 0;
        bits |= (mask ? 1u : 0u) << (group & 7);
        if ((group & 7) == 7)
        {
            summary[group >> 3] = static_cast<u8>(bits);
            bits = 0;
        }
    }
    if (groups & 7)
        summary[groups >> 3] = static_cast<u8>(bits);

    u8* data = masks;
    for (u32 pair = 0; pair < pairs; ++pair)
    {
        const __m128i differs = _mm_xor_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(prev + pair * 16)),
                                              _mm_loadu_si128(reinterpret_cast<const __m128i*>(cur + pair * 16)));
        const u32 nonZero = NonZeroMask(differs);
        PutBytesShuffled(data, differs, nonZero & 0xFF, kGroupTables.mGather);
        data += Popcount(nonZero & 0xFF);
        PutBytesShuffled(data, differs, nonZero >> 8, kGroupTables.mGatherHigh);
        data += Popcount(nonZero >> 8);
    }
    for (u32 group = pairs * 2; group < groups; ++group)
    {
        const u64 word = RecordWord(prev, prevBytes, group * 8) ^ RecordWord(cur, curBytes, group * 8);
        const u32 mask = NonZeroBytes(word);
        PutBytesShuffled(data, _mm_cvtsi64_si128(static_cast<long long>(word)), mask, kGroupTables.mGather);
        data += Popcount(mask);
    }
    return data;
}

__attribute__((target("ssse3"))) const u8* ApplyBodyShuffled(const u8* in, u8* record, u32 bytes)
{
    const u32 summaryBytes = SummaryBytes(bytes);
    const u8* summary = in;
    const u8* masks = in + summaryBytes;
    const u8* data = masks + SetGroups(summary, summaryBytes);
    for (u32 s = 0; s < summaryBytes; ++s)
    {
        for (u32 groups = summary[s]; groups; groups &= groups - 1)
        {
            u8* const at = record + 8 * (s * 8 + static_cast<u32>(__builtin_ctz(groups)));
            const u32 mask = *masks++;
            StoreWord(at, LoadWord(at) ^ SpreadGroup(data, mask));
            data += Popcount(mask);
        }
    }
    return data;
}

// 64 bytes at a time: the helpers are in RewindPackingWide.h, shared with the walks over a
// step's records.
#define NOX_WIDE_TARGET NOX_REWIND_WIDE_TARGET

NOX_WIDE_TARGET u8* PackBodyWide(u8* out, const u8* prev, u32 prevBytes, const u8* cur, u32 curBytes)
{
    const u32 bytes = prevBytes > curBytes ? prevBytes : curBytes;
    const u32 blocks = SummaryBytes(bytes);
    u8* masks = out + blocks;
    for (u32 block = 0; block < blocks; ++block)
    {
        const __m512i differs = wide::BlockDifference(prev, prevBytes, cur, curBytes, block);
        const u64 nonZero = _mm512_test_epi8_mask(differs, differs);
        const u32 groups = NonZeroBytes(nonZero);
        out[block] = static_cast<u8>(groups);
        // The masks of the set groups, gathered; 8 bytes are stored, the bytes below
        // overwrite what lies past them.
        StoreWord(masks, _pext_u64(nonZero, wide::GroupBytes(groups)));
        masks += static_cast<u32>(_mm_popcnt_u32(groups));
    }
    u8* data = masks;
    for (u32 block = 0; block < blocks; ++block)
    {
        const __m512i differs = wide::BlockDifference(prev, prevBytes, cur, curBytes, block);
        const u64 nonZero = _mm512_test_epi8_mask(differs, differs);
        const u32 count = static_cast<u32>(_mm_popcnt_u64(nonZero));
        _mm512_mask_storeu_epi8(data, _bzhi_u64(~0ull, count), _mm512_maskz_compress_epi8(nonZero, differs));
        data += count;
    }
    return data;
}

NOX_WIDE_TARGET u8* WriteDifferenceWide(u8* out, u32 idGap, const u8* prev, u32 prevBytes, const u8* cur,
                                        u32 curBytes)
{
    return wide::WriteDifference(out, idGap, prev, prevBytes, cur, curBytes);
}

NOX_WIDE_TARGET const u8* ApplyBodyWide(const u8* in, u8* record, u32 bytes)
{
    return wide::ApplyBody(in, record, bytes);
}
#undef NOX_WIDE_TARGET
#endif

bool HasShuffles()
{
#if defined(__x86_64__)
    static const bool has = []
    {
        __builtin_cpu_init();
        return __builtin_cpu_supports("ssse3") != 0;
    }();
    return has;
#else
    return false;
#endif
}

bool HasWide()
{
#if defined(__x86_64__)
    static const bool has = []
    {
        __builtin_cpu_init();
        return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
               __builtin_cpu_supports("avx512vbmi2") && __builtin_cpu_supports("bmi") &&
               __builtin_cpu_supports("bmi2") && __builtin_cpu_supports("popcnt");
    }();
    return has;
#else
    return false;
#endif
}

namespace
{
using PackFn = u8* (*)(u8*, const u8*, u32, const u8*, u32);
using ApplyFn = const u8* (*)(const u8*, u8*, u32);

// The best way the processor has, chosen once.
struct Chosen
{
    PackFn mPack;
    ApplyFn mApply;
};

Chosen Choose()
{
#if defined(__x86_64__)
    if (HasWide())
        return Chosen{&PackBodyWide, &ApplyBodyWide};
    if (HasShuffles())
        return Chosen{&PackBodyShuffled, &ApplyBodyShuffled};
#endif
    return Chosen{&PackBodyBytewise, &ApplyBodyBytewise};
}

// Constant-initialised (null until first use), so it is usable from any static initialiser.
Chosen sChosen{nullptr, nullptr};

const Chosen& Ways()
{
    if (!sChosen.mPack)
        sChosen = Choose();
    return sChosen;
}
} // namespace

u8* PackBody(u8* out, const u8* prev, u32 prevBytes, const u8* cur, u32 curBytes)
{
    return Ways().mPack(out, prev, prevBytes, cur, curBytes);
}

const u8* ApplyBody(const u8* in, u8* record, u32 bytes)
{
    return Ways().mApply(in, record, bytes);
}
} // namespace rewindpack
