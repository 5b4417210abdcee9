// One object's private timeline: the states saved for an object that lives behind global
// time (its time offset is not 0), by local frame.
//
// Each state is an ObjectFrameEntry pointing at its record in the alternate pool (owned
// by ObjectTimelines). A local frame occurs at most once. The order list keeps the same
// entries by the frame index at which they were saved, oldest first, so trimming works
// from either end. An entry's record sits in a slot of the pool; when an entry goes, its
// slot stays with this timeline for its next states (all states of one object are
// usually the same length).
//
// Entries come from, and go back to, the entry allocator given at construction.
#pragma once

#include "platform/Types.h"

#include <cstddef>
#include <deque>
#include <unordered_map>
#include <utility>
#include <vector>

namespace nox
{
class ObjectAllocator;
} // namespace nox

struct ObjectFrameEntry
{
    // Start of the record in the alternate pool; a record never straddles the pool's end.
    u8* mPosition;
    // Frame index (global) at which the state was saved.
    s32 mSavedAt;
    // Bytes of the record, and of the slot holding it (never fewer).
    u32 mRecordBytes;
    u32 mSlotBytes;
};

// A stretch of the alternate pool that holds no live record.
struct TimelineSlot
{
    u8* mPosition = nullptr;
    u32 mBytes = 0;
};

class ObjectFrameData
{
public:
    explicit ObjectFrameData(nox::ObjectAllocator& entries);
    // Gives every entry back to the allocator.
    ~ObjectFrameData();

    ObjectFrameData(const ObjectFrameData&) = delete;
    ObjectFrameData& operator=(const ObjectFrameData&) = delete;

    // Enters `entry` under local frame `frame`: at the back of the order list when the list
    // is empty or the entry was saved after the back one, else at the front (states saved
    // during playback carry older frame indexes). A frame already held fails the assertion
    // "mFrameData.find(frame) == mFrameData.end()" and the entry is not entered.
    void Add(s32 frame, ObjectFrameEntry* entry);
    // Removes the entries saved before frame index `frame`, oldest first.
    void TrimBefore(s32 frame);
    // Removes the entries saved at or after frame index `frame`, newest first.
    void TrimFrom(s32 frame);
    // Removes the entry saved first; false when there is none.
    bool DropOldest();
    // Removes the entry under local frame `frame`, if any.
    void Remove(s32 frame);

    // The entry under local frame `frame`, or null.
    ObjectFrameEntry* Find(s32 frame) const;
    // A freed slot of at least `bytes` (an exact fit when there is one), taken out of the
    // timeline's free slots; a slot without position when there is none.
    TimelineSlot TakeFreeSlot(u32 bytes);

    bool Empty() const { return mOrder.empty(); }
    std::size_t Size() const { return mOrder.size(); }

    std::unordered_map<s32, ObjectFrameEntry*> mFrameData;
    std::deque<std::pair<s32, ObjectFrameEntry*>> mOrder;
    std::vector<TimelineSlot> mFreeSlots;

private:
    // The entry's slot becomes free and the entry goes back to the allocator.
    void Release(ObjectFrameEntry* entry);

    nox::ObjectAllocator* mEntries;
};
