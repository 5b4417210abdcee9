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

template <class T> const T* As(const nox::Component* component)
{
    return static_cast<const T*>(component);
}
} // namespace

std::size_t RecordRoom(const nox::GameObject& object)
{
    const std::size_t generators = object.mPhysicsComponent ? object.mPhysicsComponent->mForceGenContainer.size() : 0;
    return kHeadRoom + object.mComponents.size() * kComponentRoom + generators * kGeneratorRoom;
}

u8* WriteObjectRecordAt(u8* at, nox::GameObject& object, const nox::GameObject* master, bool delta,
                        TimeRewindComponent** time)
{
    if (time)
        *time = nullptr;
    // The components are checked as they are written: an object of another kind is found
    // at its first component the walk does not write, and the caller has the object write
    // its record from the start again. Writing a record changes no component list, so the
    // lists are walked through plain pointers.
    const nox::GameObject::ComponentEntry* entry = object.mComponents.data();
    const std::size_t count = object.mComponents.size();
    if (count >= 256)
        return nullptr;
    nox::MemoryPool::StoreAt(at, object.mID);
    nox::MemoryPool::StoreAt(at + 4, object.mArchetypeHash);
    at = object.SaveTransformAt(at + 8, delta ? master : nullptr);
    *at++ = static_cast<u8>(count);
    for (std::size_t k = 0; k < count; ++k, ++entry)
    {
        const u32 type = entry->mType;
        if (!HandledHere(type) || !entry->mPlainRecord)
            return nullptr;
        nox::Component* const component = entry->mComponent;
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
            if (time)
                *time = static_cast<TimeRewindComponent*>(component);
            break;
        default:
            break;
        }
    }
    return at;
}

const u8* ReadObjectRecordAt(const u8* at, nox::GameObject& object, const nox::GameObject* master,
                             TimeRewindComponent** time)
{
    if (time)
        *time = nullptr;
    // Checked whole before anything is read: an object of another kind reads its record
    // itself. Reading a record changes no component list.
    const nox::GameObject::ComponentEntry* const entries = object.mComponents.data();
    const std::size_t count = object.mComponents.size();
    if (count >= 256)
        return nullptr;
    bool handled = true;
    for (std::size_t k = 0; k < count; ++k)
        handled = handled && HandledHere(entries[k].mType) && entries[k].mPlainRecord;
    if (!handled)
        return nullptr;
    at = object.LoadTransformAt(at, master);
    if (*at++ != count)
        return nullptr;
    for (std::size_t k = 0; k < count; ++k)
    {
        u32 type = 0;
        nox::MemoryPool::LoadAt(at, type);
        at += sizeof(u32);
        if (type != entries[k].mType)
            return nullptr;
        nox::Component* const component = entries[k].mComponent;
        const nox::Component* archetype = nox::GameObject::MasterComponentOf(master, k, type);
        switch (type)
        {
        case NOX_CT_GRAPHICS:
            at =
                static_cast<nox::GraphicsComponent*>(component)->LoadStateAt(at, As<nox::GraphicsComponent>(archetype));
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
            if (time)
                *time = static_cast<TimeRewindComponent*>(component);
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

bool ReadObjectRecord(nox::MemoryPool& pool, nox::GameObject& object, const nox::GameObject* master,
                      TimeRewindComponent** time)
{
    if (!IsMinimalRewind(object))
    {
        // Read in place where the ring has room for any record of the object before its end.
        if (static_cast<std::size_t>(pool.mEnd - pool.mReadPos) > RecordRoom(object))
        {
            TimeRewindComponent* walked = nullptr;
            if (const u8* end = ReadObjectRecordAt(pool.mReadPos, object, master, &walked))
            {
                pool.mReadPos += end - pool.mReadPos;
                if (time)
                    *time = walked;
                return true;
            }
        }
        object.LoadState(&pool, master);
        if (time)
            *time = FindTimeRewindComponent(object);
        return true;
    }
    TimeRewindComponent* timeComp = FindTimeRewindComponent(object);
    if (time)
        *time = timeComp;
    NOX_ASSERT(timeComp);
    if (!timeComp)
        return false;
    const nox::Component* archetypeTime = master ? master->FindComponentByType(GAME_CT_TIMEREWIND) : nullptr;
    timeComp->LoadState(&pool, archetypeTime);
    return true;
}
