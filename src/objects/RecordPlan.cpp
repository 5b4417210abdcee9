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
               __builtin_cpu_supports("avx512vl") && __builtin_cpu_supports("avx512vbmi") &&
               __builtin_cpu_supports("avx512vbmi2") && __builtin_cpu_supports("bmi2") &&
               __builtin_cpu_supports("popcnt");
    }();
    return has;
#else
    return false;
#endif
}

namespace detail
{
// Set before main; a record made before then (none is) would be walked.
bool gWideRecords = WideRecordsSupported();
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
#define NOX_WIDE_RECORDS __attribute__((target("avx512f,avx512bw,avx512vl,avx512vbmi,avx512vbmi2,bmi2,popcnt")))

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

// Loads and stores of the bytes of `mask` at `at` that are no wider than the bytes they
// reach (16, 32 or 64): a wider access than needed would also touch the next cache line
// and make a later load of a neighbouring member wait for a store it does not overlap.
// A narrower load leaves the vector's bytes past it unspecified: they are never compared,
// moved or stored.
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

NOX_WIDE_RECORDS inline void StoreWindow(const RecordPlan& plan, u8* object, int w, u64 mask, __m512i bytes)
{
    StoreBytes(object + plan.mWindowAt[w], mask, plan.mWindowReach[w], bytes);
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

// The record bytes (or window bytes) that belong to the fields of `chosen` (one byte of
// 0xFF per field bit), from a row naming each byte's field.
NOX_WIDE_RECORDS inline u64 BytesOf(const void* fieldOfByte, __m512i chosen)
{
    return _mm512_movepi8_mask(Permute(Row(fieldOfByte), chosen));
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
        u64 differs[K];
        u64 any = 0;
#pragma GCC unroll 4
        for (int w = 0; w < K; ++w)
        {
            const __m512i theirs = Window(plan, master, w);
            const u64 bytes = _mm512_mask_cmpneq_epi8_mask(plan.mWholeBytes[w], windows[w], theirs);
            // C++'s != on floats: a NaN differs from everything, -0 equals 0.
            const u64 lanes = _mm512_mask_cmp_ps_mask(plan.mFloatLanes[w], _mm512_castsi512_ps(windows[w]),
                                                      _mm512_castsi512_ps(theirs), _CMP_NEQ_UQ);
            differs[w] = bytes | _pdep_u64(lanes, 0x1111111111111111ull) * 0xF;
            any |= differs[w];
        }
        if (any == 0)
        {
            std::memset(at, 0, MaskBytes);
            return at + MaskBytes;
        }
        fields = DifferingFields<MaskBytes, K>(plan, differs);
    }
    // The record names a resource by the hash of its name: the walk writes it.
    if (fields & plan.mReferences)
        return nullptr;

    const MaskT mask = static_cast<MaskT>(fields);
    std::memcpy(at, &mask, MaskBytes);
    u8* out = at + MaskBytes;
    const __m512i chosen = _mm512_movm_epi8(fields);
#pragma GCC unroll 2
    for (int h = 0; h < R; ++h)
    {
        const __m512i record = ToRecordOrder<K>(windows, Row(plan.mFromWindowByte[h]));
        const u64 written = BytesOf(plan.mRecordField[h], chosen);
        const u32 count = static_cast<u32>(_mm_popcnt_u64(written));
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
        return nullptr;
    const u8* in = at + MaskBytes;
    if (fields == 0)
    {
        // Every field as the master's; without a master, as it is.
        if (master)
        {
#pragma GCC unroll 4
            for (int w = 0; w < K; ++w)
                StoreWindow(plan, self, w, plan.mFieldBytesIn[w], Window(plan, master, w));
        }
        return in;
    }

    const __m512i chosen = _mm512_movm_epi8(fields);
    __m512i record[R];
#pragma GCC unroll 2
    for (int h = 0; h < R; ++h)
    {
        const u64 read = BytesOf(plan.mRecordField[h], chosen);
        const u32 count = static_cast<u32>(_mm_popcnt_u64(read));
        record[h] = _mm512_maskz_expand_epi8(read, LoadBytes(in, _bzhi_u64(~0ull, count), count));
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
        const u64 taken = BytesOf(plan.mWindowField[w], chosen);
        if (master)
            StoreWindow(plan, self, w, plan.mFieldBytesIn[w],
                        _mm512_mask_mov_epi8(Window(plan, master, w), taken, values));
        else
            StoreWindow(plan, self, w, taken, values);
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
    int windows = 0;
    for (int k = 0; k < byteCount;)
    {
        if (windows == RecordPlan::kWindows)
            return false;
        const std::size_t start = bytes[k].mOffset & ~std::size_t(3);
        plan.mWindowAt[windows] = static_cast<u32>(start);
        for (; k < byteCount && bytes[k].mOffset < start + RecordPlan::kWindowBytes; ++k)
        {
            const FieldByte& byte = bytes[k];
            const int b = static_cast<int>(byte.mOffset - start);
            const RecordPlanField& field = fields[byte.mField];
            plan.mFieldBytesIn[windows] |= 1ull << b;
            plan.mFieldBytes[windows][byte.mField] |= 1ull << b;
            plan.mWindowField[windows][b] = static_cast<u8>(byte.mField);
            if (byte.mByte < 4 * field.mFloats)
            {
                plan.mFloatBytes[windows] |= 1ull << b;
                plan.mFloatLanes[windows] = static_cast<u16>(plan.mFloatLanes[windows] | (1u << (b / 4)));
            }
            // A resource pointer is never moved between the object and the record here.
            if (!field.mReference)
            {
                const std::size_t r = recordAt[byte.mField] + static_cast<std::size_t>(byte.mByte);
                plan.mToRecordByte[windows][b] = static_cast<u8>(r);
                plan.mFromWindowByte[r / RecordPlan::kWindowBytes][r % RecordPlan::kWindowBytes] =
                    static_cast<u8>(windows << 6 | b);
            }
        }
        const u64 used = plan.mFieldBytesIn[windows];
        plan.mWindowReach[windows] = static_cast<u8>(64 - __builtin_clzll(used));
        plan.mWholeBytes[windows] = used & ~plan.mFloatBytes[windows];
        ++windows;
    }
    for (int i = 0; i < count; ++i)
        for (std::size_t r = recordAt[i]; r < recordAt[i] + fields[i].mRecordBytes; ++r)
            plan.mRecordField[r / RecordPlan::kWindowBytes][r % RecordPlan::kWindowBytes] = static_cast<u8>(i);

    plan.mAllFields = count == 32 ? ~0u : (1u << count) - 1;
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
                          std::size_t objectBytes, int maskBytes)
{
    RecordPlan plan;
    std::memset(&plan, 0, sizeof(plan));
    std::memset(plan.mWindowField, RecordPlan::kNoField, sizeof(plan.mWindowField));
    std::memset(plan.mRecordField, RecordPlan::kNoField, sizeof(plan.mRecordField));
    if (known && Lay(plan, fields, count, objectBytes, maskBytes) && WideRecordsSupported())
        TakeFunctions(plan, maskBytes);
    if (!plan.mSave)
    {
        // Nothing half made: the walk does everything.
        std::memset(&plan, 0, sizeof(plan));
    }
    std::lock_guard<std::mutex> hold(SeenLock());
    Seen().push_back(PlanSeen{&type, plan.mSave != nullptr});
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
