#include "game/rewind/RewindRecords.h"

#include "core/Assert.h"
#include "core/MemoryPool.h"
#include "core/System.h"
#include "objects/GameObjectManager.h"

void WriteMinimalRecord(nox::MemoryPool& pool, nox::GameObject& object, TimeRewindComponent& time)
{
    pool.Write(object.mID, object.mArchetypeHash);
    // Without delta every field is written whatever the archetype holds.
    time.SaveState(&pool, nullptr, false);
}

void WriteTimelineRecord(nox::MemoryPool& pool, nox::GameObject& object, TimeRewindComponent& time)
{
    if (IsMinimalRewind(object))
        WriteMinimalRecord(pool, object, time);
    else
        object.SaveState(&pool, false);
}

bool ReadObjectRecord(nox::MemoryPool& pool, nox::GameObject& object)
{
    nox::GameObjectManager* objects = nox::System::Instance()->mObjectManager;
    return ReadObjectRecord(pool, object, objects ? objects->FindMaster(object.mArchetypeHash) : nullptr);
}

bool ReadObjectRecord(nox::MemoryPool& pool, nox::GameObject& object, const nox::GameObject* master)
{
    if (!IsMinimalRewind(object))
    {
        object.LoadState(&pool, master);
        return true;
    }
    TimeRewindComponent* timeComp = FindTimeRewindComponent(object);
    NOX_ASSERT(timeComp);
    if (!timeComp)
        return false;
    const nox::Component* archetypeTime = master ? master->FindComponentByType(GAME_CT_TIMEREWIND) : nullptr;
    timeComp->LoadState(&pool, archetypeTime);
    return true;
}
