// The packing's 64-bytes-at-a-time way (AVX-512 VBMI2) as inline functions, so that the
// walks over a step's records (RewindFrame.cpp) make and apply each record's entry in the
// walk itself rather than through a call per record. Callers must have the processor's
// word for it (rewindpack::HasWide) and carry NOX_REWIND_WIDE_TARGET themselves. Only the
// rewind's own files include this.
//
// 64 bytes (8 groups, one summary byte) at a time: a record's difference is one masked
// load of each record and an XOR, the non-zero bytes one test, the summary byte and the
// group masks two bit gathers, and the bytes one compress.
#pragma once

#if defined(__x86_64__)

#include "game/rewind/RewindPacking.h"

#include "platform/Types.h"

#include <immintrin.h>

#define NOX_REWIND_WIDE_TARGET __attribute__((target("avx512f,avx512bw,avx512vbmi2,bmi,bmi2,popcnt")))

namespace rewindpack
{
namespace wide
{
// The 64-byte block `block` of the two records XORed, bytes past a record's end as zeros.
NOX_REWIND_WIDE_TARGET inline __m512i BlockDifference(const u8* prev, u32 prevBytes, const u8* cur, u32 curBytes,
                                                      u32 block)
{
    const u32 offset = block * 64;
    const __m512i p = _mm512_maskz_loadu_epi8(BytesInBlock(prevBytes, block), prev + offset);
    const __m512i c = _mm512_maskz_loadu_epi8(BytesInBlock(curBytes, block), cur + offset);
    return _mm512_xor_si512(p, c);
}

// The bits of the bytes of a 64-bit word that belong to the groups set in `groups`.
NOX_REWIND_WIDE_TARGET inline u64 GroupBytes(u32 groups)
{
    return _pdep_u64(groups, 0x0101010101010101ull) * 0xFF;
}

// WriteDifference's entry, the same bytes.
NOX_REWIND_WIDE_TARGET __attribute__((always_inline)) inline u8*
WriteDifference(u8* out, u32 idGap, const u8* prev, u32 prevBytes, const u8* cur, u32 curBytes)
{
    // The commonest entries of all, records of one or two blocks whose length did not
    // change, with both blocks' differences named, so that they stay in registers.
    if (prevBytes == curBytes && curBytes - 1 < 128)
    {
        const bool two = curBytes > 64;
        const __m512i first = BlockDifference(prev, prevBytes, cur, curBytes, 0);
        const __m512i second = two ? BlockDifference(prev, prevBytes, cur, curBytes, 1) : _mm512_setzero_si512();
        const u64 firstNonZero = _mm512_test_epi8_mask(first, first);
        const u64 secondNonZero = _mm512_test_epi8_mask(second, second);
        if (!(firstNonZero | secondNonZero))
            return out;
        u8* const at = WriteDifferenceHeader(out, idGap, prevBytes, curBytes);
        const u32 firstGroups = NonZeroBytes(firstNonZero);
        const u32 secondGroups = NonZeroBytes(secondNonZero);
        at[0] = static_cast<u8>(firstGroups);
        u8* masks = at + 1;
        if (two)
        {
            at[1] = static_cast<u8>(secondGroups);
            ++masks;
        }
        StoreWord(masks, _pext_u64(firstNonZero, GroupBytes(firstGroups)));
        masks += _mm_popcnt_u32(firstGroups);
        StoreWord(masks, _pext_u64(secondNonZero, GroupBytes(secondGroups)));
        masks += _mm_popcnt_u32(secondGroups);
        u8* data = masks;
        const u32 firstCount = static_cast<u32>(_mm_popcnt_u64(firstNonZero));
        _mm512_mask_storeu_epi8(data, _bzhi_u64(~0ull, firstCount), _mm512_maskz_compress_epi8(firstNonZero, first));
        data += firstCount;
        const u32 secondCount = static_cast<u32>(_mm_popcnt_u64(secondNonZero));
        _mm512_mask_storeu_epi8(data, _bzhi_u64(~0ull, secondCount), _mm512_maskz_compress_epi8(secondNonZero, second));
        return data + secondCount;
    }
    // Longer records, or records whose length changed, in two passes over their blocks.
    u8* const start = out;
    out = WriteDifferenceHeader(out, idGap, prevBytes, curBytes);
    const u32 bytes = prevBytes > curBytes ? prevBytes : curBytes;
    u8* const end = PackBodyWide(out, prev, prevBytes, cur, curBytes);
    return prevBytes == curBytes && end == out + SummaryBytes(bytes) ? start : end;
}

// ApplyBody's XOR of a body over `bytes` bytes of `record`; returns the body's end.
NOX_REWIND_WIDE_TARGET __attribute__((always_inline)) inline const u8* ApplyBody(const u8* in, u8* record, u32 bytes)
{
    const u32 blocks = SummaryBytes(bytes);
    const u8* masks = in + blocks;
    // The mask bytes, one per set group: the summary's set bits (a reader may read 8 bytes
    // past a section's end).
    u32 set = 0;
    if (blocks <= 8)
    {
        set = static_cast<u32>(_mm_popcnt_u64(_bzhi_u64(LoadWord(in), 8 * blocks)));
    }
    else
    {
        for (u32 block = 0; block < blocks; ++block)
            set += static_cast<u32>(_mm_popcnt_u32(in[block]));
    }
    const u8* data = masks + set;
    for (u32 block = 0; block < blocks; ++block)
    {
        const u32 groups = in[block];
        if (!groups)
            continue;
        // The set groups' masks spread to their groups' bytes: one bit per changed byte,
        // none past the record.
        const u64 changed = _pdep_u64(LoadWord(masks), GroupBytes(groups)) & BytesInBlock(bytes, block);
        masks += static_cast<u32>(_mm_popcnt_u32(groups));
        const u32 count = static_cast<u32>(_mm_popcnt_u64(changed));
        const __m512i packed = _mm512_maskz_loadu_epi8(_bzhi_u64(~0ull, count), data);
        u8* const at = record + block * 64;
        const __m512i old = _mm512_maskz_loadu_epi8(changed, at);
        _mm512_mask_storeu_epi8(at, changed, _mm512_xor_si512(old, _mm512_maskz_expand_epi8(changed, packed)));
        data += count;
    }
    return data;
}
} // namespace wide
} // namespace rewindpack

#endif
