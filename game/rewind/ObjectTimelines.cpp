/*
 * A save writes the object's state to a staging pool to measure it, copies it into a slot of the
 * main pool and files an entry under the local frame. Slots circulate: a destroyed timeline hands
 * its slots to mLooseSlots, where TakeSlot looks before it carves fresh space at mFresh. Timelines
 * live in memory from a page allocator, so Destroy runs the destructor by hand and then gives the
 * memory back. A trim or a failed save that leaves a timeline empty ends in Destroy too.
 */
#include "game/rewind/ObjectTimelines.h"

#include "core/Assert.h"
#include "core/Logger.h"
#include "game/rewind/RewindRecords.h"
#include "objects/GameObject.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace
{
constexpr s32 kSmallestPoolBytes = 16;
} // namespace

ObjectTimelines::ObjectTimelines(s32 poolBytes)
    : mPool(std::max(poolBytes, kSmallestPoolBytes)), mStaging(std::max(poolBytes, kSmallestPoolBytes)),
      mTimelineAllocator(sizeof(ObjectFrameData), kTimelinesPerPage),
      mEntryAllocator(sizeof(ObjectFrameEntry), kEntriesPerPage), mFresh(mPool.mBegin), mFullReported(false)
{
}

ObjectTimelines::~ObjectTimelines()
{
    while (!mTimelines.empty())
        Destroy(mTimelines.begin());
}

ObjectFrameData* ObjectTimelines::Find(u32 objectID) const
{
    auto found = mTimelines.find(objectID);
    return found == mTimelines.end() ? nullptr : found->second;
}

ObjectFrameData* ObjectTimelines::FindOrMake(u32 objectID)
{
    // operator[] adds a null pointer for a new ID, and the reference lets the new timeline be
    // stored without a second lookup.
    ObjectFrameData*& timeline = mTimelines[objectID];
    if (!timeline)
        timeline = new (mTimelineAllocator.Allocate()) ObjectFrameData(mEntryAllocator);
    return timeline;
}

// The slots are copied out before the destructor runs, since the order list goes with the
// timeline. The iterator is invalid once this returns.
void ObjectTimelines::Destroy(std::map<u32, ObjectFrameData*>::iterator timeline)
{
    ObjectFrameData* data = timeline->second;
    // Its live records' slots and its free slots stay usable by the other timelines.
    for (const auto& item : data->mOrder)
    {
        TimelineSlot slot;
        slot.mPosition = item.second->mPosition;
        // The whole slot goes back, not just the record's length: a 40-byte record that was given
        // a 64-byte slot returns 64 bytes.
        slot.mBytes = item.second->mSlotBytes;
        mLooseSlots.push_back(slot);
    }
    mLooseSlots.insert(mLooseSlots.end(), data->mFreeSlots.begin(), data->mFreeSlots.end());
    data->~ObjectFrameData();
    mTimelineAllocator.Free(data);
    mTimelines.erase(timeline);
}

TimelineSlot ObjectTimelines::TakeSlot(ObjectFrameData& timeline, u32 bytes)
{
    TimelineSlot slot = timeline.TakeFreeSlot(bytes);
    if (slot.mPosition)
        return slot;

    // First fit, without splitting: a request for 60 bytes may take a 100-byte slot, which keeps
    // its 100 bytes for later records.
    auto loose = std::find_if(mLooseSlots.begin(), mLooseSlots.end(),
                              [bytes](const TimelineSlot& candidate) { return candidate.mBytes >= bytes; });
    if (loose != mLooseSlots.end())
    {
        // The last slot fills the gap, so removal moves one element and the list keeps no order.
        slot = *loose;
        *loose = mLooseSlots.back();
        mLooseSlots.pop_back();
        return slot;
    }

    if (static_cast<u64>(mPool.mEnd - mFresh) >= bytes)
    {
        slot.mPosition = mFresh;
        slot.mBytes = bytes;
        mFresh += bytes;
        // The pool's write head marks how far it has been carved.
        mPool.mWritePos = mFresh == mPool.mEnd ? mPool.mBegin : mFresh;
        return slot;
    }

    // No space left anywhere: this timeline's oldest states make room, never another's.
    while (timeline.DropOldest())
    {
        slot = timeline.TakeFreeSlot(bytes);
        if (slot.mPosition)
            return slot;
    }
    return TimelineSlot();
}

bool ObjectTimelines::Save(nox::GameObject& object, TimeRewindComponent& time, s32 localFrame, s32 frameIndex)
{
    const u32 id = object.GetID();
    // Staging starts at its beginning for each save, so the head's distance from there is the
    // record's length.
    mStaging.mWritePos = mStaging.mBegin;
    WriteTimelineRecord(mStaging, object, time);
    const u32 bytes = static_cast<u32>(mStaging.mWritePos - mStaging.mBegin);

    ObjectFrameData* timeline = FindOrMake(id);
    if (ObjectFrameEntry* entry = timeline->Find(localFrame))
    {
        if (entry->mRecordBytes == bytes)
        {
            // Same length: the old record is exactly covered, and the entry keeps its
            // place in the order list.
            std::memcpy(entry->mPosition, mStaging.mBegin, bytes);
            entry->mSavedAt = frameIndex;
            return true;
        }
        timeline->Remove(localFrame);
    }

    const TimelineSlot slot = TakeSlot(*timeline, bytes);
    if (!slot.mPosition)
    {
        if (!mFullReported)
        {
            mFullReported = true;
            NOX_LOG(1) << "ObjectTimelines::Save | The alternate pool has no room for a state of object " << id
                       << " (" << bytes << " bytes); it is not kept" << std::endl;
        }
        // TakeSlot may have dropped the last states, or the timeline was made just now. After
        // Destroy the local pointer dangles and must not be used.
        if (timeline->Empty())
            Destroy(mTimelines.find(id));
        return false;
    }
    std::memcpy(slot.mPosition, mStaging.mBegin, bytes);
    auto* entry = static_cast<ObjectFrameEntry*>(mEntryAllocator.Allocate());
    entry->mPosition = slot.mPosition;
    entry->mSavedAt = frameIndex;
    entry->mRecordBytes = bytes;
    entry->mSlotBytes = slot.mBytes;
    timeline->Add(localFrame, entry);
    return true;
}

template <class Trim> void ObjectTimelines::TrimAll(Trim trim)
{
    for (auto it = mTimelines.begin(); it != mTimelines.end();)
    {
        trim(*it->second);
        // Taken first, because Destroy erases the current element and so invalidates its iterator.
        auto next = std::next(it);
        if (it->second->Empty())
            Destroy(it);
        it = next;
    }
}

void ObjectTimelines::TrimBefore(s32 frame)
{
    TrimAll([frame](ObjectFrameData& timeline) { timeline.TrimBefore(frame); });
}

void ObjectTimelines::TrimFrom(s32 frame)
{
    TrimAll([frame](ObjectFrameData& timeline) { timeline.TrimFrom(frame); });
}

void ObjectTimelines::Clear()
{
    while (!mTimelines.empty())
        Destroy(mTimelines.begin());
    // Destroy has just filled this list. Slots left in it would overlap the space that mFresh is
    // about to hand out again.
    mLooseSlots.clear();
    mFresh = mPool.mBegin;
    mPool.Reset();
    mFullReported = false;
}
