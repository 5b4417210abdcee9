#include "game/rewind/RewindPacking.h"

#if defined(__x86_64__)
#include <emmintrin.h>
#include <tmmintrin.h>
#endif

namespace rewindpack
{
namespace
{
// For every mask of a group (one bit per non-zero byte): the byte shuffles that gather
// the group's non-zero bytes to its front from the low or the high half of 16 bytes, the
// one that spreads them back to their places (the other bytes zero), and the bytes the
// group takes packed (none for a group of zeros, else its mask byte and its bytes).
struct GroupTables
{
    u8 mGather[256][8];
    u8 mGatherHigh[256][8];
    u8 mSpread[256][8];
    u8 mPacked[256];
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
        tables.mPacked[mask] = static_cast<u8>(mask ? 1 + count : 0);
    }
    return tables;
}

alignas(64) constexpr GroupTables kGroupTables = MakeGroupTables();

// Appends the group's mask byte and its non-zero bytes, a byte at a time.
inline u8* PutGroupBytewise(u8* out, u64 word)
{
    const u32 mask = NonZeroBytes(word);
    *out++ = static_cast<u8>(mask);
    // Every byte is stored and the pointer moves past the non-zero ones only.
    for (u32 byte = 0; byte < 8; ++byte)
    {
        *out = static_cast<u8>(word >> (8 * byte));
        out += (mask >> byte) & 1;
    }
    return out;
}

#if defined(__x86_64__)
// The same with one shuffle, for the group of `mask` in `bytes` (its low or high half, as
// `gather` says): 9 bytes are stored, the pointer moves past the kept ones (none for a
// group of zeros).
__attribute__((target("ssse3"))) inline u8* PutGroupShuffled(u8* out, __m128i bytes, u32 mask,
                                                              const u8 (&gather)[256][8])
{
    *out = static_cast<u8>(mask);
    const __m128i order = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(gather[mask]));
    _mm_storel_epi64(reinterpret_cast<__m128i*>(out + 1), _mm_shuffle_epi8(bytes, order));
    return out + kGroupTables.mPacked[mask];
}

// One bit per non-zero byte of the 16.
__attribute__((target("ssse3"))) inline u32 NonZeroMask(__m128i bytes)
{
    return ~static_cast<u32>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, _mm_setzero_si128()))) & 0xFFFF;
}

// The group's difference spread back to its 8 bytes from its mask and packed bytes at `in`.
__attribute__((target("ssse3"))) inline u64 SpreadGroup(const u8* in, u32 mask)
{
    const __m128i packed = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(in));
    const __m128i spread = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(kGroupTables.mSpread[mask]));
    return static_cast<u64>(_mm_cvtsi128_si64(_mm_shuffle_epi8(packed, spread)));
}
#endif

inline void StoreWord(u8* at, u64 word)
{
    std::memcpy(at, &word, sizeof(word));
}
} // namespace

// The two packers below walk the groups alike; they differ in how a group is put.

u8* PackBodyBytewise(u8* out, const u8* prev, u32 prevBytes, const u8* cur, u32 curBytes)
{
    const u32 bytes = prevBytes > curBytes ? prevBytes : curBytes;
    const u32 groups = Groups(bytes);
    u8* const summary = out;
    out += SummaryBytes(bytes);
    // Groups that both records fill whole need no masking.
    const u32 whole = (prevBytes < curBytes ? prevBytes : curBytes) / 8;
    u32 bits = 0;
    for (u32 group = 0; group < groups; ++group)
    {
        const u32 offset = group * 8;
        const u64 word = group < whole ? LoadWord(prev + offset) ^ LoadWord(cur + offset)
                                       : RecordWord(prev, prevBytes, offset) ^ RecordWord(cur, curBytes, offset);
        if (word)
        {
            bits |= 1u << (group & 7);
            out = PutGroupBytewise(out, word);
        }
        if ((group & 7) == 7 || group + 1 == groups)
        {
            summary[group >> 3] = static_cast<u8>(bits);
            bits = 0;
        }
    }
    return out;
}

const u8* ApplyBodyBytewise(const u8* in, u8* record, u32 bytes)
{
    const u32 summaryBytes = SummaryBytes(bytes);
    const u8* summary = in;
    in += summaryBytes;
    for (u32 s = 0; s < summaryBytes; ++s)
    {
        for (u32 groups = summary[s]; groups; groups &= groups - 1)
        {
            u8* const at = record + 8 * (s * 8 + static_cast<u32>(__builtin_ctz(groups)));
            u32 mask = *in++;
            while (mask)
            {
                at[__builtin_ctz(mask)] ^= *in++;
                mask &= mask - 1;
            }
        }
    }
    return in;
}

#if defined(__x86_64__)
__attribute__((target("ssse3"))) u8* PackBodyShuffled(u8* out, const u8* prev, u32 prevBytes, const u8* cur,
                                                       u32 curBytes)
{
    const u32 bytes = prevBytes > curBytes ? prevBytes : curBytes;
    const u32 groups = Groups(bytes);
    u8* const summary = out;
    out += SummaryBytes(bytes);
    const u32 shorter = prevBytes < curBytes ? prevBytes : curBytes;
    u32 bits = 0;
    u32 group = 0;
    // Two groups at a time where both records fill them, with no branch on what changed.
    for (; group * 8 + 16 <= shorter; group += 2)
    {
        const __m128i differs = _mm_xor_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(prev + group * 8)),
                                              _mm_loadu_si128(reinterpret_cast<const __m128i*>(cur + group * 8)));
        const u32 nonZero = NonZeroMask(differs);
        const u32 low = nonZero & 0xFF;
        const u32 high = nonZero >> 8;
        out = PutGroupShuffled(out, differs, low, kGroupTables.mGather);
        out = PutGroupShuffled(out, differs, high, kGroupTables.mGatherHigh);
        bits |= (low ? 1u : 0u) << (group & 7) | (high ? 2u : 0u) << (group & 7);
        if ((group & 7) == 6)
        {
            summary[group >> 3] = static_cast<u8>(bits);
            bits = 0;
        }
    }
    // The rest a group at a time, the bytes past a record's end read as zeros.
    for (; group < groups; ++group)
    {
        const u32 offset = group * 8;
        const u64 word = RecordWord(prev, prevBytes, offset) ^ RecordWord(cur, curBytes, offset);
        const u32 mask = NonZeroMask(_mm_cvtsi64_si128(static_cast<long long>(word))) & 0xFF;
        out = PutGroupShuffled(out, _mm_cvtsi64_si128(static_cast<long long>(word)), mask, kGroupTables.mGather);
        bits |= (mask ? 1u : 0u) << (group & 7);
        if ((group & 7) == 7)
        {
            summary[group >> 3] = static_cast<u8>(bits);
            bits = 0;
        }
    }
    if (groups & 7)
        summary[groups >> 3] = static_cast<u8>(bits);
    return out;
}

__attribute__((target("ssse3"))) const u8* ApplyBodyShuffled(const u8* in, u8* record, u32 bytes)
{
    const u32 summaryBytes = SummaryBytes(bytes);
    const u8* summary = in;
    in += summaryBytes;
    for (u32 s = 0; s < summaryBytes; ++s)
    {
        for (u32 groups = summary[s]; groups; groups &= groups - 1)
        {
            u8* const at = record + 8 * (s * 8 + static_cast<u32>(__builtin_ctz(groups)));
            const u32 mask = *in;
            StoreWord(at, LoadWord(at) ^ SpreadGroup(in + 1, mask));
            in += kGroupTables.mPacked[mask];
        }
    }
    return in;
}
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

u8* PackBody(u8* out, const u8* prev, u32 prevBytes, const u8* cur, u32 curBytes)
{
#if defined(__x86_64__)
    if (HasShuffles())
        return PackBodyShuffled(out, prev, prevBytes, cur, curBytes);
#endif
    return PackBodyBytewise(out, prev, prevBytes, cur, curBytes);
}

const u8* ApplyBody(const u8* in, u8* record, u32 bytes)
{
#if defined(__x86_64__)
    if (HasShuffles())
        return ApplyBodyShuffled(in, record, bytes);
#endif
    return ApplyBodyBytewise(in, record, bytes);
}
} // namespace rewindpack
