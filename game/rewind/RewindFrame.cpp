/*
 * The code turns pairs of frames into packed sections and applies such sections to frames. The
 * writers walk records in ascending ID, store each ID as a gap from the entry before, and close
 * the section with a table of block starts. The appliers add the gaps up again and report a
 * mismatch as soon as an ID, a length or the end of the entries disagrees with the frame.
 * FindEntry uses the table to reach one object's entry without reading the whole section. A
 * frame's own methods keep its records contiguous and sorted, which the merges, searches and block
 * copies here depend on.
 */
#include "game/rewind/RewindFrame.h"

#include "game/rewind/RewindFetch.h"
#include "game/rewind/RewindPacking.h"
#include "game/rewind/RewindPackingWide.h"

#include <algorithm>

#include <cstring>

using rewindpack::EntryHeader;

namespace
{
constexpr s32 kSmallestFrameBytes = 256;
// The walks over a step's records are bound by the records' arrival: each fetches the
// first two lines of the record kRecordsAhead records on (most records are shorter).
constexpr std::size_t kRecordsAhead = 16;

// A row is the block's first ID, then the offset of its first entry. The bytes are copied with
// memcpy because the table follows entries of varying length and may start at an unaligned
// address. FindEntry reads the same layout.
void PutRow(u8* at, u32 id, u32 offset)
{
    std::memcpy(at, &id, 4);
    std::memcpy(at + 4, &offset, 4);
}

// Appends the block table (`blocks` holds ID and offset pairs) after `bytes` bytes of
// entries. False when it does not fit.
bool CloseSection(u8* out, u32 room, u32 bytes, const std::vector<u32>& blocks, SectionInfo& info)
{
    // The list holds two values a row, so six values make three rows.
    const u32 tableBytes = static_cast<u32>(blocks.size() / 2) * rewindpack::kBlockRowBytes;
    if (bytes + tableBytes + rewindpack::kSlack > room)
        return false;
    for (std::size_t row = 0; row < blocks.size() / 2; ++row)
        PutRow(out + bytes + row * rewindpack::kBlockRowBytes, blocks[2 * row], blocks[2 * row + 1]);
    info.mBytes = bytes + tableBytes;
    return true;
}

// The table's size is not stored but worked out from the entry count, rounded up to whole blocks:
// kBlockEntries entries need one row, one entry more needs two, and no entries need none. Writers
// and readers must agree on this rule.
u32 EntriesBytes(const SectionInfo& info)
{
    const u32 blocks = (info.mEntries + rewindpack::kBlockEntries - 1) / rewindpack::kBlockEntries;
    return info.mBytes - blocks * rewindpack::kBlockRowBytes;
}

// The walks that apply a difference section read its entries in order: each entry's header,
// the ID of its object, and its body next at mIn, which the walk moves past the body.
struct DifferenceEntries
{
    DifferenceEntries(const u8* section, const SectionInfo& info)
        : mIn(section), mEnd(section + EntriesBytes(info)), mID(0)
    {
    }
    // Leaves mIn at the start of the body. The caller has to move it past the body before the next
    // call, or the next header is read from the wrong place.
    void Next(EntryHeader& header)
    {
        mIn = rewindpack::ReadDifferenceHeader(mIn, header);
        mID += header.mIDGap;
    }
    // The bodies read ran past the entries.
    bool Overran() const { return mIn > mEnd; }
    // The bodies read end exactly where the entries do.
    bool Ended() const { return mIn == mEnd; }

    const u8* mIn;
    const u8* const mEnd;
    // Running sum of the gaps: stored gaps of 5, 4 and 3 give the IDs 5, 9 and 12.
    u32 mID;
};

// The first of `records` (in ascending ID) from `k` on whose ID is not below `id`.
inline std::size_t FirstNotBelow(const std::vector<FrameRecord>& records, std::size_t k, u32 id)
{
    // Callers pass the last result back in as `k`, so a walk over a section passes over the
    // records once.
    while (k < records.size() && records[k].mID < id)
        ++k;
    return k;
}

// The ways the walks over a step's records make and apply entries: the processor's best
// way chosen per call, or (where the processor has them) the wide instructions inlined in
// the walk.
struct ChosenWays
{
    static u8* WriteDifference(u8* out, u32 idGap, const u8* prev, u32 prevBytes, const u8* cur, u32 curBytes)
    {
        return rewindpack::WriteDifference(out, idGap, prev, prevBytes, cur, curBytes);
    }
    static const u8* ApplyBody(const u8* in, u8* record, u32 bytes) { return rewindpack::ApplyBody(in, record, bytes); }
};

#if defined(__x86_64__)
// To be used only after rewindpack::HasWide() has said yes, as these functions are built for
// instructions the processor may lack.
struct WideWays
{
    NOX_REWIND_WIDE_TARGET static u8* WriteDifference(u8* out, u32 idGap, const u8* prev, u32 prevBytes, const u8* cur,
                                                      u32 curBytes)
    {
        return rewindpack::wide::WriteDifference(out, idGap, prev, prevBytes, cur, curBytes);
    }
    NOX_REWIND_WIDE_TARGET static const u8* ApplyBody(const u8* in, u8* record, u32 bytes)
    {
        return rewindpack::wide::ApplyBody(in, record, bytes);
    }
};
#endif

// The walk of WriteDifferences with the entry writer of Ways.
template <class Ways>
__attribute__((always_inline)) inline bool DifferencesWith(const RewindFrame& older, const RewindFrame& newer, u8* out,
                                                           u32 room, SectionInfo& info, std::vector<u32>& blocks)
{
    blocks.clear();
    // The shape counts as the same until an entry disproves it, so a section without entries can
    // be applied in place.
    info = SectionInfo{0, 0, true};
    const std::vector<FrameRecord>& before = older.Records();
    const std::vector<FrameRecord>& after = newer.Records();
    u8* at = out;
    u8* const limit = out + room;
    u32 lastID = 0;
    std::size_t i = 0;
    std::size_t j = 0;
    // A merge of two sorted lists. With IDs 3 and 7 before and 3 and 9 after, it compares the two
    // records of 3, then finds 7 gone, then 9 new.
    while (i < before.size() || j < after.size())
    {
        if (i + kRecordsAhead < before.size())
            rewindfetch::Lines(older.Data(before[i + kRecordsAhead]), 2, false);
        if (j + kRecordsAhead < after.size())
            rewindfetch::Lines(newer.Data(after[j + kRecordsAhead]), 2, false);
        // An absent side stays null with no bytes, which is how an entry tells an object that came
        // or went. Real records have at least one byte, as CloseRecord discards empty ones.
        const u8* prev = nullptr;
        u32 prevBytes = 0;
        const u8* cur = nullptr;
        u32 curBytes = 0;
        u32 id = 0;
        if (j == after.size() || (i < before.size() && before[i].mID < after[j].mID))
        {
            id = before[i].mID;
            prev = older.Data(before[i]);
            prevBytes = before[i++].mBytes;
        }
        else if (i == before.size() || after[j].mID < before[i].mID)
        {
            id = after[j].mID;
            cur = newer.Data(after[j]);
            curBytes = after[j++].mBytes;
        }
        else
        {
            id = after[j].mID;
            prev = older.Data(before[i]);
            prevBytes = before[i++].mBytes;
            cur = newer.Data(after[j]);
            curBytes = after[j++].mBytes;
        }
        // The test uses the worst case for the entry, before anything is written. A section may
        // therefore be refused although its final size would have fitted.
        if (static_cast<std::size_t>(limit - at) <
            rewindpack::DifferenceBound(prevBytes, curBytes) + rewindpack::kSlack)
            return false;
        u8* const end = Ways::WriteDifference(at, id - lastID, prev, prevBytes, cur, curBytes);
        // Nothing was written, so the record is unchanged and gets no entry. lastID stays as it
        // is, and the next gap spans the skipped object: with IDs 4, 6 and 9 and 6 unchanged, the
        // gaps are 4 and 5.
        if (end == at)
            continue;
        // The first entry of a block is noted with its full ID and its offset, so that a search
        // can start there without the gaps before it.
        if (info.mEntries % rewindpack::kBlockEntries == 0)
        {
            blocks.push_back(id);
            blocks.push_back(static_cast<u32>(at - out));
        }
        ++info.mEntries;
        // An object that appeared or vanished has zero bytes on one side, so it clears the flag as
        // a change of length does.
        info.mSameShape = info.mSameShape && prevBytes == curBytes;
        lastID = id;
        at = end;
    }
    return CloseSection(out, room, static_cast<u32>(at - out), blocks, info);
}

// The walk of ApplyInPlace with the body applier of Ways.
template <class Ways>
__attribute__((always_inline)) inline bool ApplyInPlaceWith(const u8* section, const SectionInfo& info,
                                                            RewindFrame& frame)
{
    const std::vector<FrameRecord>& records = frame.Records();
    DifferenceEntries entries(section, info);
    std::size_t k = 0;
    for (u32 e = 0; e < info.mEntries; ++e)
    {
        EntryHeader header;
        entries.Next(header);
        k = FirstNotBelow(records, k, entries.mID);
        // The entry must meet a record of the same object and length, since nothing can move or
        // grow in place. No direction is needed: applying the same body again takes the change
        // back.
        if (k == records.size() || records[k].mID != entries.mID || records[k].mBytes != header.mCurBytes ||
            header.mPrevBytes != header.mCurBytes)
            return false;
        if (k + kRecordsAhead < records.size())
            rewindfetch::Lines(frame.Data(records[k + kRecordsAhead]), 2, true);
        entries.mIn = Ways::ApplyBody(entries.mIn, frame.Data(records[k]), header.mCurBytes);
        if (entries.Overran())
            return false;
    }
    // Bytes left over mean that the section and its entry count do not belong together.
    return entries.Ended();
}

#if defined(__x86_64__)
NOX_REWIND_WIDE_TARGET __attribute__((flatten)) bool WriteDifferencesWide(const RewindFrame& older,
                                                                          const RewindFrame& newer, u8* out, u32 room,
                                                                          SectionInfo& info, std::vector<u32>& blocks)
{
    return DifferencesWith<WideWays>(older, newer, out, room, info, blocks);
}

NOX_REWIND_WIDE_TARGET bool ApplyInPlaceWide(const u8* section, const SectionInfo& info, RewindFrame& frame)
{
    return ApplyInPlaceWith<WideWays>(section, info, frame);
}
#endif
} // namespace

// The pool is made larger by the slack and mLimit is set that far before its end, so the records
// keep the full capacity asked for. mPool must be declared before mLimit, which is computed from
// it.
RewindFrame::RewindFrame(s32 capacity)
    : mPool(std::max(capacity, kSmallestFrameBytes) + static_cast<s32>(rewindpack::kSlack)),
      mLimit(mPool.mEnd - rewindpack::kSlack), mOverflowed(false)
{
}

void RewindFrame::CloseRecord()
{
    // A length of zero marks the record that is still being written. Records added by Commit or
    // CopyRecords already have their length and are left alone.
    if (mRecords.empty() || mRecords.back().mBytes != 0)
        return;
    FrameRecord& last = mRecords.back();
    u8* const start = mPool.mBegin + last.mOffset;
    // A record that reached past the room wrapped round the pool or ends in the slack.
    if (mPool.mWritePos < start || mPool.mWritePos > mLimit)
    {
        mOverflowed = true;
        // With the head back at the start, the length below comes to zero and the record is
        // removed. mOverflowed still remembers the loss until Clear.
        mPool.mWritePos = start;
    }
    // The objects do not report a length; it is read off the write head. A record that began at
    // offset 120 with the head now at 184 has 64 bytes.
    last.mBytes = static_cast<u32>(mPool.mWritePos - start);
    // A record of no bytes would read as an absent one.
    if (last.mBytes == 0)
        mRecords.pop_back();
}

// A binary search, which relies on records having been added in ascending ID.
const FrameRecord* RewindFrame::Find(u32 id) const
{
    auto found = std::lower_bound(mRecords.begin(), mRecords.end(), id,
                                  [](const FrameRecord& record, u32 key) { return record.mID < key; });
    return found != mRecords.end() && found->mID == id ? &*found : nullptr;
}

void RewindFrame::CopyFrom(const RewindFrame& other)
{
    Clear();
    CopyRecords(other, 0, other.mRecords.size());
}

// Does not move the write head: a second call before Commit gives the same address. This lets a
// caller unpack more bytes than it finally keeps.
u8* RewindFrame::Reserve(u32 bytes)
{
    if (static_cast<std::size_t>(mLimit - mPool.mWritePos) < bytes)
        return nullptr;
    return mPool.mWritePos;
}

// Neighbouring records lie back to back, so the range is copied as one block and the offsets are
// then moved by a common amount. When there is no room, the frame is left as it was.
bool RewindFrame::CopyRecords(const RewindFrame& from, std::size_t first, std::size_t last)
{
    if (first >= last)
        return true;
    const u32 begin = from.mRecords[first].mOffset;
    const u32 end = from.mRecords[last - 1].mOffset + from.mRecords[last - 1].mBytes;
    u8* const at = Reserve(end - begin);
    if (!at)
        return false;
    std::memcpy(at, from.mPool.mBegin + begin, end - begin);
    // Taken before the head moves, as it depends on the old end. It may wrap below zero, and the
    // unsigned sum still comes out right: with `begin` at 100 and 40 bytes here, offset 130
    // becomes 70.
    const u32 shift = Bytes() - begin;
    for (std::size_t k = first; k < last; ++k)
    {
        const FrameRecord& record = from.mRecords[k];
        mRecords.push_back(FrameRecord{record.mID, record.mOffset + shift, record.mBytes});
    }
    mPool.mWritePos += end - begin;
    return true;
}

bool WriteDifferences(const RewindFrame& older, const RewindFrame& newer, u8* out, u32 room, SectionInfo& info,
                      std::vector<u32>& blocks)
{
#if defined(__x86_64__)
    if (rewindpack::HasWide())
        return WriteDifferencesWide(older, newer, out, room, info, blocks);
#endif
    // Without the wide way WriteDifference takes the processor's best way for the body.
    return DifferencesWith<ChosenWays>(older, newer, out, room, info, blocks);
}

bool WriteWholeSection(const RewindFrame& frame, u8* out, u32 room, SectionInfo& info, std::vector<u32>& blocks)
{
    blocks.clear();
    // Whole records are not differences, so the section is not marked for applying in place.
    info = SectionInfo{0, 0, false};
    u8* at = out;
    u8* const limit = out + room;
    u32 lastID = 0;
    for (const FrameRecord& record : frame.Records())
    {
        if (static_cast<std::size_t>(limit - at) < rewindpack::WholeBound(record.mBytes) + rewindpack::kSlack)
            return false;
        if (info.mEntries % rewindpack::kBlockEntries == 0)
        {
            blocks.push_back(record.mID);
            blocks.push_back(static_cast<u32>(at - out));
        }
        at = rewindpack::WriteWhole(at, record.mID - lastID, frame.Data(record), record.mBytes);
        lastID = record.mID;
        // Unlike in a difference section, each record gets an entry, so the entry count equals the
        // frame's record count. RewindHistory relies on this when it reads the section back.
        ++info.mEntries;
    }
    return CloseSection(out, room, static_cast<u32>(at - out), blocks, info);
}

bool ApplyInPlace(const u8* section, const SectionInfo& info, RewindFrame& frame)
{
#if defined(__x86_64__)
    if (rewindpack::HasWide())
        return ApplyInPlaceWide(section, info, frame);
#endif
    return ApplyInPlaceWith<ChosenWays>(section, info, frame);
}

bool ApplyDifferences(const u8* section, const SectionInfo& info, bool forward, const RewindFrame& from,
                      RewindFrame& to)
{
    // `from` and `to` must be different frames, because the target is emptied before the source is
    // read.
    to.Clear();
    const std::vector<FrameRecord>& records = from.Records();
    DifferenceEntries entries(section, info);
    std::size_t k = 0;
    for (u32 e = 0; e < info.mEntries; ++e)
    {
        EntryHeader header;
        entries.Next(header);
        const u32 id = entries.mID;
        // The same entry serves both directions; only the roles of the two lengths change. From 40
        // to 56 bytes, forward starts with 40 and keeps 56, and backward starts with 56 and keeps
        // 40.
        const u32 baseBytes = forward ? header.mPrevBytes : header.mCurBytes;
        const u32 outBytes = forward ? header.mCurBytes : header.mPrevBytes;
        const u32 bodyBytes = rewindpack::BodyBytes(header);

        // The records before this one are the same in both frames.
        const std::size_t run = FirstNotBelow(records, k, id);
        if (!to.CopyRecords(from, k, run))
            return false;
        k = run;

        const bool inFrom = k < records.size() && records[k].mID == id;
        // A base length of zero says the object must be absent from `from`; otherwise it must be
        // there with exactly that length.
        if (inFrom != (baseBytes != 0) || (inFrom && records[k].mBytes != baseBytes))
            return false;
        // The object does not exist in the target frame. Its body is passed over, and its record
        // in `from`, skipped below, is not copied.
        if (outBytes == 0)
        {
            entries.mIn = rewindpack::SkipBody(entries.mIn, bodyBytes);
        }
        else
        {
            // The body may be longer than the record that is kept, so room is taken for the body
            // and the packing's slack. Commit then keeps the first outBytes.
            u8* const record = to.Reserve(bodyBytes + rewindpack::kSlack);
            if (!record)
                return false;
            if (inFrom)
                std::memcpy(record, from.Data(records[k]), baseBytes);
            // The body is applied on top of what is there, so bytes beyond the base must be zero
            // and not remains of an earlier frame.
            std::memset(record + baseBytes, 0, bodyBytes - baseBytes);
            entries.mIn = rewindpack::ApplyBody(entries.mIn, record, bodyBytes);
            to.Commit(id, outBytes);
        }
        if (inFrom)
            ++k;
        if (entries.Overran())
            return false;
    }
    // Records after the last entry are unchanged too. With no entries at all, this copies the
    // whole frame.
    return entries.Ended() && to.CopyRecords(from, k, records.size());
}

bool ReadWholeSection(const u8* section, const SectionInfo& info, RewindFrame& to)
{
    to.Clear();
    const u8* in = section;
    const u8* const end = section + EntriesBytes(info);
    u32 id = 0;
    for (u32 e = 0; e < info.mEntries; ++e)
    {
        EntryHeader header;
        in = rewindpack::ReadWholeHeader(in, header);
        id += header.mIDGap;
        // Checked before the copy, so a length that points past the entries ends the read here.
        if (in + header.mCurBytes > end)
            return false;
        u8* const record = to.Reserve(header.mCurBytes);
        if (!record)
            return false;
        std::memcpy(record, in, header.mCurBytes);
        to.Commit(id, header.mCurBytes);
        in += header.mCurBytes;
    }
    return in == end;
}

namespace rewindpack
{
// Returns the start of the entry's body and fills `header`, or returns null when the object has no
// entry. In a difference section null means that the object did not change.
const u8* FindEntry(const u8* section, u32 bytes, u32 entries, bool whole, u32 id, EntryHeader& header)
{
    const u32 blocks = (entries + kBlockEntries - 1) / kBlockEntries;
    if (blocks == 0 || blocks * kBlockRowBytes > bytes)
        return nullptr;
    const u8* const table = section + bytes - blocks * kBlockRowBytes;
    auto rowID = [table](u32 row)
    {
        u32 value;
        std::memcpy(&value, table + row * kBlockRowBytes, 4);
        return value;
    };
    // The last block whose first ID is not above `id`.
    u32 low = 0;
    // Finds the first row whose ID is above `id`; the block wanted is the one before. With first
    // IDs 10, 50 and 90 and `id` 60, `low` ends at 2, which gives block 1.
    u32 high = blocks;
    while (low < high)
    {
        const u32 middle = low + (high - low) / 2;
        if (rowID(middle) <= id)
            low = middle + 1;
        else
            high = middle;
    }
    // The ID lies below the first entry of the section.
    if (low == 0)
        return nullptr;
    const u32 block = low - 1;
    u32 offset;
    std::memcpy(&offset, table + block * kBlockRowBytes + 4, 4);
    const u8* in = section + offset;
    // The first entry's ID comes from the table, and its gap is ignored below because it counts
    // from the last entry of the block before.
    u32 current = rowID(block);
    // The last block may hold fewer entries than the others.
    const u32 count = std::min(kBlockEntries, entries - block * kBlockEntries);
    for (u32 e = 0; e < count; ++e)
    {
        in = whole ? ReadWholeHeader(in, header) : ReadDifferenceHeader(in, header);
        if (e > 0)
            current += header.mIDGap;
        if (current == id)
            return in;
        // IDs ascend, so once one is above `id` the object cannot follow.
        if (current > id || in >= table)
            return nullptr;
        in = whole ? in + header.mCurBytes : SkipBody(in, BodyBytes(header));
    }
    return nullptr;
}
} // namespace rewindpack
