// The global rewind history: one snapshot per recorded step, oldest first, the steps'
// records in a byte ring, and where each object's record of each step starts.
//
// Everything lives in storage allocated once by the constructor and never grown:
// - the main pool, a nox::MemoryPool ring holding the steps back to back; each step is its
//   record count (i32) followed by that many object records (the manager writes those);
// - the snapshot ring, a flat array of at most `maxSnapshots` snapshots;
// - the record-position ring, a flat array of u32 main-pool offsets, one per object
//   record, each step's entries consecutive in ring order and ascending by object ID as
//   the records are written; it turns early like the pool.
// The pool and the position ring are reserved address space: untouched pages cost no
// memory. Per object and step the bookkeeping is one u32; per step one snapshot.
//
// The ring never wraps onto a retained step: before a step is recorded the oldest
// snapshots are dropped while the space ahead is smaller than the largest step so far, and
// a step that still runs into older records drops those snapshots before anything can read
// them. Positions handed out stay valid until their snapshot is dropped. The rings always
// turn at their end, so every byte of the pool serves the history: a history capped by its
// step count that later grows (more objects, larger steps) keeps its length until the pool
// is really full.
//
// Snapshots of consecutive recordings have consecutive frame indexes (the rewind only cuts
// the newest end), so a frame is found by its distance from the oldest.
//
// One thread: the gameplay state's step drives it through the TimeRewindManager.
#pragma once

#include "core/MemoryPool.h"

#include "platform/Types.h"

#include <vector>

struct RewindSnapshot
{
    // Frame index when recorded.
    s32 mFrameIndex;
    // Level clock when recorded, in seconds.
    float mGameClock;
    // Main-pool offset of the step's record count.
    u32 mDataOffset;
    // Bytes the step takes in the main pool (record count and records).
    u32 mByteCount;
    // Position-ring index of the step's first record position.
    u32 mFirstRecord;
    u32 mRecordCount;
    // Position-ring entries the step takes: its records' and any skipped after them.
    u32 mPositionSpan;
    // Records were not written in ascending ID order: look-ups scan instead of bisecting.
    bool mUnsorted;
};

class RewindHistory
{
public:
    // A main pool of `poolBytes` (at least 16), room for `maxSnapshots` snapshots (at
    // least 1) and for as many record positions as the pool can hold records.
    RewindHistory(s32 poolBytes, u32 maxSnapshots);
    ~RewindHistory();

    RewindHistory(const RewindHistory&) = delete;
    RewindHistory& operator=(const RewindHistory&) = delete;

    // Recording, in this order: BeginStep, then for every object BeginRecord and the
    // object's record written to Pool() at its write head, then EndStep.

    // Appends a snapshot for the step and writes its record count 0; the new snapshot
    // becomes the current one. Room is made first for `maxRecords` positions and for the
    // largest step so far by dropping the oldest snapshots.
    void BeginStep(s32 frameIndex, float gameClock, u32 maxRecords);
    // The record of object `objectID` starts at the write head. False when the position
    // ring has no room for it in this step (logged once): the record must not be written.
    bool BeginRecord(u32 objectID)
    {
        RewindSnapshot& step = mSnapshots[Slot(mCount - 1)];
        if (mPositionsInUse + step.mRecordCount >= mPositionCapacity)
        {
            ReportPositionsFull();
            return false;
        }
        if (step.mRecordCount > 0 && objectID <= mStepLastID)
            step.mUnsorted = true;
        mStepLastID = objectID;
        mPositions[PositionSlot(step.mFirstRecord, step.mRecordCount)] =
            static_cast<u32>(mPool.mWritePos - mPool.mBegin);
        ++step.mRecordCount;
        return true;
    }
    // Patches the record count and drops the older snapshots whose bytes the step
    // overwrote. A step larger than the whole pool overwrote itself: the history is then
    // emptied (logged).
    void EndStep();

    // Drops the oldest snapshot (nothing when empty).
    void DropOldest();
    // Drops the snapshot `index` (0 oldest) and every newer one; the pool's write head and
    // the position ring go back to where that snapshot began, so the next step is
    // recorded there. There is no current snapshot afterwards.
    void DropFrom(u32 index);
    // Drops every snapshot; the pools' heads and start mark go back to the beginning and
    // the "history shortened" report is re-armed.
    void Clear();

    u32 Count() const { return mCount; }
    bool Empty() const { return mCount == 0; }
    // Snapshot `index`, 0 the oldest; the index must be below Count().
    const RewindSnapshot& At(u32 index) const { return mSnapshots[Slot(index)]; }
    const RewindSnapshot& Oldest() const { return At(0); }
    const RewindSnapshot& Newest() const { return At(mCount - 1); }
    // The snapshot recorded under `frameIndex`, or -1.
    s32 FindFrame(s32 frameIndex) const;

    // The current snapshot's index, or -1 for none (the end of the list).
    s32 CurrentIndex() const { return mCurrent; }
    const RewindSnapshot* Current() const { return mCurrent < 0 ? nullptr : &At(static_cast<u32>(mCurrent)); }
    // -1 for none; otherwise below Count().
    void SetCurrent(s32 index);

    // The main-pool position where record `k` of the snapshot starts (k below its count).
    u8* RecordStart(const RewindSnapshot& snapshot, u32 k) const;
    // Where the object's record starts in the snapshot, or null when it has none.
    u8* FindRecord(const RewindSnapshot& snapshot, u32 objectID) const;
    // The main-pool position of the step's record count.
    u8* StepStart(const RewindSnapshot& snapshot) const { return mPool.mBegin + snapshot.mDataOffset; }

    nox::MemoryPool& Pool() { return mPool; }
    // Bytes of the main pool that retained steps take.
    u64 BytesInUse() const { return mBytesInUse; }
    u32 PositionCapacity() const { return mPositionCapacity; }
    u32 SnapshotCapacity() const { return static_cast<u32>(mSnapshots.size()); }

private:
    u32 Slot(u32 index) const
    {
        const u32 slot = mOldest + index;
        return slot >= mSnapshots.size() ? slot - static_cast<u32>(mSnapshots.size()) : slot;
    }
    u32 PositionSlot(u32 first, u32 k) const
    {
        const u32 slot = first + k;
        return slot >= mPositionCapacity ? slot - mPositionCapacity : slot;
    }
    u32 FreeBytes() const { return static_cast<u32>(static_cast<u64>(mPool.mCapacity) - mBytesInUse); }
    u32 ReadID(u8* at) const;
    void ReportShortened();
    void ReportPositionsFull();
    // Every snapshot gone and both rings empty; the pool's bytes and heads stay.
    void DropAll();

    nox::MemoryPool mPool;
    std::vector<RewindSnapshot> mSnapshots;
    u32 mOldest;
    u32 mCount;
    s32 mCurrent;
    u64 mBytesInUse;
    // Largest step recorded since the last Clear; kept free ahead of each new step.
    u32 mLargestStep;

    u32* mPositions;
    bool mPositionsReserved;
    u32 mPositionCapacity;
    u32 mPositionHead;
    u32 mPositionsInUse;

    // The step being recorded: free bytes ahead of it when it began, and its last ID.
    u32 mStepFreeBytes;
    u32 mStepLastID;
    bool mShortenedReported;
    bool mPositionsFullReported;
};
