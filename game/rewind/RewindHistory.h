// The global rewind history: one snapshot per recorded step, oldest first, and the steps'
// records packed in a byte ring.
//
// The records of a step are written into a frame (RewindFrame.h), and the ring keeps the
// step as its difference from the step before (RewindPacking.h): an object whose record
// did not change costs nothing, one that moved costs the bytes that changed. Every
// `keyInterval`-th step also keeps its records whole, so that any step is reached from a
// whole one, the newest step (whose frame the recorder keeps) or the frame last loaded
// by applying at most keyInterval - 1 differences; since a difference works both ways,
// the oldest steps are reached backwards from the key after them and dropping old steps
// never cuts a chain. Records come back byte for byte as they were written.
//
// Storage, all allocated once by the constructor and never grown:
// - the main pool, a nox::MemoryPool ring holding the steps back to back: each step is
//   its record count (i32), its differences and, for a key step, its whole records;
// - the snapshot ring, a flat array of at most `maxSnapshots` snapshots;
// - frames for the step being recorded, the newest step, and playback, and a small pool
//   that holds the single records handed out by FindRecord. Frames and pools are reserved
//   address space: untouched pages cost no memory.
//
// The ring never wraps onto a retained step: a step is packed first, then exactly as
// many of the oldest snapshots are dropped as its bytes need (logged once per history).
// The ring always turns at its end, so every byte of the pool serves the history.
//
// Snapshots of consecutive recordings have consecutive frame indexes (the rewind only cuts
// the newest end), so a frame is found by its distance from the oldest.
//
// One thread: the gameplay state's step drives it through the TimeRewindManager.
#pragma once

#include "core/MemoryPool.h"
#include "game/rewind/RewindFrame.h"

#include "platform/Types.h"

#include <array>
#include <vector>

struct RewindSnapshot
{
    // Frame index when recorded.
    s32 mFrameIndex;
    // Level clock when recorded, in seconds.
    float mGameClock;
    // Main-pool offset of the step's record count.
    u32 mDataOffset;
    // Bytes the step takes in the main pool (record count and sections).
    u32 mByteCount;
    u32 mRecordCount;
    // The differences from the step before (against no records at all when the history
    // was empty), then the whole records of a key step (none: 0 bytes).
    u32 mDifferenceBytes;
    u32 mDifferenceEntries;
    u32 mWholeBytes;
    // Unique among the steps of the run, growing along the history.
    u32 mSequence;
    bool mFromEmpty;
    // The differences keep every record's object and length.
    bool mSameShape;
};

class RewindHistory
{
public:
    static constexpr u32 kDefaultKeyInterval = 16;

    // A main pool of `poolBytes` (at least 16), room for `maxSnapshots` snapshots (at
    // least 1), a key step every `keyInterval` steps (at least 1).
    RewindHistory(s32 poolBytes, u32 maxSnapshots, u32 keyInterval = kDefaultKeyInterval);
    ~RewindHistory();

    RewindHistory(const RewindHistory&) = delete;
    RewindHistory& operator=(const RewindHistory&) = delete;

    // Recording, in this order: BeginStep, then for every object in ascending ID
    // BeginRecord and the object's record written to the pool it returns at its write
    // head, then EndStep.

    // Starts the step; room is made in the snapshot ring by dropping the oldest.
    void BeginStep(s32 frameIndex, float gameClock);
    // The record of object `objectID` is written next, into the returned pool. Null for
    // an ID not above the step's last one (assertion): the record must not be written.
    nox::MemoryPool* BeginRecord(u32 objectID)
    {
        if (mStepRecords > 0 && objectID <= mStepLastID)
            return RefuseRecord(objectID);
        mStepLastID = objectID;
        ++mStepRecords;
        mBuild->BeginRecord(objectID);
        return &mBuild->Pool();
    }
    // Packs the step, drops the oldest snapshots its bytes need and appends the snapshot,
    // which becomes the current one. A step that cannot be kept (larger than the pool or
    // its frame) empties the history (logged).
    void EndStep();

    // Drops the oldest snapshot (nothing when empty).
    void DropOldest();
    // Drops the snapshot `index` (0 oldest) and every newer one; the pool's write head goes
    // back to where that snapshot began, so the next step is recorded there and differs
    // from the snapshot before it. There is no current snapshot afterwards.
    void DropFrom(u32 index);
    // Drops every snapshot; the pool's heads and start mark go back to the beginning and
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
    // A key step keeps its records whole (the first step of an empty history counts).
    bool IsKey(const RewindSnapshot& snapshot) const { return snapshot.mFromEmpty || snapshot.mWholeBytes > 0; }

    // The current snapshot's index, or -1 for none (the end of the list).
    s32 CurrentIndex() const { return mCurrent; }
    const RewindSnapshot* Current() const { return mCurrent < 0 ? nullptr : &At(static_cast<u32>(mCurrent)); }
    // -1 for none; otherwise below Count().
    void SetCurrent(s32 index);

    // The records of snapshot `index` (below Count()), in ascending object ID; valid until
    // the next call of Frame, a recording or a drop. Null (assertion) when the packed
    // history does not read back, which never happens short of a fault.
    RewindFrame* Frame(u32 index);
    // Where the object's record in the snapshot starts, in RecordPool(), or null when the
    // snapshot has none; `bytes` (when given) receives its length. The position stays
    // readable until the next recording or drop, and a later call for the same snapshot and
    // object returns the same position while the pool for single records has room.
    u8* FindRecord(const RewindSnapshot& snapshot, u32 objectID, u32* bytes = nullptr) const;
    nox::MemoryPool& RecordPool() const { return mRecordView; }
    // Differences the last Frame or FindRecord applied to reach its step.
    u32 LastChain() const { return mLastChain; }

    // The main-pool position of the step's record count.
    u8* StepStart(const RewindSnapshot& snapshot) const { return mPool.mBegin + snapshot.mDataOffset; }
    nox::MemoryPool& Pool() { return mPool; }
    // Bytes of the main pool that retained steps take.
    u64 BytesInUse() const { return mBytesInUse; }
    u32 SnapshotCapacity() const { return static_cast<u32>(mSnapshots.size()); }
    u32 KeyInterval() const { return mKeyInterval; }

private:
    struct CachedRecord
    {
        u32 mSequence;
        u32 mID;
        u32 mOffset;
        u32 mBytes;
        bool mValid;
        bool mPresent;
    };
    static constexpr u32 kCachedRecords = 256;

    u32 Slot(u32 index) const
    {
        const u32 slot = mOldest + index;
        return slot >= mSnapshots.size() ? slot - static_cast<u32>(mSnapshots.size()) : slot;
    }
    u64 FreeBytes() const { return static_cast<u64>(mPool.mCapacity) - mBytesInUse; }
    nox::MemoryPool* RefuseRecord(u32 objectID);
    void ReportShortened();
    // The retained snapshot of that sequence number, or -1.
    s32 IndexOf(u32 sequence) const;
    // The step's sections as one run of bytes (copied out when they cross the pool's end).
    const u8* Sections(const RewindSnapshot& snapshot) const;
    // The nearest index from which `index` is reached: a key step, the newest, or the
    // frame last loaded (-1 for none of them).
    enum class Start
    {
        kKey,
        kNewest,
        kLoaded
    };
    u32 NearestStart(u32 index, Start& start) const;
    // Unpacks key step `index` into the loaded frame.
    bool LoadKey(u32 index);
    bool StepFrame(u32 from, u32 to);
    bool FindInKey(u32 index, u32 objectID, std::vector<u8>& record, u32& bytes) const;
    bool StepRecord(u32 from, u32 to, u32 objectID, std::vector<u8>& record, u32& bytes) const;
    u8* KeepRecord(u32 sequence, u32 objectID, const u8* record, u32 bytes, u32* length) const;
    // The history is emptied: snapshots, frames and cached records.
    void DropAll();
    void Fail(const char* what) const;

    nox::MemoryPool mPool;
    std::vector<RewindSnapshot> mSnapshots;
    u32 mOldest;
    u32 mCount;
    s32 mCurrent;
    u64 mBytesInUse;
    u32 mKeyInterval;
    u32 mNextSequence;
    // Steps recorded since the last key step (the key step itself counts 0).
    u32 mSinceKey;

    // The step being recorded and the newest step; they swap at every recording.
    RewindFrame mFrames[2];
    RewindFrame* mBuild;
    RewindFrame* mNewest;
    u32 mStepLastID;
    u32 mStepRecords;
    // Where a step is packed before it goes into the ring.
    nox::MemoryPool mPacked;
    std::vector<u32> mBlocks;

    // Playback: the frame last loaded, of the step of sequence mLoadedSequence, and the
    // frame a difference that moves records is applied into.
    RewindFrame mLoadFrames[2];
    RewindFrame* mLoaded;
    RewindFrame* mLoadSpare;
    bool mLoadedValid;
    u32 mLoadedSequence;

    // Single records handed out by FindRecord, and which record each cache slot holds.
    mutable nox::MemoryPool mRecordView;
    mutable std::array<CachedRecord, kCachedRecords> mCache;
    mutable std::vector<u8> mRecord;
    // A step's sections copied out of the ring when they cross its end.
    mutable std::vector<u8> mUnwrapped;
    mutable u32 mLastChain;

    bool mShortenedReported;
    mutable bool mFailureReported;
};
