#include "game/rewind/RewindRecords.h"

#include "core/Assert.h"
#include "core/MemoryPool.h"
#include "core/System.h"
#include "graphics/GraphicsComponent.h"
#include "objects/GameObjectManager.h"
#include "physics/CollisionDetComponent.h"
#include "physics/PhysicsComponent.h"

namespace
{
// More than the ID, archetype hash, transform mask and fields and the component count.
constexpr std::size_t kHeadRoom = 64;
// More than a type id and the record of any component kind written here.
constexpr std::size_t kComponentRoom = 4 + 256;
// More than a generator's type and record.
constexpr std::size_t kGeneratorRoom = 32;

// The component kinds written and read here; an attachment records nothing.
bool HandledHere(u32 type)
{
    switch (type)
    {
    case NOX_CT_GRAPHICS:
    case NOX_CT_PHYSICS:
    case NOX_CT_COLLISION:
    case NOX_CT_ATTACHMENT:
    case GAME_CT_TIMEREWIND:
        return true;
    default:
        return false;
    }
}

bool AllHandledHere(const nox::GameObject& object)
{
    if (object.mComponents.size() >= 256)
        return false;
    // A component of a subclass registered under one of these types records itself.
    for (const nox::GameObject::ComponentEntry& entry : object.mComponents)
        if (!HandledHere(entry.mType) || !entry.mPlainRecord)
            return false;
    return true;
}

template <class T> const T* As(const nox::Component* component)
{
    return static_cast<const T*>(component);
}
} // namespace

std::size_t RecordRoom(const nox::GameObject& object)
{
    const std::size_t generators =
        object.mPhysicsComponent ? object.mPhysicsComponent->mForceGenContainer.size() : 0;
    return kHeadRoom + object.mComponents.size() * kComponentRoom + generators * kGeneratorRoom;
}

u8* WriteObjectRecordAt(u8* at, nox::GameObject& object, const nox::GameObject* master, bool delta)
{
    // The components are checked as they are written: an object of another kind is found
    // at its first component the walk does not write, and the caller has the object write
    // its record from the start again.
    if (object.mComponents.size() >= 256)
        return nullptr;
    nox::MemoryPool::StoreAt(at, object.mID);
    nox::MemoryPool::StoreAt(at + 4, object.mArchetypeHash);
    at = object.SaveTransformAt(at + 8, delta ? master : nullptr);
    const nox::GameObject::ComponentMap& components = object.mComponents;
    *at++ = static_cast<u8>(components.size());
    for (std::size_t k = 0; k < components.size(); ++k)
    {
        const u32 type = components[k].mType;
        if (!HandledHere(type) || !components[k].mPlainRecord)
            return nullptr;
        nox::Component* const component = components[k].mComponent;
        nox::MemoryPool::StoreAt(at, type);
        at += sizeof(u32);
        const nox::Component* archetype = nox::GameObject::MasterComponentOf(master, k, type);
        const bool compared = delta && archetype;
        switch (type)
        {
        case NOX_CT_GRAPHICS:
            at = static_cast<nox::GraphicsComponent*>(component)->SaveStateAt(at, As<nox::GraphicsComponent>(archetype),
                                                                              compared);
            break;
        case NOX_CT_PHYSICS:
            at = static_cast<nox::PhysicsComponent*>(component)->SaveStateAt(at, As<nox::PhysicsComponent>(archetype),
                                                                             compared);
            if (!at)
                return nullptr;
            break;
        case NOX_CT_COLLISION:
            at = static_cast<nox::CollisionDetComponent*>(component)->SaveStateAt(
                at, As<nox::CollisionDetComponent>(archetype), compared);
            break;
        case GAME_CT_TIMEREWIND:
            at = static_cast<TimeRewindComponent*>(component)->SaveStateAt(at, As<TimeRewindComponent>(archetype),
                                                                           compared);
            break;
        default:
            break;
        }
    }
    return at;
}

const u8* ReadObjectRecordAt(const u8* at, nox::GameObject& object, const nox::GameObject* master)
{
    if (!AllHandledHere(object))
        return nullptr;
    at = object.LoadTransformAt(at, master);
    const nox::GameObject::ComponentMap& components = object.mComponents;
    if (*at++ != components.size())
        return nullptr;
    for (std::size_t i = 0; i < components.size(); ++i)
    {
        u32 type = 0;
        nox::MemoryPool::LoadAt(at, type);
        at += sizeof(u32);
        if (type != components[i].mType)
            return nullptr;
        nox::Component* const component = components[i].mComponent;
        const nox::Component* archetype = nox::GameObject::MasterComponentOf(master, i, type);
        switch (type)
        {
        case NOX_CT_GRAPHICS:
            at = static_cast<nox::GraphicsComponent*>(component)->LoadStateAt(at, As<nox::GraphicsComponent>(archetype));
            break;
        case NOX_CT_PHYSICS:
            at = static_cast<nox::PhysicsComponent*>(component)->LoadStateAt(at, As<nox::PhysicsComponent>(archetype));
            if (!at)
                return nullptr;
            break;
        case NOX_CT_COLLISION:
            at = static_cast<nox::CollisionDetComponent*>(component)->LoadStateAt(
                at, As<nox::CollisionDetComponent>(archetype));
            break;
        case GAME_CT_TIMEREWIND:
            at = static_cast<TimeRewindComponent*>(component)->LoadStateAt(at, As<TimeRewindComponent>(archetype));
            break;
        default:
            break;
        }
    }
    return at;
}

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
        // Read in place where the ring has room for any record of the object before its end.
        if (static_cast<std::size_t>(pool.mEnd - pool.mReadPos) > RecordRoom(object))
        {
            if (const u8* end = ReadObjectRecordAt(pool.mReadPos, object, master))
            {
                pool.mReadPos += end - pool.mReadPos;
                return true;
            }
        }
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
