// One step of the rewind history unpacked: every recorded object's record, byte for byte
// as the object wrote it, back to back in ascending object ID in one linear pool, with
// where each begins. The recorder has the objects write a step's records straight into a
// frame (GameObject::SaveState into its pool); playback has them read their records back
// from one (GameObject::LoadState from its pool).
//
// Beside the frame are the section writers and readers of the packed history
// (RewindPacking.h): the differences that turn one frame into another, in either
// direction, and a frame written whole.
//
// The pool is reserved address space used from its beginning, never round its end; it
// keeps rewindpack::kSlack bytes free after its records for the word-wise packing.
#pragma once

#include "core/MemoryPool.h"

#include "platform/Types.h"

#include <vector>

struct FrameRecord
{
    u32 mID;
    // Offset of the record's first byte in the frame's pool.
    u32 mOffset;
    u32 mBytes;
};

class RewindFrame
{
public:
    // Room for `capacity` bytes of records.
    explicit RewindFrame(s32 capacity);

    RewindFrame(const RewindFrame&) = delete;
    RewindFrame& operator=(const RewindFrame&) = delete;

    // No records; the pool's heads at its beginning.
    void Clear()
    {
        mRecords.clear();
        mPool.mWritePos = mPool.mBegin;
        mPool.mReadPos = mPool.mBegin;
        mOverflowed = false;
    }
    bool Empty() const { return mRecords.empty(); }
    // Bytes the records take.
    u32 Bytes() const { return static_cast<u32>(mPool.mWritePos - mPool.mBegin); }
    const std::vector<FrameRecord>& Records() const { return mRecords; }
    const u8* Data(const FrameRecord& record) const { return mPool.mBegin + record.mOffset; }
    u8* Data(const FrameRecord& record) { return mPool.mBegin + record.mOffset; }
    // The object's record, or null.
    const FrameRecord* Find(u32 id) const;
    // Becomes a copy of `other`.
    void CopyFrom(const RewindFrame& other);
    nox::MemoryPool& Pool() { return mPool; }

    // Recording: each record is written at the pool's write head after BeginRecord names
    // its object (in ascending ID); CloseRecords ends the last one. False when a record
    // ran past the frame's room: the frame is then unusable until cleared.
    void BeginRecord(u32 id)
    {
        CloseRecord();
        mRecords.push_back(FrameRecord{id, Bytes(), 0});
    }
    bool CloseRecords()
    {
        CloseRecord();
        return !mOverflowed;
    }

    // Unpacking: Reserve gives room for `bytes` at the end of the records (null when the
    // frame has none left), Commit keeps the first `bytes` of it as the object's record.
    u8* Reserve(u32 bytes);
    void Commit(u32 id, u32 bytes)
    {
        mRecords.push_back(FrameRecord{id, Bytes(), bytes});
        mPool.mWritePos += bytes;
    }
    // Appends records [first, last) of `from` as they are.
    bool CopyRecords(const RewindFrame& from, std::size_t first, std::size_t last);

private:
    void CloseRecord();

    std::vector<FrameRecord> mRecords;
    nox::MemoryPool mPool;
    // The last byte a record may end at (the pool's end less the packing's slack).
    u8* mLimit;
    bool mOverflowed;
};

// What a section holds.
struct SectionInfo
{
    u32 mBytes;
    u32 mEntries;
    // Every entry keeps its record's length and object: the section can be applied in
    // place.
    bool mSameShape;
};

// Writes the differences that turn `older` into `newer` at `out`, within `room` bytes.
// False when they do not fit. `blocks` is scratch space for the block table.
bool WriteDifferences(const RewindFrame& older, const RewindFrame& newer, u8* out, u32 room, SectionInfo& info,
                      std::vector<u32>& blocks);
// Writes every record of `frame` whole at `out`, within `room` bytes. False when they do
// not fit.
bool WriteWholeSection(const RewindFrame& frame, u8* out, u32 room, SectionInfo& info, std::vector<u32>& blocks);

// Applies a difference section: forward turns the older frame into the newer, backward the
// newer into the older. False when the section does not match the frame (it then holds
// something unusable).
bool ApplyInPlace(const u8* section, const SectionInfo& info, RewindFrame& frame);
bool ApplyDifferences(const u8* section, const SectionInfo& info, bool forward, const RewindFrame& from,
                      RewindFrame& to);
// Reads a section of whole records into `to` (cleared first).
bool ReadWholeSection(const u8* section, const SectionInfo& info, RewindFrame& to);
