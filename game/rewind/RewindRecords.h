// The object records of the rewind, shared by the global history, the private timelines
// and their readers.
//
// Two kinds, told apart by the object's GAME_GOT_CAN_MINIMAL_REWIND type bit:
// - full: GameObject::SaveState (u32 ID, u32 archetype hash, the object's change mask,
//   its changed fields and its component records);
// - minimal: u32 ID, u32 archetype hash, then the TimeRewindComponent's record with every
//   field (30 bytes in all).
// Both begin with the ID and the hash, so a reader that has consumed those two reads the
// rest with ReadObjectRecord.
#pragma once

#include "game/GameEnums.h"
#include "game/rewind/TimeRewindComponent.h"
#include "objects/GameObject.h"

#include "platform/Types.h"

namespace nox
{
class MemoryPool;
} // namespace nox

// Bytes of a minimal record: ID, archetype hash and the full time-component record.
constexpr int kMinimalRecordBytes = 4 + 4 + TimeRewindComponent::kFullRecordBytes;

// The object's time component, or null; never adds one.
inline TimeRewindComponent* FindTimeRewindComponent(const nox::GameObject& object)
{
    // Only TimeRewindComponent is registered under its type id.
    return static_cast<TimeRewindComponent*>(object.FindComponentByType(GAME_CT_TIMEREWIND));
}

inline bool IsMinimalRewind(const nox::GameObject& object)
{
    return (object.GetTypeMask() & GAME_GOT_CAN_MINIMAL_REWIND) != 0;
}

// Appends the object's minimal record at the pool's write head.
void WriteMinimalRecord(nox::MemoryPool& pool, nox::GameObject& object, TimeRewindComponent& time);

// Appends the record a private timeline keeps of the object: minimal for a
// minimal-rewind object (it must own a time component), else full without delta.
void WriteTimelineRecord(nox::MemoryPool& pool, nox::GameObject& object, TimeRewindComponent& time);

// Reads the rest of the object's record at the pool's read head (its ID and archetype
// hash have been read): a minimal record into its time component, against the archetype's,
// or a full one through GameObject::LoadState. False, after the assertion "timeComp", for
// a minimal-rewind object without a time component: nothing is read.
bool ReadObjectRecord(nox::MemoryPool& pool, nox::GameObject& object);
// The same against `master`, the master registered under the object's archetype hash
// (null: none).
bool ReadObjectRecord(nox::MemoryPool& pool, nox::GameObject& object, const nox::GameObject* master);
