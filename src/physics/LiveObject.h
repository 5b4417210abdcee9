// The live object behind a handle, for the physics step's hot loops. Included only by
// src/physics.
#pragma once

#include "objects/GameObject.h"
#include "objects/GameObjectHandle.h"

namespace nox
{
// The object the handle names while it is live, or null: IsValid and the dereference in
// one, with the common case (the cached object still bears the ID) inline. A handle that
// resolves anew is dereferenced through the handle, which checks it.
inline GameObject* LiveObject(const GameObjectHandle& handle)
{
    GameObject* object = handle.mObject;
    if (handle.mID != 0 && object && object->GetID() == handle.mID)
        return object;
    if (!handle.IsValid())
        return nullptr;
    return handle.operator->();
}

} // namespace nox
