#include "objects/RecordPlan.h"

#include <algorithm>

#include <cstring>
#include <mutex>
#include <vector>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace nox
{
bool WideRecordsSupported()
{
#if defined(__x86_64__)
    static const bool has = []
    {
        __builtin_cpu_init();
        return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
               __builtin_cpu_supports("avx512dq") && __builtin_cpu_supports("avx512vl") &&
               __builtin_cpu_supports("avx512vbmi") && __builtin_cpu_supports("avx512vbmi2") &&
               __builtin_cpu_supports("bmi2") && __builtin_cpu_supports("popcnt");
    }();
    return has;
#else
    return false;
#endif
}

namespace detail
{
bool gWideRecords = false;
} // namespace detail

bool UseWideRecords(bool on)
{
    const bool was = detail::gWideRecords;
    detail::gWideRecords = on && WideRecordsSupported();
    return was;
}

namespace
{
template <int MaskBytes> struct MaskOfBytes;
template <> struct MaskOfBytes<1>
{
    using type = u8;
};
template <> struct MaskOfBytes<2>
{
    using type = u16;
};
template <> struct MaskOfBytes<4>
{
    using type = u32;
};

#if defined(__x86_64__)
#define NOX_WIDE_RECORDS                                                                                               \
    __attribute__((target("avx512f,avx512bw,avx512dq,avx512vl,avx512vbmi,avx512vbmi2,bmi2,popcnt")))

NOX_WIDE_RECORDS inline __m512i Row(const void* at)
{
    return _mm512_load_si512(at);
}

// vpermb. (The zero-masking form with every byte kept: GCC 12 warns of the plain form's
// undefined source.)
NOX_WIDE_RECORDS inline __m512i Permute(__m512i index, __m512i bytes)
{
    return _mm512_maskz_permutexvar_epi8(~__mmask64(0), index, bytes);
}

// Loads and stores of the bytes of `mask` at `at`, no wider than they reach (16, 32 or 64
// bytes): a wider access would also touch the next cache line more often. A narrower load
// leaves the vector's bytes past it unspecified: they are never compared, moved or stored.
NOX_WIDE_RECORDS inline __m512i LoadBytes(const u8* at, u64 mask, u32 reach)
{
    if (reach <= 16)
        return _mm512_castsi128_si512(_mm_maskz_loadu_epi8(static_cast<__mmask16>(mask), at));
    if (reach <= 32)
        return _mm512_castsi256_si512(_mm256_maskz_loadu_epi8(static_cast<__mmask32>(mask), at));
    return _mm512_maskz_loadu_epi8(mask, at);
}

// The low 16 or 32 bytes of a vector. (Read through a union rather than with the cast
// intrinsics, which GCC 12 warns of.)
union VectorLanes
{
    __m512i mAll;
    __m256i mLow32;
    __m128i mLow16;
};

NOX_WIDE_RECORDS inline void StoreBytes(u8* at, u64 mask, u32 reach, __m512i bytes)
{
    VectorLanes lanes;
    lanes.mAll = bytes;
    if (reach <= 16)
        _mm_mask_storeu_epi8(at, static_cast<__mmask16>(mask), lanes.mLow16);
    else if (reach <= 32)
        _mm256_mask_storeu_epi8(at, static_cast<__mmask32>(mask), lanes.mLow32);
    else
        _mm512_mask_storeu_epi8(at, mask, bytes);
}

// The fields' bytes of one window of an object (the rest zero).
NOX_WIDE_RECORDS inline __m512i Window(const RecordPlan& plan, const u8* object, int w)
{
    return LoadBytes(object + plan.mWindowAt[w], plan.mFieldBytesIn[w], plan.mWindowReach[w]);
}

// A window's bytes, fields and others, and a store of all of them.
NOX_WIDE_RECORDS inline __m512i WholeWindow(const RecordPlan& plan, const u8* object, int w)
{
    const u8* const at = object + plan.mWindowAt[w];
    const u32 width = plan.mWindowReach[w];
    if (width == 16)
        return _mm512_castsi128_si512(_mm_loadu_si128(reinterpret_cast<const __m128i*>(at)));
    if (width == 32)
        return _mm512_castsi256_si512(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(at)));
    return _mm512_loadu_si512(at);
}

NOX_WIDE_RECORDS inline void StoreWholeWindow(const RecordPlan& plan, u8* object, int w, __m512i bytes)
{
    u8* const at = object + plan.mWindowAt[w];
    const u32 width = plan.mWindowReach[w];
    VectorLanes lanes;
    lanes.mAll = bytes;
    if (width == 16)
        _mm_storeu_si128(reinterpret_cast<__m128i*>(at), lanes.mLow16);
    else if (width == 32)
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(at), lanes.mLow32);
    else
        _mm512_storeu_si512(at, bytes);
}

// Record bytes from the windows: byte w << 6 | b of the windows for each record byte. With
// more than two windows, bit 7 picks the pair and bit 6 the window in it.
template <int K> NOX_WIDE_RECORDS inline __m512i ToRecordOrder(const __m512i* windows, __m512i from)
{
    if constexpr (K == 1)
    {
        return Permute(from, windows[0]);
    }
    else if constexpr (K == 2)
    {
        return _mm512_permutex2var_epi8(windows[0], from, windows[1]);
    }
    else
    {
        const __m512i first = _mm512_permutex2var_epi8(windows[0], from, windows[1]);
        const __m512i second = _mm512_permutex2var_epi8(windows[2], from, windows[K == 4 ? 3 : 2]);
        return _mm512_mask_blend_epi8(_mm512_movepi8_mask(from), first, second);
    }
}

// Bit i when a byte of field i differs in any window: eight fields per test, one test per
// window and group of eight.
template <int Groups, int K> NOX_WIDE_RECORDS inline u32 DifferingFields(const RecordPlan& plan, const u64* differs)
{
    u32 fields = 0;
#pragma GCC unroll 4
    for (int g = 0; g < Groups; ++g)
    {
        u32 group = 0;
#pragma GCC unroll 4
        for (int w = 0; w < K; ++w)
            group |= _mm512_test_epi64_mask(_mm512_set1_epi64(static_cast<long long>(differs[w])),
                                            Row(&plan.mFieldBytes[w][8 * g]));
        fields |= group << (8 * g);
    }
    return fields;
}

// The bytes of the record half `h` that belong to the fields of `fields`: the fields lie
// back to back in the record, so each chosen field's bytes are the bits from its first byte
// up to the first byte after it, and all of them together are one deposit of the field
// bits at the ends less one at the starts (a field that reaches the half's end deposits
// nothing there: 2^64 wraps to 0).
NOX_WIDE_RECORDS inline u64 RecordBytes(const RecordPlan& plan, u32 fields, int h)
{
    const u64 chosen = static_cast<u64>(fields) >> plan.mFirstFieldOfHalf[h];
    return _pdep_u64(chosen, plan.mFieldEnds[h]) - _pdep_u64(chosen, plan.mFieldStarts[h]);
}

template <int MaskBytes, int K, int R>
NOX_WIDE_RECORDS u8* SaveWide(const RecordPlan& plan, const u8* self, const u8* master, u8* at)
{
    using MaskT = typename MaskOfBytes<MaskBytes>::type;
    __m512i windows[K];
#pragma GCC unroll 4
    for (int w = 0; w < K; ++w)
        windows[w] = Window(plan, self, w);

    u32 fields = plan.mAllFields;
    if (master)
    {
        __mmask64 bytes[K];
        __mmask16 lanes[K];
        __mmask64 anyBytes = 0;
        __mmask16 anyLanes = 0;
#pragma GCC unroll 4
        for (int w = 0; w < K; ++w)
        {
            const __m512i theirs = Window(plan, master, w);
            bytes[w] = _mm512_mask_cmpneq_epi8_mask(plan.mWholeBytes[w], windows[w], theirs);
            // C++'s != on floats: a NaN differs from everything, -0 equals 0.
            lanes[w] = _mm512_mask_cmp_ps_mask(plan.mFloatLanes[w], _mm512_castsi512_ps(windows[w]),
                                               _mm512_castsi512_ps(theirs), _CMP_NEQ_UQ);
            anyBytes = _kor_mask64(anyBytes, bytes[w]);
            anyLanes = _kor_mask16(anyLanes, lanes[w]);
        }
        if (_kortestz_mask64_u8(anyBytes, anyBytes) & _kortestz_mask16_u8(anyLanes, anyLanes))
        {
            std::memset(at, 0, MaskBytes);
            return at + MaskBytes;
        }
        if constexpr (K >= 2 && R == 1)
        {
            // The differing bytes in record order, where each field's bytes lie together:
            // one carry per field brings "any of them" to its last byte, and the last
            // bytes, gathered, are the mask.
            __m512i differing[K];
#pragma GCC unroll 4
            for (int w = 0; w < K; ++w)
                differing[w] = _mm512_or_si512(_mm512_movm_epi8(bytes[w]), _mm512_movm_epi32(lanes[w]));
            const u64 d =
                _cvtmask64_u64(_mm512_movepi8_mask(ToRecordOrder<K>(differing, Row(plan.mFromWindowByte[0]))));
            const u64 inner = plan.mFieldBytesOfRecord & ~plan.mFieldLastBytes;
            const u64 last = (((d & inner) + inner) | d) & plan.mFieldLastBytes;
            fields = static_cast<u32>(_pext_u64(last, plan.mFieldLastBytes));
        }
        else
        {
            u64 differs[K];
#pragma GCC unroll 4
            for (int w = 0; w < K; ++w)
                differs[w] =
                    _cvtmask64_u64(bytes[w]) | _pdep_u64(_cvtmask16_u32(lanes[w]), 0x1111111111111111ull) * 0xF;
            fields = DifferingFields<MaskBytes, K>(plan, differs);
        }
    }
    // The record names a resource by the hash of its name: the walk writes it.
    if (fields & plan.mReferences)
        return plan.mWalkSave(plan, self, master, at);

    const MaskT mask = static_cast<MaskT>(fields);
    std::memcpy(at, &mask, MaskBytes);
    u8* out = at + MaskBytes;
#pragma GCC unroll 2
    for (int h = 0; h < R; ++h)
    {
        const u64 written = RecordBytes(plan, fields, h);
        const u32 count = static_cast<u32>(_mm_popcnt_u64(written));
        const __m512i record = ToRecordOrder<K>(windows, Row(plan.mFromWindowByte[h]));
        StoreBytes(out, _bzhi_u64(~0ull, count), count, _mm512_maskz_compress_epi8(written, record));
        out += count;
    }
    return out;
}

template <int MaskBytes, int K, int R>
NOX_WIDE_RECORDS const u8* LoadWide(const RecordPlan& plan, u8* self, const u8* master, const u8* at)
{
    using MaskT = typename MaskOfBytes<MaskBytes>::type;
    MaskT mask = 0;
    std::memcpy(&mask, at, MaskBytes);
    const u32 fields = mask & plan.mAllFields;
    if (fields & plan.mReferences)
        return plan.mWalkLoad(plan, self, master, at);
    const u8* in = at + MaskBytes;
    // The object's windows are read and written whole, its other members' bytes as they
    // were: a load of a field or a neighbour that follows soon is then served from the
    // store, as it would be after a store of that field alone (it would wait for a store
    // of some bytes only to reach the cache).
    __m512i own[K];
#pragma GCC unroll 4
    for (int w = 0; w < K; ++w)
        own[w] = WholeWindow(plan, self, w);
    if (fields == 0)
    {
        // Every field as the master's; without a master, as it is.
        if (master)
        {
#pragma GCC unroll 4
            for (int w = 0; w < K; ++w)
                StoreWholeWindow(plan, self, w,
                                 _mm512_mask_mov_epi8(own[w], plan.mFieldBytesIn[w], Window(plan, master, w)));
        }
        return in;
    }

    // The recorded fields over the master's (or the object's own) in record order, then
    // back in place, a resource pointer from the master's.
    __m512i base[K];
#pragma GCC unroll 4
    for (int w = 0; w < K; ++w)
        base[w] = master ? Window(plan, master, w) : own[w];
    __m512i record[R];
#pragma GCC unroll 2
    for (int h = 0; h < R; ++h)
    {
        const u64 read = RecordBytes(plan, fields, h);
        const u32 count = static_cast<u32>(_mm_popcnt_u64(read));
        record[h] = _mm512_mask_expand_epi8(ToRecordOrder<K>(base, Row(plan.mFromWindowByte[h])), read,
                                            LoadBytes(in, _bzhi_u64(~0ull, count), count));
        in += count;
    }
#pragma GCC unroll 4
    for (int w = 0; w < K; ++w)
    {
        const __m512i to = Row(plan.mToRecordByte[w]);
        __m512i values;
        if constexpr (R == 1)
            values = Permute(to, record[0]);
        else
            values = _mm512_permutex2var_epi8(record[0], to, record[R - 1]);
        values = _mm512_mask_mov_epi8(values, plan.mReferenceBytes[w], base[w]);
        StoreWholeWindow(plan, self, w, _mm512_mask_mov_epi8(own[w], plan.mFieldBytesIn[w], values));
    }
    return in;
}
#undef NOX_WIDE_RECORDS

template <int MaskBytes, int K, int R> void Take(RecordPlan& plan)
{
    plan.mSave = &SaveWide<MaskBytes, K, R>;
    plan.mLoad = &LoadWide<MaskBytes, K, R>;
}

template <int MaskBytes, int K> void TakeHalves(RecordPlan& plan)
{
    if (plan.mRecordHalves == 1)
        Take<MaskBytes, K, 1>(plan);
    else
        Take<MaskBytes, K, 2>(plan);
}

template <int MaskBytes> void TakeWindows(RecordPlan& plan)
{
    switch (plan.mWindowCount)
    {
    case 1:
        TakeHalves<MaskBytes, 1>(plan);
        break;
    case 2:
        TakeHalves<MaskBytes, 2>(plan);
        break;
    case 3:
        TakeHalves<MaskBytes, 3>(plan);
        break;
    default:
        TakeHalves<MaskBytes, 4>(plan);
        break;
    }
}

void TakeFunctions(RecordPlan& plan, int maskBytes)
{
    if (maskBytes == 1)
        TakeWindows<1>(plan);
    else if (maskBytes == 2)
        TakeWindows<2>(plan);
    else
        TakeWindows<4>(plan);
}
#else
void TakeFunctions(RecordPlan&, int)
{
}
#endif

// One byte of a field, by its place in the object.
struct FieldByte
{
    std::size_t mOffset;
    int mField;
    int mByte;
};

// Lays the fields into windows and the record; false when they do not fit.
bool Lay(RecordPlan& plan, const RecordPlanField* fields, int count, std::size_t objectBytes, int maskBytes)
{
    constexpr int kMaxBytes = RecordPlan::kWindows * RecordPlan::kWindowBytes;
    if (count < 1 || count > RecordPlan::kFields || count > 8 * maskBytes)
        return false;

    std::size_t recordAt[RecordPlan::kFields];
    std::size_t recordBytes = 0;
    FieldByte bytes[kMaxBytes];
    int byteCount = 0;
    for (int i = 0; i < count; ++i)
    {
        const RecordPlanField& field = fields[i];
        const bool sized = field.mReference ? field.mBytes == sizeof(void*) && field.mRecordBytes == sizeof(u32)
                                            : field.mBytes == field.mRecordBytes;
        if (!sized || field.mBytes == 0 || field.mFloats < 0 ||
            4 * static_cast<std::size_t>(field.mFloats) > field.mBytes ||
            (field.mFloats > 0 && field.mOffset % 4 != 0) || field.mOffset + field.mBytes > objectBytes ||
            byteCount + static_cast<int>(field.mBytes) > kMaxBytes)
            return false;
        recordAt[i] = recordBytes;
        recordBytes += field.mRecordBytes;
        for (std::size_t b = 0; b < field.mBytes; ++b)
            bytes[byteCount++] = FieldByte{field.mOffset + b, i, static_cast<int>(b)};
        if (field.mReference)
            plan.mReferences |= 1u << i;
    }
    if (recordBytes > static_cast<std::size_t>(RecordPlan::kRecordBytes))
        return false;
    std::sort(bytes, bytes + byteCount, [](const FieldByte& a, const FieldByte& b) { return a.mOffset < b.mOffset; });
    for (int k = 1; k < byteCount; ++k)
        if (bytes[k].mOffset == bytes[k - 1].mOffset)
            return false; // two fields share a byte

    // Windows from the lowest field byte up, each starting on a 4-byte boundary so that a
    // float, which starts on one, lies whole in one window on one lane.
    // Each window is read and written whole (16, 32 or 64 bytes, the least that holds its
    // fields), so it must lie inside the object and apart from the others: one that would
    // reach past the object's end is moved back.
    int windows = 0;
    int firstByte[RecordPlan::kWindows + 1];
    std::size_t start[RecordPlan::kWindows];
    for (int k = 0; k < byteCount;)
    {
        if (windows == RecordPlan::kWindows)
            return false;
        firstByte[windows] = k;
        start[windows] = bytes[k].mOffset & ~std::size_t(3);
        std::size_t width = 0;
        for (; k < byteCount && bytes[k].mOffset < start[windows] + RecordPlan::kWindowBytes; ++k)
            width = bytes[k].mOffset + 1 - start[windows];
        width = width <= 16 ? 16 : width <= 32 ? 32 : 64;
        if (start[windows] + width > objectBytes)
        {
            if (width > objectBytes || (objectBytes - width) % 4 != 0)
                return false;
            start[windows] = objectBytes - width;
        }
        if (windows > 0 && start[windows] < plan.mWindowAt[windows - 1] + plan.mWindowReach[windows - 1])
            return false;
        plan.mWindowAt[windows] = static_cast<u32>(start[windows]);
        plan.mWindowReach[windows] = static_cast<u8>(width);
        ++windows;
    }
    firstByte[windows] = byteCount;
    for (int w = 0; w < windows; ++w)
    {
        for (int k = firstByte[w]; k < firstByte[w + 1]; ++k)
        {
            const FieldByte& byte = bytes[k];
            const int b = static_cast<int>(byte.mOffset - start[w]);
            const RecordPlanField& field = fields[byte.mField];
            plan.mFieldBytesIn[w] |= 1ull << b;
            plan.mFieldBytes[w][byte.mField] |= 1ull << b;
            if (byte.mByte < 4 * field.mFloats)
            {
                plan.mFloatBytes[w] |= 1ull << b;
                plan.mFloatLanes[w] = static_cast<u16>(plan.mFloatLanes[w] | (1u << (b / 4)));
            }
            // A resource pointer is never moved between the object and the record here.
            if (field.mReference)
                plan.mReferenceBytes[w] |= 1ull << b;
            else
            {
                const std::size_t r = recordAt[byte.mField] + static_cast<std::size_t>(byte.mByte);
                plan.mToRecordByte[w][b] = static_cast<u8>(r);
                plan.mFromWindowByte[r / RecordPlan::kWindowBytes][r % RecordPlan::kWindowBytes] =
                    static_cast<u8>(w << 6 | b);
            }
        }
        plan.mWholeBytes[w] = plan.mFieldBytesIn[w] & ~plan.mFloatBytes[w];
    }
    // Each half's fields, in order, by their first byte and the byte after them (a field
    // that crosses into the second half starts that half at its byte 0; one that ends at
    // the half's end has no end bit there).
    plan.mFirstFieldOfHalf[1] = static_cast<u8>(count);
    for (int i = 0; i < count; ++i)
    {
        const std::size_t from = recordAt[i];
        const std::size_t to = recordAt[i] + fields[i].mRecordBytes;
        for (int h = 0; h < 2; ++h)
        {
            const std::size_t low = static_cast<std::size_t>(h) * RecordPlan::kWindowBytes;
            const std::size_t high = low + RecordPlan::kWindowBytes;
            if (to <= low || from >= high)
                continue;
            if (h == 1 && plan.mFirstFieldOfHalf[1] == count)
                plan.mFirstFieldOfHalf[1] = static_cast<u8>(i);
            plan.mFieldStarts[h] |= 1ull << ((from > low ? from : low) - low);
            if (to < high)
                plan.mFieldEnds[h] |= 1ull << (to - low);
        }
    }

    plan.mAllFields = count == 32 ? ~0u : (1u << count) - 1;
    if (recordBytes <= static_cast<std::size_t>(RecordPlan::kWindowBytes))
    {
        plan.mFieldBytesOfRecord = recordBytes == 64 ? ~0ull : (1ull << recordBytes) - 1;
        for (int i = 0; i < count; ++i)
            plan.mFieldLastBytes |= 1ull << (recordAt[i] + fields[i].mRecordBytes - 1);
    }
    plan.mWindowCount = windows;
    plan.mRecordHalves = recordBytes > static_cast<std::size_t>(RecordPlan::kWindowBytes) ? 2 : 1;
    return true;
}

struct PlanSeen
{
    const std::type_info* mType;
    bool mWide;
};

std::mutex& SeenLock()
{
    static std::mutex lock;
    return lock;
}

std::vector<PlanSeen>& Seen()
{
    static std::vector<PlanSeen> seen;
    return seen;
}
} // namespace

RecordPlan MakeRecordPlan(const std::type_info& type, const RecordPlanField* fields, int count, bool known,
                          std::size_t objectBytes, int maskBytes, RecordSaveFn walkSave, RecordLoadFn walkLoad)
{
    RecordPlan plan;
    std::memset(&plan, 0, sizeof(plan));
    if (known && Lay(plan, fields, count, objectBytes, maskBytes) && WideRecordsSupported())
        TakeFunctions(plan, maskBytes);
    const bool wide = plan.mSave != nullptr;
    if (!wide)
    {
        // Nothing half made: the walk does everything.
        std::memset(&plan, 0, sizeof(plan));
        plan.mSave = walkSave;
        plan.mLoad = walkLoad;
    }
    plan.mWalkSave = walkSave;
    plan.mWalkLoad = walkLoad;
    std::lock_guard<std::mutex> hold(SeenLock());
    Seen().push_back(PlanSeen{&type, wide});
    return plan;
}

bool HasWidePlan(const std::type_info& type)
{
    std::lock_guard<std::mutex> hold(SeenLock());
    for (const PlanSeen& seen : Seen())
        if (*seen.mType == type)
            return seen.mWide;
    return false;
}
} // namespace nox
