#include "core/MemoryPool.h"

#include "core/NOXMath.h"

#include "platform/Memory.h"

#include <algorithm>
#include <cstdint>
#include <glm/gtc/quaternion.hpp>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

namespace nox
{
// Records are read back on the machine that wrote them, but their layout is fixed: raw
// little-endian values of these widths, packed.
static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "records are little-endian");
static_assert(sizeof(bool) == 1 && sizeof(u8) == 1, "one-byte values");
static_assert(sizeof(u16) == 2, "16-bit change masks");
static_assert(sizeof(float) == 4 && sizeof(int) == 4 && sizeof(u32) == 4, "four-byte values");
static_assert(sizeof(Color) == 4, "a colour is four bytes");
static_assert(sizeof(glm::vec3) == 12, "a vector is three packed floats");
static_assert(sizeof(glm::vec4) == 16, "four packed floats");
static_assert(sizeof(glm::quat) == 16, "a quaternion is four packed floats");

namespace
{
s32 CheckedCapacity(s32 capacity)
{
    NOX_ASSERT(capacity > 0);
    return capacity > 0 ? capacity : 1;
}
} // namespace

// Reserved address space, with kMargin bytes on either side of the capacity; plain memory
// only when no reservation can be had. Returns the beginning of the capacity.
u8* MemoryPool::Storage(s32 capacity, bool& reserved)
{
    const std::size_t bytes = static_cast<std::size_t>(capacity) + 2 * kMargin;
    if (void* block = plat::ReserveMemory(bytes))
    {
        reserved = true;
        return static_cast<u8*>(block) + kMargin;
    }
    reserved = false;
    return new u8[bytes]() + kMargin;
}

MemoryPool::MemoryPool(s32 capacity)
    : mCapacity(CheckedCapacity(capacity)), mReserved(false), mBegin(Storage(mCapacity, mReserved)),
      mEnd(mBegin + mCapacity)
{
    mReadPos = mBegin;
    mWritePos = mBegin;
    mStartMark = mBegin;
}

MemoryPool::~MemoryPool()
{
    if (mReserved)
        plat::ReleaseMemory(mBegin - kMargin, static_cast<std::size_t>(mCapacity) + 2 * kMargin);
    else
        delete[](mBegin - kMargin);
}

// The value reaches or crosses the end. A value wider than the whole pool wraps more
// than once; the loop keeps even that inside the storage.
void MemoryPool::WriteAcrossEnd(const u8* source, std::size_t size)
{
    while (size > 0)
    {
        const std::size_t chunk = std::min(size, static_cast<std::size_t>(mEnd - mWritePos));
        std::memcpy(mWritePos, source, chunk);
        source += chunk;
        size -= chunk;
        mWritePos += chunk;
        if (mWritePos == mEnd)
            mWritePos = mBegin;
    }
}

void MemoryPool::ReadAcrossEnd(u8* target, std::size_t size)
{
    while (size > 0)
    {
        const std::size_t chunk = std::min(size, static_cast<std::size_t>(mEnd - mReadPos));
        std::memcpy(target, mReadPos, chunk);
        target += chunk;
        size -= chunk;
        mReadPos += chunk;
        if (mReadPos == mEnd)
            mReadPos = mBegin;
    }
}

namespace
{
// Copies with non-temporal stores where the processor has them: the whole 16-byte blocks
// of the destination bypass the cache, the ragged ends are copied as usual.
void StreamCopy(u8* to, const u8* from, std::size_t size)
{
#if defined(__SSE2__)
    constexpr std::size_t kBlock = 16;
    const std::size_t head = std::min(size, (kBlock - reinterpret_cast<std::uintptr_t>(to) % kBlock) % kBlock);
    std::memcpy(to, from, head);
    to += head;
    from += head;
    size -= head;
    for (; size >= kBlock; size -= kBlock, to += kBlock, from += kBlock)
        _mm_stream_si128(reinterpret_cast<__m128i*>(to), _mm_loadu_si128(reinterpret_cast<const __m128i*>(from)));
    std::memcpy(to, from, size);
    _mm_sfence();
#else
    std::memcpy(to, from, size);
#endif
}
} // namespace

void MemoryPool::StreamBytes(const void* source, std::size_t size)
{
    const u8* from = static_cast<const u8*>(source);
    while (size > 0)
    {
        const std::size_t chunk = std::min(size, static_cast<std::size_t>(mEnd - mWritePos));
        StreamCopy(mWritePos, from, chunk);
        from += chunk;
        size -= chunk;
        mWritePos += chunk;
        if (mWritePos == mEnd)
            mWritePos = mBegin;
    }
}

void MemoryPool::SaveWritePosition()
{
    mSavedWritePositions.push_back(mWritePos);
}

u8* MemoryPool::RestoreWritePosition()
{
    NOX_ASSERT(!mSavedWritePositions.empty());
    if (mSavedWritePositions.empty())
        return mWritePos;
    mWritePos = mSavedWritePositions.back();
    mSavedWritePositions.pop_back();
    return mWritePos;
}

void MemoryPool::Reset()
{
    mReadPos = mBegin;
    mWritePos = mBegin;
    mStartMark = mBegin;
}
} // namespace nox
