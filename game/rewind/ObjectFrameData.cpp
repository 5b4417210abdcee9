/*
 * Keeps one object's saved states findable by local frame and removable by age. mFrameData and
 * mOrder hold the same entries, so additions and removals must change both. Removed entries pass
 * through Release, which keeps their pool slot in mFreeSlots, where TakeFreeSlot finds room for
 * later states.
 */
#include "game/rewind/ObjectFrameData.h"

#include "core/Assert.h"
#include "core/ObjectAllocator.h"

#include <algorithm>

ObjectFrameData::ObjectFrameData(nox::ObjectAllocator& entries) : mEntries(&entries)
{
}

ObjectFrameData::~ObjectFrameData()
{
    for (const auto& item : mOrder)
        mEntries->Free(item.second);
}

void ObjectFrameData::Release(ObjectFrameEntry* entry)
{
    // Copied out before Free, after which the entry must not be read. The slot's size is kept, not
    // the record's, so unused room at its end is not lost.
    TimelineSlot slot;
    slot.mPosition = entry->mPosition;
    slot.mBytes = entry->mSlotBytes;
    mFreeSlots.push_back(slot);
    mEntries->Free(entry);
}

void ObjectFrameData::Add(s32 frame, ObjectFrameEntry* entry)
{
    NOX_ASSERT(mFrameData.find(frame) == mFrameData.end());
    // A null or duplicate entry is not taken over and stays with the caller.
    if (!entry || !mFrameData.emplace(frame, entry).second)
        return;
    // An equal mSavedAt also goes to the front. The trims stop at the first entry that fails their
    // test, so they rely on this order.
    if (mOrder.empty() || entry->mSavedAt > mOrder.back().second->mSavedAt)
        mOrder.emplace_back(frame, entry);
    else
        mOrder.emplace_front(frame, entry);
}

void ObjectFrameData::TrimBefore(s32 frame)
{
    while (!mOrder.empty() && mOrder.front().second->mSavedAt < frame)
        DropOldest();
}

void ObjectFrameData::TrimFrom(s32 frame)
{
    while (!mOrder.empty() && mOrder.back().second->mSavedAt >= frame)
    {
        mFrameData.erase(mOrder.back().first);
        Release(mOrder.back().second);
        mOrder.pop_back();
    }
}

bool ObjectFrameData::DropOldest()
{
    if (mOrder.empty())
        return false;
    mFrameData.erase(mOrder.front().first);
    Release(mOrder.front().second);
    mOrder.pop_front();
    return true;
}

void ObjectFrameData::Remove(s32 frame)
{
    auto found = mFrameData.find(frame);
    if (found == mFrameData.end())
        return;
    ObjectFrameEntry* entry = found->second;
    mFrameData.erase(found);
    // The order list is not indexed by local frame, hence the linear search by pointer.
    auto listed = std::find_if(mOrder.begin(), mOrder.end(),
                               [entry](const std::pair<s32, ObjectFrameEntry*>& item) { return item.second == entry; });
    if (listed != mOrder.end())
        mOrder.erase(listed);
    Release(entry);
}

ObjectFrameEntry* ObjectFrameData::Find(s32 frame) const
{
    auto found = mFrameData.find(frame);
    return found == mFrameData.end() ? nullptr : found->second;
}

TimelineSlot ObjectFrameData::TakeFreeSlot(u32 bytes)
{
    // The newest freed slot first: it is the usual exact fit.
    auto fit = mFreeSlots.end();
    for (auto it = mFreeSlots.rbegin(); it != mFreeSlots.rend(); ++it)
    {
        if (it->mBytes == bytes)
        {
            // A reverse iterator's base() points one element further on, so prev gives the slot
            // itself.
            fit = std::prev(it.base());
            break;
        }
        // Without an exact fit the newest larger slot wins, not the tightest: with 96 then 128
        // freed, a request for 80 gets 128.
        if (it->mBytes > bytes && fit == mFreeSlots.end())
            fit = std::prev(it.base());
    }
    if (fit == mFreeSlots.end())
        return TimelineSlot();
    // Copied first, because the last slot then overwrites this place to avoid shifting the rest.
    const TimelineSlot slot = *fit;
    *fit = mFreeSlots.back();
    mFreeSlots.pop_back();
    return slot;
}
