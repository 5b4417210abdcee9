#include "game/rewind/RewindHistory.h"

#include "core/Assert.h"
#include "core/Logger.h"

#include "platform/Memory.h"

#include <algorithm>

namespace
{
// The smallest object record: ID, archetype hash, change mask and component count. The
// pool can hold no more records than its size over this, nor the ring more positions.
constexpr u32 kSmallestRecordBytes = 4 + 4 + 2 + 1;
constexpr s32 kSmallestPoolBytes = 16;

u32 PositionCapacityFor(s32 poolBytes)
{
    return static_cast<u32>(poolBytes) / kSmallestRecordBytes + 1;
}

// Bytes from offset `from` forward to offset `to` in a ring of `capacity` bytes.
u64 RingDistance(u32 from, u32 to, u32 capacity)
{
    return to >= from ? to - from : static_cast<u64>(capacity) - from + to;
}
} // namespace

RewindHistory::RewindHistory(s32 poolBytes, u32 maxSnapshots)
    : mPool(std::max(poolBytes, kSmallestPoolBytes)), mSnapshots(std::max(maxSnapshots, 1u)), mOldest(0), mCount(0),
      mCurrent(-1), mBytesInUse(0), mLargestStep(0), mPositions(nullptr), mPositionsReserved(true),
      mPositionCapacity(PositionCapacityFor(mPool.mCapacity)), mPositionHead(0), mPositionsInUse(0),
      mStepFreeBytes(0), mStepLastID(0), mShortenedReported(false), mPositionsFullReported(false)
{
    mPositions = static_cast<u32*>(plat::ReserveMemory(mPositionCapacity * sizeof(u32)));
    if (!mPositions)
    {
        mPositionsReserved = false;
        mPositions = new u32[mPositionCapacity]();
    }
}

RewindHistory::~RewindHistory()
{
    if (mPositionsReserved)
        plat::ReleaseMemory(mPositions, mPositionCapacity * sizeof(u32));
    else
        delete[] mPositions;
}

void RewindHistory::ReportShortened()
{
    if (mShortenedReported)
        return;
    mShortenedReported = true;
    NOX_LOG(1) << "RewindHistory::BeginStep | The main pool is full: the history is shortened to " << mCount
               << " steps" << std::endl;
}

void RewindHistory::BeginStep(s32 frameIndex, float gameClock, u32 maxRecords)
{
    if (mCount == mSnapshots.size())
        DropOldest();
    bool shortened = false;
    while (mCount > 0 && (mPositionCapacity - mPositionsInUse < maxRecords || FreeBytes() < mLargestStep))
    {
        DropOldest();
        shortened = true;
    }
    if (shortened)
        ReportShortened();

    mStepFreeBytes = FreeBytes();
    mStepLastID = 0;
    RewindSnapshot& step = mSnapshots[Slot(mCount)];
    step.mFrameIndex = frameIndex;
    step.mGameClock = gameClock;
    step.mDataOffset = static_cast<u32>(mPool.mWritePos - mPool.mBegin);
    step.mByteCount = 0;
    step.mFirstRecord = mPositionHead;
    step.mRecordCount = 0;
    step.mPositionSpan = 0;
    step.mUnsorted = false;
    ++mCount;
    mCurrent = static_cast<s32>(mCount) - 1;
    mPool.Write(s32(0));
}

void RewindHistory::ReportPositionsFull()
{
    if (mPositionsFullReported)
        return;
    mPositionsFullReported = true;
    NOX_LOG(2) << "RewindHistory::BeginRecord | More objects than the history can place in one step ("
               << mPositionCapacity << "); the rest are not recorded" << std::endl;
}

void RewindHistory::EndStep()
{
    NOX_ASSERT(mCount > 0);
    if (mCount == 0)
        return;
    RewindSnapshot& step = mSnapshots[Slot(mCount - 1)];
    const u32 capacity = static_cast<u32>(mPool.mCapacity);
    u8* const end = mPool.mWritePos;
    mPool.mWritePos = StepStart(step);
    mPool.Write(static_cast<s32>(step.mRecordCount));
    mPool.mWritePos = end;

    // The step's length as the sum of its records' lengths, so that a step longer than
    // the whole ring shows as such instead of as its length modulo the ring.
    u64 bytes = 0;
    u32 from = step.mDataOffset;
    for (u32 k = 0; k < step.mRecordCount; ++k)
    {
        const u32 to = mPositions[PositionSlot(step.mFirstRecord, k)];
        bytes += RingDistance(from, to, capacity);
        from = to;
    }
    bytes += RingDistance(from, static_cast<u32>(end - mPool.mBegin), capacity);

    if (bytes >= capacity)
    {
        NOX_LOG(2) << "RewindHistory::EndStep | A step of " << bytes << " bytes does not fit the main pool of "
                   << capacity << " bytes; the history is emptied" << std::endl;
        DropAll();
        mLargestStep = capacity;
        return;
    }

    step.mByteCount = static_cast<u32>(bytes);
    u64 freeAhead = mStepFreeBytes;
    bool shortened = false;
    while (mCount > 1 && freeAhead < bytes)
    {
        freeAhead += Oldest().mByteCount;
        DropOldest();
        shortened = true;
    }
    if (shortened)
        ReportShortened();

    mBytesInUse += step.mByteCount;
    step.mPositionSpan = step.mRecordCount;
    mPositionsInUse += step.mPositionSpan;
    mPositionHead = PositionSlot(step.mFirstRecord, step.mRecordCount);
    mLargestStep = std::max(mLargestStep, step.mByteCount);
}

void RewindHistory::DropOldest()
{
    if (mCount == 0)
        return;
    const RewindSnapshot& oldest = Oldest();
    mBytesInUse -= oldest.mByteCount;
    mPositionsInUse -= oldest.mPositionSpan;
    mOldest = Slot(1);
    --mCount;
    if (mCurrent >= 0)
        --mCurrent;
}

void RewindHistory::DropFrom(u32 index)
{
    if (index >= mCount)
        return;
    const RewindSnapshot& first = At(index);
    mPool.mWritePos = StepStart(first);
    mPositionHead = first.mFirstRecord;
    for (u32 i = index; i < mCount; ++i)
    {
        mBytesInUse -= At(i).mByteCount;
        mPositionsInUse -= At(i).mPositionSpan;
    }
    mCount = index;
    mCurrent = -1;
}

void RewindHistory::DropAll()
{
    mOldest = 0;
    mCount = 0;
    mCurrent = -1;
    mBytesInUse = 0;
    mPositionHead = 0;
    mPositionsInUse = 0;
}

void RewindHistory::Clear()
{
    DropAll();
    mLargestStep = 0;
    mShortenedReported = false;
    mPositionsFullReported = false;
    mPool.Reset();
}

void RewindHistory::SetCurrent(s32 index)
{
    NOX_ASSERT(index < static_cast<s32>(mCount));
    mCurrent = index < static_cast<s32>(mCount) ? std::max(index, -1) : -1;
}

s32 RewindHistory::FindFrame(s32 frameIndex) const
{
    if (mCount == 0)
        return -1;
    const s64 distance = static_cast<s64>(frameIndex) - Oldest().mFrameIndex;
    if (distance >= 0 && distance < mCount && At(static_cast<u32>(distance)).mFrameIndex == frameIndex)
        return static_cast<s32>(distance);
    // Frame indexes only ever grow along the list.
    u32 low = 0;
    u32 high = mCount;
    while (low < high)
    {
        const u32 middle = low + (high - low) / 2;
        if (At(middle).mFrameIndex < frameIndex)
            low = middle + 1;
        else
            high = middle;
    }
    return low < mCount && At(low).mFrameIndex == frameIndex ? static_cast<s32>(low) : -1;
}

u8* RewindHistory::RecordStart(const RewindSnapshot& snapshot, u32 k) const
{
    NOX_ASSERT(k < snapshot.mRecordCount);
    return mPool.mBegin + mPositions[PositionSlot(snapshot.mFirstRecord, k)];
}

// The record's first four bytes, which may straddle the end of the ring.
u32 RewindHistory::ReadID(u8* at) const
{
    u8 bytes[4];
    for (int i = 0; i < 4; ++i)
    {
        bytes[i] = *at;
        if (++at == mPool.mEnd)
            at = mPool.mBegin;
    }
    return static_cast<u32>(bytes[0]) | static_cast<u32>(bytes[1]) << 8 | static_cast<u32>(bytes[2]) << 16 |
           static_cast<u32>(bytes[3]) << 24;
}

u8* RewindHistory::FindRecord(const RewindSnapshot& snapshot, u32 objectID) const
{
    if (snapshot.mUnsorted)
    {
        for (u32 k = 0; k < snapshot.mRecordCount; ++k)
            if (ReadID(RecordStart(snapshot, k)) == objectID)
                return RecordStart(snapshot, k);
        return nullptr;
    }
    u32 low = 0;
    u32 high = snapshot.mRecordCount;
    while (low < high)
    {
        const u32 middle = low + (high - low) / 2;
        if (ReadID(RecordStart(snapshot, middle)) < objectID)
            low = middle + 1;
        else
            high = middle;
    }
    if (low < snapshot.mRecordCount && ReadID(RecordStart(snapshot, low)) == objectID)
        return RecordStart(snapshot, low);
    return nullptr;
}
