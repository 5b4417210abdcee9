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
    if (!IsMinimalRewind(object))
    {
        object.LoadState(&pool);
        return true;
    }
    TimeRewindComponent* timeComp = FindTimeRewindComponent(object);
    NOX_ASSERT(timeComp);
    if (!timeComp)
        return false;
    nox::GameObjectManager* objects = nox::System::Instance()->mObjectManager;
    const nox::GameObject* master = objects ? objects->FindMaster(object.mArchetypeHash) : nullptr;
    const nox::Component* archetypeTime = master ? master->FindComponentByType(GAME_CT_TIMEREWIND) : nullptr;
    timeComp->LoadState(&pool, archetypeTime);
    return true;
}
