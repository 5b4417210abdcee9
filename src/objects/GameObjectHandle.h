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

#include "platform/Types.h"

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
} // namespace nox
