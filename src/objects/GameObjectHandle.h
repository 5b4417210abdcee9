// A reference to a game object that survives the object's destruction: the 32-bit object
// ID plus a cached pointer that is trusted only while the object still bears that ID.
//
// Members, messages and rewind records hold handles, never raw pointers, because the
// rewind destroys and re-creates objects. A destroyed object's ID becomes 0 at once, so
// every handle to it turns invalid in the same step; when the rewind re-creates the object
// under the same ID (in another pooled object), IsValid finds it again through the object
// manager and refreshes the cached pointer. A handle written into a rewind record carries
// only its ID; the pointer is re-resolved after reading.
#pragma once

#include "core/Assert.h"
#include "core/MemoryPool.h"

#include "platform/Types.h"

#include <cstddef>

namespace nox
{
class GameObject;

class GameObjectHandle
{
public:
    GameObjectHandle() = default;
    GameObjectHandle(u32 id, GameObject* object) : mID(id), mObject(object) {}

    u32 GetID() const { return mID; }

    // True when the handle names a live object: one pointer compare while the cached
    // object still bears the ID, else a look-up by ID (which refreshes the pointer).
    // A handle with ID 0 is never valid.
    bool IsValid() const;

    // Looks the ID up among the live objects; on success caches the object and returns
    // true, otherwise leaves the handle as it is.
    bool Resolve() const;

    // The cached object. A null or stale handle fails the assertion and the pointer is
    // returned as it is (possibly null): test IsValid first, this never re-resolves.
    GameObject* operator->() const;

    // The same as IsValid, so that `!handle` reads as "no live object".
    explicit operator bool() const { return IsValid(); }

    u32 mID = 0;
    // Refreshed by IsValid and Resolve, also on const handles (a cache, not state).
    mutable GameObject* mObject = nullptr;
};

// How a handle goes into the rewind ring. Declared with the handle itself, so that every
// record writer that can name the type sees these and never the plain byte copy.
template <> struct RecordedAsBytes<GameObjectHandle> : std::false_type
{
};

template <> inline void MemoryPool::Write<GameObjectHandle>(const GameObjectHandle& handle)
{
    const u32 record[2] = {handle.mID, 0};
    static_assert(sizeof(record) == MemoryPool::kHandleRecordSize, "a handle record is 8 bytes");
    WriteBytes(record, sizeof(record));
}

template <> inline void MemoryPool::Read<GameObjectHandle>(GameObjectHandle& handle)
{
    u32 record[2];
    ReadBytes(record, sizeof(record));
    handle.mID = record[0];
    handle.mObject = nullptr;
}

// The handle at the same place in `master` as `handle` has in `holder` (two objects of
// one class: a component or AI state and its archetype counterpart).
template <typename HolderT>
const GameObjectHandle& CounterpartHandle(const GameObjectHandle& handle, const HolderT* holder, const HolderT* master)
{
    const std::ptrdiff_t offset = reinterpret_cast<const u8*>(&handle) - reinterpret_cast<const u8*>(holder);
    return *reinterpret_cast<const GameObjectHandle*>(reinterpret_cast<const u8*>(master) + offset);
}

// Records a handle member of a change-masked record. `holder` is the component or AI
// state holding `handle`, `master` its counterpart in the archetype; the handle compared
// with is the master's member at the same place. With `delta` set, nothing is written
// when both handles are valid or both invalid (only validity is compared, not the IDs);
// otherwise `bit` is set in `mask` and the handle is written.
template <typename MaskT, typename HolderT>
void SaveHandleState(GameObjectHandle& handle, const HolderT* holder, const HolderT* master, MaskT& mask, u32 bit,
                     MemoryPool& pool, bool delta)
{
    // A delta record without an archetype counterpart has nothing to compare with: the
    // handle is written as in a full record.
    NOX_ASSERT(master || !delta);
    if (delta && master)
    {
        if (handle.IsValid() == CounterpartHandle(handle, holder, master).IsValid())
            return;
    }
    mask = static_cast<MaskT>(mask | bit);
    pool.Write(handle);
}
} // namespace nox
