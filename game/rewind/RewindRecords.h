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

// The step's walk writes and reads the full record of an object whose components are all
// of the common kinds (graphics, a body with gravity and drag, collision, attachment,
// time), each exactly of the class the walk knows rather than a subclass, itself, straight at a position rather than through a ring, calling each class
// directly: WriteObjectRecordAt writes the bytes of GameObject::SaveState from the ID on,
// ReadObjectRecordAt reads what GameObject::LoadState reads (after the ID and hash). Both
// need RecordRoom(object) bytes of memory from `at`, and return where the record ends, or
// null for an object of another kind or a record that does not fit the object; the
// caller then has the object write or read the record itself, from its start again. Where
// they return a record's end, both give the object's time component through `time` (when
// given): null for an object without one.
std::size_t RecordRoom(const nox::GameObject& object);
u8* WriteObjectRecordAt(u8* at, nox::GameObject& object, const nox::GameObject* master, bool delta,
                        TimeRewindComponent** time = nullptr);
const u8* ReadObjectRecordAt(const u8* at, nox::GameObject& object, const nox::GameObject* master,
                             TimeRewindComponent** time = nullptr);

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
// (null: none); `time` (when given) receives the object's time component, or null.
bool ReadObjectRecord(nox::MemoryPool& pool, nox::GameObject& object, const nox::GameObject* master,
                      TimeRewindComponent** time = nullptr);
