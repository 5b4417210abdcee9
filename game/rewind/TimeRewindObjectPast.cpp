// The manager's operations on one object's past: loading its state at a local frame from
// its private timeline or the global history, finding its record in a snapshot, and the
// backup that lets the history preview put the object back exactly as it was.
#include "core/Assert.h"
#include "core/Logger.h"
#include "core/MemoryPool.h"
#include "game/rewind/RewindRecords.h"
#include "game/rewind/TimeRewindComponent.h"
#include "game/rewind/TimeRewindManager.h"
#include "game/rewind/TimeUpdateMessage.h"
#include "objects/GameObject.h"
#include "objects/GameObjectHandle.h"

namespace
{
// The handle's object, or null after the handle's own assertion when it does not match it.
nox::GameObject* MatchingObject(const nox::GameObjectHandle& handle)
{
    if (handle.IsValid())
        return handle.mObject;
    (void)handle.operator->();
    return nullptr;
}

// The time component of the handle's object, or null after the handle's assertion or
// "timeComp".
TimeRewindComponent* TimeComponentOf(const nox::GameObjectHandle& handle)
{
    nox::GameObject* object = MatchingObject(handle);
    if (!object)
        return nullptr;
    TimeRewindComponent* timeComp = FindTimeRewindComponent(*object);
    NOX_ASSERT(timeComp);
    return timeComp;
}

// Loads the object's record starting at `at` (its ID and archetype hash first). A minimal
// record restores only the time component, so the object's other components are told to
// rebuild from it.
void LoadRecordAt(nox::MemoryPool& pool, u8* at, nox::GameObject& object)
{
    pool.mReadPos = at;
    u32 id = 0;
    u32 archetypeHash = 0;
    pool.Read(id, archetypeHash);
    if (ReadObjectRecord(pool, object) && IsMinimalRewind(object))
        SendTimeUpdateMessage(object);
}
} // namespace

bool TimeRewindManager::LoadObjectFrame(const nox::GameObjectHandle& handle, s32 localFrame, bool snapshotsForbidden)
{
    TimeRewindComponent* timeComp = TimeComponentOf(handle);
    if (!timeComp)
        return false;
    nox::GameObject* object = handle.mObject;

    if (timeComp->mTimeOffset != 0)
    {
        if (const ObjectFrameData* timeline = mTimelines.Find(object->mID))
        {
            if (const ObjectFrameEntry* entry = timeline->Find(localFrame))
            {
                LoadRecordAt(mTimelines.Pool(), entry->mPosition, *object);
                return true;
            }
        }
    }
    if (snapshotsForbidden)
        return false;
    u8* position = FindObjectInSnapshot(handle, localFrame);
    if (!position)
        return false;
    LoadRecordAt(mHistory.RecordPool(), position, *object);
    return true;
}

u8* TimeRewindManager::FindObjectInSnapshot(const nox::GameObjectHandle& handle, s32 frame) const
{
    if (!handle.IsValid() || mHistory.Empty())
        return nullptr;
    // The walk backwards from one before the current snapshot stops on the frame or on the
    // oldest. Frames of the retained snapshots are consecutive, so the snapshot of the
    // frame is found by its distance from the oldest; it counts only when the walk would
    // have passed it.
    const s32 current = mHistory.CurrentIndex() < 0 ? static_cast<s32>(mHistory.Count()) : mHistory.CurrentIndex();
    const s32 found = mHistory.FindFrame(frame);
    const s32 index = found >= 0 && found < current ? found : 0;
    return mHistory.FindRecord(mHistory.At(static_cast<u32>(index)), handle.mID);
}

bool TimeRewindManager::PeekObjectFrame(const nox::GameObjectHandle& handle, s32 localFrame, glm::vec3& position,
                                        s32& lastMoved)
{
    TimeRewindComponent* timeComp = TimeComponentOf(handle);
    if (!timeComp)
        return false;
    nox::GameObject* object = handle.mObject;
    const bool loaded = LoadObjectFrame(handle, localFrame, false);
    lastMoved = timeComp->mLastMoved;
    position = object->mPosition;
    return loaded;
}

void TimeRewindManager::BackupObject(const nox::GameObjectHandle& handle)
{
    nox::GameObject* object = MatchingObject(handle);
    mBackupID = 0;
    if (!object)
        return;
    mScratchPool.mWritePos = mScratchPool.mStartMark;
    object->SaveState(&mScratchPool, false);
    const std::ptrdiff_t written = mScratchPool.mWritePos - mScratchPool.mStartMark;
    if (written <= 0)
    {
        // The record ran past the end of the pool and over its own beginning.
        NOX_LOG(1) << "TimeRewindManager::BackupObject | The record of object " << object->mID
                   << " does not fit the scratch pool; it is not kept" << std::endl;
        return;
    }
    mBackupID = object->mID;
}

void TimeRewindManager::RestoreBackup(const nox::GameObjectHandle& handle)
{
    nox::GameObject* object = MatchingObject(handle);
    if (!object)
        return;
    if (mBackupID != object->mID)
    {
        NOX_LOG(1) << "TimeRewindManager::RestoreBackup | No backup of object " << object->mID
                   << " is kept; it stays as it is" << std::endl;
        return;
    }
    mScratchPool.mReadPos = mScratchPool.mStartMark;
    u32 id = 0;
    u32 archetypeHash = 0;
    mScratchPool.Read(id, archetypeHash);
    object->LoadState(&mScratchPool);
}
