// A reference to a game object that survives the object's destruction: the 32-bit object
// ID plus a cached pointer that is trusted only while the object still bears that ID.
//
// Members, messages and rewind records hold handles, never raw pointers, because the
// rewind destroys and re-creates objects. A handle written into a rewind record carries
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

    // True when the handle names a live object.
    bool IsValid() const;

    u32 mID = 0;
    GameObject* mObject = nullptr;
};
} // namespace nox
