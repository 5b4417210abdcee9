/*
 * Creates instances of one object description at random points in a box around its owner, either
 * on a timer or when a trigger message arrives. Both routes end in Spawn, which keeps handles to
 * what it made, oldest first, and uses the length of that list to hold the limit on living spawns.
 * Update clears dead handles before it spawns, so finished objects free their places. The optional
 * name for the spawns is recorded as a hash, and the string table turns it back into text after a
 * load.
 */
#include "game/spawning/SpawnerComponent.h"

#include "core/Logger.h"
#include "core/MemoryPool.h"
#include "core/StringManager.h"
#include "core/System.h"
#include "game/gameplay/DeathSpawns.h"
#include "game/gameplay/GameplayServices.h"
#include "objects/ComponentSettings.h"
#include "objects/ComponentState.h"
#include "objects/GameObject.h"
#include "objects/GameObjectManager.h"
#include "physics/PhysicsComponent.h"

#include <glm/ext/quaternion_float.hpp>

namespace
{
nox::StringManager* Strings()
{
    return nox::System::Instance()->mStringManager;
}

// One coordinate between the two corners' (drawn as every random setting is).
float Between(float a, float b)
{
    // Nothing requires a to be the smaller corner: a = -2 and b = 4 with a fraction of 0.25 gives
    // -0.5, and swapped corners cover the same range.
    return RandomFraction() * (b - a) + a;
}
} // namespace

SpawnerComponent::SpawnerComponent()
    : MessageHandlingComponent(kComponentType), mSpawnPosMin(0.0f), mSpawnPosMax(0.0f), mSpawnNameHash(0), mAmount(0),
      mRate(0.0f), mSpawnTimer(0.0f), mMaxAlive(1), mInitialTimer(0.0f), mFlags(0), mSpawnVel(0.0f)
{
}

template <class Record> void SpawnerComponent::RecordFields(Record& record, const SpawnerComponent* m)
{
    record.Field(mFlags, m ? &m->mFlags : nullptr);
    record.Field(mSpawnTimer, m ? &m->mSpawnTimer : nullptr);
    record.Field(mSpawnNameHash, m ? &m->mSpawnNameHash : nullptr);
}

template <class Settings> void SpawnerComponent::SettingFields(Settings& s)
{
    s.Field("ObjectXML", &SpawnerComponent::mObjectXML, nox::kWordText);
    s.Field("Rate", &SpawnerComponent::mRate);
    s.Field("InitialTimer", &SpawnerComponent::mInitialTimer);
    s.Field("Amount", &SpawnerComponent::mAmount);
    s.Accessor("MaxAlive", &SpawnerComponent::GetMaxAlive, &SpawnerComponent::SetMaxAlive);
    s.Accessor("Active", &SpawnerComponent::IsActive, &SpawnerComponent::SetActive);
    s.Field("SpawnPosMin", &SpawnerComponent::mSpawnPosMin);
    s.Field("SpawnPosMax", &SpawnerComponent::mSpawnPosMax);
    s.Accessor("DestroyEarlierSpawn", &SpawnerComponent::IsDestroyEarlierSpawn,
               &SpawnerComponent::SetDestroyEarlierSpawn);
    s.Accessor("ObjectSpawnName", &SpawnerComponent::GetObjectSpawnName, &SpawnerComponent::SetObjectSpawnName);
    s.Field("SpawnVel", &SpawnerComponent::mSpawnVel);
}

void SpawnerComponent::SaveState(nox::MemoryPool* pool, const nox::Component* master, bool delta)
{
    nox::SaveRecord<u8>(*this, *pool, static_cast<const SpawnerComponent*>(master), delta);
    // Dead handles go first so that they take no room in the saved list. The list follows the
    // record whole, even for a delta, and LoadState must read it in the same order.
    RemoveDeadSpawns();
    // The count is one byte: a list longer than the limit allows keeps its newest.
    const size_t count = std::min<size_t>(mSpawnedObjList.size(), kMaxAliveLimit);
    pool->Write(static_cast<u8>(count));
    for (size_t i = mSpawnedObjList.size() - count; i < mSpawnedObjList.size(); ++i)
        pool->Write(mSpawnedObjList[i]);
}

void SpawnerComponent::LoadState(nox::MemoryPool* pool, const nox::Component* master)
{
    // Taken before the record is loaded, because loading can overwrite the hash that the held text
    // belongs to.
    const u32 heldHash = mSpawnNameHash;
    nox::LoadRecord<u8>(*this, *pool, static_cast<const SpawnerComponent*>(master));
    mSpawnedObjList.clear();
    u8 count = 0;
    pool->Read(count);
    for (u8 i = 0; i < count; ++i)
    {
        nox::GameObjectHandle handle;
        pool->Read(handle);
        mSpawnedObjList.push_back(handle);
    }
    if (!(mFlags & kHasName))
    {
        mObjectSpawnName.clear();
        return;
    }
    // The name the record names is the one already held, or is fetched from the string
    // table; one the table does not hold is fetched again when it is asked for.
    if (mSpawnNameHash == heldHash && !mObjectSpawnName.empty())
    {
        // The flags just came from the record and may say the text is not fetched, although it is
        // here.
        SetFlag(kNameFetched, true);
        return;
    }
    std::string name;
    if (Strings() && Strings()->GetString(mSpawnNameHash, name))
        SetObjectSpawnName(name);
    else
        SetFlag(kNameFetched, false);
}

void SpawnerComponent::ParseXMLElement(const std::string& name, const std::string& text, const tinyxml2::XMLElement*)
{
    nox::ParseSetting(*this, name, text);
}

void SpawnerComponent::CopyFrom(const nox::Component* source)
{
    const auto* s = static_cast<const SpawnerComponent*>(source);
    mAmount = s->mAmount;
    mObjectXML = s->mObjectXML;
    mSpawnPosMin = s->mSpawnPosMin;
    mSpawnPosMax = s->mSpawnPosMax;
    mRate = s->mRate;
    SetActive(s->IsActive());
    mMaxAlive = s->mMaxAlive;
    mSpawnTimer = s->mSpawnTimer;
    mInitialTimer = s->mInitialTimer;
    SetDestroyEarlierSpawn(s->IsDestroyEarlierSpawn());
    // Going through the getter and setter makes the source look its name up if needed, and sets
    // this component's hash and name flags to match. The list of spawned objects is not copied.
    SetObjectSpawnName(s->GetObjectSpawnName());
    mSpawnVel = s->mSpawnVel;
}

void SpawnerComponent::Init()
{
    // The initial timer counts as time already waited: with a Rate of 5 and an InitialTimer of 3,
    // the first batch is due after 2 seconds.
    mSpawnTimer = mInitialTimer;
}

void SpawnerComponent::Update()
{
    if (!IsActive())
        return;
    RemoveDeadSpawns();
    // The step that reaches the rate does not spawn; the next one does. With a Rate of 1 and steps
    // of 0.3 the timer runs 0.3, 0.6, 0.9, 1.2, and the fifth update spawns. A Rate of 0 spawns in
    // every update while the timer is at 0.
    if (mRate > mSpawnTimer)
    {
        mSpawnTimer += StepSeconds();
        return;
    }
    // Subtracting keeps the overshoot, 0.2 in that case, for the next round. The rate is paid even
    // if the limit then lets nothing spawn, so blocked batches do not pile up.
    mSpawnTimer -= mRate;
    Spawn();
}

void SpawnerComponent::OnTriggerRegionMessage(nox::TriggerRegionMessage*)
{
    // A shot or a drop a region set off (a turret's bullet, a hoist's slab): one line each.
    const u32 spawned = Spawn();
    if (mOwner)
        NOX_LOG(0) << "SpawnerComponent::OnTriggerRegionMessage | " << mOwner->GetLogName() << " sends out " << spawned
                   << " " << mObjectXML << std::endl;
}

u32 SpawnerComponent::Spawn()
{
    nox::GameObjectManager* objects = Objects();
    if (!mOwner || !objects)
        return 0;
    u32 spawned = 0;
    const glm::vec3 origin = mOwner->mPosition;
    const glm::vec3 low = origin + mSpawnPosMin;
    const glm::vec3 high = origin + mSpawnPosMax;
    for (u32 i = 0; i < mAmount; ++i)
    {
        // Checked for each instance, not once per batch. With MaxAlive 3, two alive and Amount 4,
        // one is made and the loop ends; with DestroyEarlierSpawn all four are made, and the
        // batch's own first one is pushed out again by the last.
        if (mSpawnedObjList.size() >= mMaxAlive)
        {
            if (!IsDestroyEarlierSpawn() || mSpawnedObjList.empty())
                break;
            // The oldest leaves as a dead copy that keeps moving and shows the beams.
            SpawnDeadObject(mSpawnedObjList.front(), DeadCopyMotion::kKeepsMoving, DeadCopyBeams::kWith);
            // The handle leaves the list only after the dead copy has been made from it.
            mSpawnedObjList.pop_front();
        }
        glm::vec3 position;
        // Each axis takes its own random draw, so reordering these lines would change which draw
        // goes to which axis.
        position.z = Between(low.z, high.z);
        position.y = Between(low.y, high.y);
        position.x = Between(low.x, high.x);
        // The quaternion takes w first, so this is the identity: spawns start unrotated, whatever
        // the owner's rotation.
        const nox::GameObjectHandle made =
            objects->MakeInstanceAt(mObjectXML, position, glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
        // A failed instance takes no place in the list and is not counted, but it does use up one
        // of the Amount attempts.
        if (!made.IsValid())
            continue;
        mSpawnedObjList.push_back(made);
        if (nox::PhysicsComponent* body = made->mPhysicsComponent)
            body->mVelocity = mSpawnVel;
        if (mFlags & kHasName)
            made->SetName(GetObjectSpawnName());
        ++spawned;
    }
    return spawned;
}

void SpawnerComponent::RemoveDeadSpawns()
{
    // Erasing continues from the iterator it returns and keeps the order, which Spawn needs to
    // find the oldest at the front.
    for (auto it = mSpawnedObjList.begin(); it != mSpawnedObjList.end();)
        it = it->IsValid() ? it + 1 : mSpawnedObjList.erase(it);
}

void SpawnerComponent::SetObjectSpawnName(const std::string& name)
{
    mObjectSpawnName = name;
    // An empty name only clears the flag; the old hash stays but is not used while kHasName is
    // off.
    if (name.empty())
    {
        SetFlag(kHasName, false);
        return;
    }
    u32 hash = 0;
    if (nox::StringManager* strings = Strings())
        strings->AddString(name, hash);
    mSpawnNameHash = hash;
    // Both flags are set together because the text is already at hand and needs no lookup.
    SetFlag(kHasName | kNameFetched, true);
}

const std::string& SpawnerComponent::GetObjectSpawnName() const
{
    // Looks the text up on first use after a load that could not resolve it. The fetched flag is
    // set whatever the outcome, so later calls do not search again.
    if ((mFlags & kHasName) && !(mFlags & kNameFetched))
    {
        if (nox::StringManager* strings = Strings())
            strings->GetString(mSpawnNameHash, mObjectSpawnName);
        const_cast<SpawnerComponent*>(this)->SetFlag(kNameFetched, true);
    }
    // Static, so that the returned reference stays valid after the call.
    static const std::string kNone;
    return (mFlags & kHasName) ? mObjectSpawnName : kNone;
}

void SpawnerComponent::SetMaxAlive(u32 maxAlive)
{
    // At least 1 lets Spawn make something, and the upper limit fits the one-byte count in
    // SaveState: 0 becomes 1 and 300 becomes 255.
    if (maxAlive < 1 || maxAlive > kMaxAliveLimit)
    {
        const u32 kept = maxAlive < 1 ? 1 : kMaxAliveLimit;
        NOX_LOG(1) << "SpawnerComponent::SetMaxAlive | MaxAlive " << maxAlive << " is outside 1 to 255; " << kept
                   << " is used" << std::endl;
        maxAlive = kept;
    }
    mMaxAlive = maxAlive;
}

bool SpawnerComponent::SaveXML(tinyxml2::XMLElement* element, tinyxml2::XMLDocument* document, nox::GameObject* master)
{
    return nox::SaveSettings(*this, element, document, master);
}
