// The manager's recording of running time, its history trimming and its statistics.
#include "core/Assert.h"
#include "core/FrameRateController.h"
#include "core/Logger.h"
#include "core/System.h"
#include "game/rewind/RewindRecords.h"
#include "game/rewind/TimeRewindComponent.h"
#include "game/rewind/TimeRewindManager.h"
#include "nox/Config.h"
#include "objects/GameObject.h"
#include "objects/GameObjectCollection.h"
#include "objects/GameObjectManager.h"

#include <glm/vec3.hpp>

namespace
{
#if NOX_EDITOR
// The editor's log of the history's memory.
constexpr u64 kBytesPerMiB = 1024 * 1024;
constexpr u64 kBytesPerKiB = 1024;
#endif
// Objects whose positions a rewind event writes to the log.
constexpr int kLoggedPositions = 4;
} // namespace

void TimeRewindManager::RewindSaving()
{
    nox::ProfileScope timer("RewindSaving");
    if (!mRewindables)
        return;
    TrimHistory(kHistoryLimit);

    const nox::FrameRateController* timing = nox::System::Instance()->mFrameRateController;
    mHistory.BeginStep(mFrameIndex, timing ? timing->mLevelClock : 0.0f);
    ForgetMasters();
    mOffsetObjects.clear();
    bool purge = false;
    // One walk over the members in ascending ID records them; members that went are
    // purged after it.
    std::vector<RewindMembers::Member>& members = mMembers.Of(*mRewindables);
    for (std::size_t k = 0; k < members.size(); ++k)
    {
        RewindMembers::Prefetch(members, k, false);
        nox::GameObject* object = RewindMembers::ObjectOf(members[k]);
        if (!object)
        {
            purge = true;
            continue;
        }
        if (object->mFlags & GAME_GOF_DONT_REWIND)
            continue;
        const u32 types = object->mTypeMask;
        if (!(types & (GAME_GOT_CAN_MINIMAL_REWIND | GAME_GOT_CAN_REWIND)))
            continue;
        TimeRewindComponent* time = nullptr;
        if (types & GAME_GOT_CAN_MINIMAL_REWIND)
        {
            time = FindTimeRewindComponent(*object);
            if (!time)
            {
                // Reported once per object: the step would otherwise raise it 60 times a second.
                TimeRewindComponent* timeComp = time;
                if (mReportedObjects.insert(object->mID).second)
                    NOX_ASSERT(timeComp);
                continue;
            }
            nox::MemoryPool* pool = mHistory.BeginRecord(object->mID);
            if (!pool)
                continue;
            WriteMinimalRecord(*pool, *object, *time);
        }
        else
        {
            nox::MemoryPool* pool = mHistory.BeginRecord(object->mID);
            if (!pool)
                continue;
            const nox::GameObject* master = MasterOf(object->mArchetypeHash);
            // Written in place where the frame has room for any record of the object;
            // else, or for an object of a kind the walk does not write itself, by the
            // object through the ring. The walk meets the time component on its way.
            u8* const start = pool->mWritePos;
            u8* const end = static_cast<std::size_t>(pool->mEnd - start) > RecordRoom(*object)
                                ? WriteObjectRecordAt(start, *object, master, true, &time)
                                : nullptr;
            if (end)
            {
                pool->mWritePos = end;
            }
            else
            {
                object->SaveState(pool, true, master);
                time = FindTimeRewindComponent(*object);
            }
        }
        if (time && time->mTimeOffset != 0)
            mOffsetObjects.push_back(object);
        if (object->mNameHash != 0 && object->mMaster && object->mNameHash != object->mMaster->mNameHash)
            NoteName(*object);
    }
    mHistory.EndStep();
    if (purge)
        mRewindables->Purge();

    for (nox::GameObject* object : mOffsetObjects)
        SaveObjectFrame(object->mID, *object);
    ++mFrameIndex;
}

void TimeRewindManager::ForgetMasters()
{
    mMasters.fill(MasterSlot{0, nullptr, false});
}

const nox::GameObject* TimeRewindManager::MasterOf(u32 archetypeHash)
{
    MasterSlot& slot = mMasters[(archetypeHash * 0x9E3779B1u) >> (32 - kMasterSlotBits)];
    if (slot.mKnown && slot.mHash == archetypeHash)
        return slot.mMaster;
    nox::GameObjectManager* objects = nox::System::Instance()->mObjectManager;
    slot = MasterSlot{archetypeHash, objects ? objects->FindMaster(archetypeHash) : nullptr, true};
    return slot.mMaster;
}

void TimeRewindManager::NoteName(const nox::GameObject& object)
{
    if (object.mName.empty())
        return;
    std::string& name = mNames[object.mNameHash];
    if (name.empty())
        name = object.mName;
}

void TimeRewindManager::TrimHistory(u32 limit)
{
    if (mHistory.Count() < limit)
        return;
    mHistory.DropOldest();
    mTimelines.TrimBefore(mFrameIndex - static_cast<s32>(limit));
}

void TimeRewindManager::SaveObjectFrame(u32 objectID, nox::GameObject& object)
{
    NOX_ASSERT(objectID == object.GetID());
    TimeRewindComponent* timeComp = FindTimeRewindComponent(object);
    NOX_ASSERT(timeComp);
    if (!timeComp)
        return;
    mTimelines.Save(object, *timeComp, mFrameIndex + timeComp->mTimeOffset, mFrameIndex);
}

void TimeRewindManager::ClearHistory()
{
    mHistory.Clear();
    // Timelines point into the alternate pool, which starts afresh: they go with it.
    mTimelines.Clear();
    mScratchPool.Reset();
    mBackupID = 0;
    mNames.clear();
    mReportedObjects.clear();
}

void TimeRewindManager::LogStatistics(bool rewinding)
{
#if NOX_EDITOR
    NOX_LOG(3) << (rewinding ? "CurrentFrameIndex: " : "CurFrameIndex: ") << mFrameIndex << std::endl;
    NOX_LOG(3) << "SnapShots: " << mHistory.Count() << std::endl;
    NOX_LOG(3) << "OffsetObjectData: " << mTimelines.Count() << std::endl;
    NOX_LOG(3) << "Mem usage: " << mHistory.BytesInUse() / kBytesPerMiB << "MB" << std::endl;
    NOX_LOG(3) << "AltMem usage: " << mTimelines.BytesCarved() / kBytesPerKiB << "KB" << std::endl;
    if (!rewinding && mRewindables)
    {
        mRewindables->Purge();
        NOX_LOG(3) << "Num Rew. Objects: " << mRewindables->Size() << std::endl;
    }
#else
    (void)rewinding;
#endif
}

// Progress lines for the log file: the frame, the level clock and the history's extent,
// then where the first rewindable objects stand.
void TimeRewindManager::LogRewindEvent(const char* event) const
{
    const nox::FrameRateController* timing = nox::System::Instance()->mFrameRateController;
    NOX_LOG(0) << event << " at frame " << mFrameIndex << ", level clock " << (timing ? timing->mLevelClock : 0.0f)
               << "; " << mHistory.Count() << " snapshots from frame "
               << (mHistory.Empty() ? mFrameIndex : mHistory.Oldest().mFrameIndex) << std::endl;
    if (!mRewindables)
        return;
    auto& log = NOX_LOG(0) << "TimeRewindManager | Positions:";
    int logged = 0;
    for (const auto& entry : mRewindables->mHandles)
    {
        if (logged == kLoggedPositions)
            break;
        if (!entry.second.IsValid())
            continue;
        const glm::vec3 at = entry.second->mPosition;
        log << " " << entry.first << " (" << at.x << ", " << at.y << ", " << at.z << ")";
        ++logged;
    }
    log << std::endl;
}
