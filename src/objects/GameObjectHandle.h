// A reference to a game object that survives its destruction and re-creation: the 32-bit
// object ID plus a cached pointer, re-resolved through the object manager when stale.
// Members, messages and rewind records hold handles; raw pointers live for one step only.
#pragma once

#include "platform/Types.h"

namespace nox
{
class GameObject;

class GameObjectHandle
{
public:
    GameObjectHandle() : mID(0), mObject(nullptr) {}

    u32 GetID() const { return mID; }

    u32 mID;
    GameObject* mObject;
};
} // namespace nox
