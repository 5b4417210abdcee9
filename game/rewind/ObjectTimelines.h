// The private timelines of the objects that live behind global time, and the alternate
// pool that holds their records.
//
// The pool is carved into slots as states arrive: a state takes a slot its own timeline
// freed, else one left by a timeline that went away, else fresh space; when the pool has
// no fresh space left, the oldest states of that same timeline give up their slots. A
// state is therefore never written over another live state, and trimmed states give
// their space back. A state saved again under the same local frame is rewritten in place
// when its record has the old length, else it moves to another slot.
//
// Records are written whole into one slot (never across the pool's end), so a reader sets
// the pool's read head to an entry's position and reads on.
//
// Timelines are kept by object ID and visited in ascending ID order. Everything runs
// inside the gameplay state's step.
#pragma once

#include "core/MemoryPool.h"
#include "core/ObjectAllocator.h"
#include "game/rewind/ObjectFrameData.h"

#include "platform/Types.h"

#include <cstddef>
#include <map>
#include <vector>

namespace nox
{
class GameObject;
} // namespace nox

class TimeRewindComponent;

class ObjectTimelines
{
public:
    static constexpr u32 kEntriesPerPage = 10800;
    static constexpr u32 kTimelinesPerPage = 512;

    // An alternate pool of `poolBytes` (at least 16).
    explicit ObjectTimelines(s32 poolBytes);
    ~ObjectTimelines();

    ObjectTimelines(const ObjectTimelines&) = delete;
    ObjectTimelines& operator=(const ObjectTimelines&) = delete;

    // Stores the object's present state in its timeline (made when it has none) under
    // `localFrame`, saved at `frameIndex`. False when no slot can be had even after the
    // timeline gave up all its older states (logged once): nothing is stored.
    bool Save(nox::GameObject& object, TimeRewindComponent& time, s32 localFrame, s32 frameIndex);

    // The object's timeline, or null.
    ObjectFrameData* Find(u32 objectID) const;
    // ObjectFrameData::TrimBefore or TrimFrom on every timeline; emptied ones go away.
    void TrimBefore(s32 frame);
    void TrimFrom(s32 frame);
    // Every timeline goes away and the pool starts afresh.
    void Clear();

    std::size_t Count() const { return mTimelines.size(); }
    // Bytes of the pool ever carved into slots (the pool's high-water mark).
    u64 BytesCarved() const { return static_cast<u64>(mFresh - mPool.mBegin); }
    nox::MemoryPool& Pool() { return mPool; }
    const std::map<u32, ObjectFrameData*>& Timelines() const { return mTimelines; }

private:
    ObjectFrameData* FindOrMake(u32 objectID);
    void Destroy(std::map<u32, ObjectFrameData*>::iterator timeline);
    TimelineSlot TakeSlot(ObjectFrameData& timeline, u32 bytes);
    template <class Trim> void TrimAll(Trim trim);

    nox::MemoryPool mPool;
    // Where a state is written first, to learn its length before it takes a slot.
    nox::MemoryPool mStaging;
    nox::ObjectAllocator mTimelineAllocator;
    nox::ObjectAllocator mEntryAllocator;
    std::map<u32, ObjectFrameData*> mTimelines;
    // Slots of timelines that went away.
    std::vector<TimelineSlot> mLooseSlots;
    // Start of the space no slot has taken yet.
    u8* mFresh;
    bool mFullReported;
};
