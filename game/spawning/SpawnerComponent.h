// Creates instances of an archetype around its object: a batch every Rate seconds while it
// is active, and one more batch for every trigger-region message (active or not). A batch
// is Amount objects at random points of the box SpawnPosMin..SpawnPosMax around the
// spawner, each given SpawnVel and, when set, the name ObjectSpawnName. The spawner keeps
// the handles of the objects it made that still live, oldest first, and holds their number
// to MaxAlive (1 to 255): it stops a batch at the limit, or with DestroyEarlierSpawn
// replaces its oldest object by a dissolving dead copy. The list is part of the record, so
// a rewound spawner knows again which objects it made; the activator toggles Active.
//
// Settings, in the order they are written: "ObjectXML" (one word), "Rate", "InitialTimer"
// (seconds), "Amount", "MaxAlive" (integers; a limit outside 1..255 is kept inside with a
// level-1 line), "Active" (0 or 1), "SpawnPosMin", "SpawnPosMax" (vectors),
// "DestroyEarlierSpawn" (0 or 1), "ObjectSpawnName" (the whole text), "SpawnVel". Other tags
// are ignored.
//
// Record: a u8 mask, then 0x1 the flag word (u32), 0x2 the spawn timer (float), 0x4 the
// spawn name's hash (u32) where they differ from the archetype's; then always the number
// of live spawned objects (u8) and their handles, oldest first.
#pragma once

#include "game/GameEnums.h"
#include "objects/GameObjectHandle.h"
#include "objects/MessageHandlingComponent.h"

#include "platform/Types.h"

#include <glm/vec3.hpp>

#include <deque>
#include <string>

namespace nox
{
class TriggerRegionMessage;
} // namespace nox

class SpawnerComponent : public nox::MessageHandlingComponent<SpawnerComponent>
{
public:
    static constexpr int kComponentType = GAME_CT_SPAWNER;
    // Bits of the flag word.
    static constexpr u32 kNameFetched = 0x1;
    static constexpr u32 kHasName = 0x2;
    static constexpr u32 kActive = 0x4;
    static constexpr u32 kDestroyEarlierSpawn = 0x8;
    // The most objects one spawner keeps: their number is recorded in one byte.
    static constexpr u32 kMaxAliveLimit = 255;

    SpawnerComponent();

    void SaveState(nox::MemoryPool* pool, const nox::Component* master, bool delta) override;
    void LoadState(nox::MemoryPool* pool, const nox::Component* master) override;
    template <class Record> void RecordFields(Record& record, const SpawnerComponent* m);
    template <class Settings> void SettingFields(Settings& s);
    void ParseXMLElement(const std::string& name, const std::string& text,
                         const tinyxml2::XMLElement* element) override;
    // The settings and the spawn timer; the list stays the spawner's own.
    void CopyFrom(const nox::Component* source) override;
    // The spawn timer starts at InitialTimer.
    void Init() override;
    // While active: drops the dead from the list, then gathers time and spawns a batch
    // once Rate is reached.
    void Update() override;
    bool SaveXML(tinyxml2::XMLElement* element, tinyxml2::XMLDocument* document, nox::GameObject* master) override;

    // A batch, whatever Active says, logged; the spawn timer is left alone.
    void OnTriggerRegionMessage(nox::TriggerRegionMessage* message);
    // One batch of Amount objects, in the box around the spawner's present position; the
    // three coordinates of each are drawn z, y, then x. Returns how many were made (fewer
    // while MaxAlive of them are still about).
    u32 Spawn();
    // Drops every handle that no longer resolves.
    void RemoveDeadSpawns();

    // The name is kept in the string table under its hash; an empty name registers nothing.
    void SetObjectSpawnName(const std::string& name);
    const std::string& GetObjectSpawnName() const;
    bool IsActive() const { return (mFlags & kActive) != 0; }
    void SetActive(bool active) { SetFlag(kActive, active); }
    bool IsDestroyEarlierSpawn() const { return (mFlags & kDestroyEarlierSpawn) != 0; }
    void SetDestroyEarlierSpawn(bool destroy) { SetFlag(kDestroyEarlierSpawn, destroy); }
    u32 GetMaxAlive() const { return mMaxAlive; }
    // Kept within 1..255; a value outside is logged at level 1.
    void SetMaxAlive(u32 maxAlive);
    const std::string& GetObjectXML() const { return mObjectXML; }
    float GetRate() const { return mRate; }
    float GetInitialTimer() const { return mInitialTimer; }
    u32 GetAmount() const { return mAmount; }
    glm::vec3 GetSpawnPosMin() const { return mSpawnPosMin; }
    glm::vec3 GetSpawnPosMax() const { return mSpawnPosMax; }
    glm::vec3 GetSpawnVel() const { return mSpawnVel; }

    glm::vec3 mSpawnPosMin;
    glm::vec3 mSpawnPosMax;
    std::string mObjectXML;
    u32 mSpawnNameHash;
    u32 mAmount;
    float mRate;
    float mSpawnTimer;
    u32 mMaxAlive;
    float mInitialTimer;
    std::deque<nox::GameObjectHandle> mSpawnedObjList;
    u32 mFlags;
    glm::vec3 mSpawnVel;

private:
    void SetFlag(u32 bit, bool on) { mFlags = on ? (mFlags | bit) : (mFlags & ~bit); }

    // The name's text, fetched from the string table once.
    mutable std::string mObjectSpawnName;
};
