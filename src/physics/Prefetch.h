// Prefetching for the physics step's passes. Included only by src/physics.
//
// The passes walk thousands of objects, bodies, colliders, primitives and contacts whose
// parts lie apart in memory; asking for their cache lines a few items ahead hides the
// wait for memory. A prefetch changes nothing and never faults, whatever the address. The
// walks that use these ask three steps ahead: the record kDistance items on, the objects it
// names half as far, and the objects' parts a quarter as far.
#pragma once

#include "objects/GameObject.h"
#include "physics/CollisionDetComponent.h"
#include "physics/Contact.h"
#include "physics/PhysicsComponent.h"

#include <cstddef>
#include <vector>

namespace nox
{
namespace prefetch
{
constexpr std::size_t kDistance = 16;

// One line. The empty volatile statement keeps the compiler from dropping the request:
// a helper doing nothing but prefetches counts as free of effects, and its calls would
// be removed.
inline void Line(const void* address)
{
    __builtin_prefetch(address);
    asm volatile("");
}

// The lines of an object the passes read: component pointers and pose, ID, archetype.
// Reads nothing; a null object asks for nothing.
inline void Object(const GameObject* object)
{
    if (!object)
        return;
    Line(&object->mComponents);
    Line(&object->mPosition);
    Line(&object->mID);
    Line(&object->mArchetypeHash);
}

// The object's body, collider, primitive and component list, once the object's own lines
// are in: reads the object only while the handle's cached object bears its ID.
inline void Parts(const GameObjectHandle& handle)
{
    const GameObject* object = handle.mObject;
    if (!object || object->GetID() != handle.mID)
        return;
    if (const PhysicsComponent* body = object->mPhysicsComponent)
    {
        // A body spans several lines: the flags and velocity, the generator lists, the
        // sleep state.
        Line(body);
        Line(&body->mForceGenContainer);
        Line(&body->mSteerGenContainer);
        Line(&body->mLastVelocityChange);
    }
    Line(object->mComponents.data());
    if (const CollisionDetComponent* collider = object->mCollisionDetComponent)
    {
        Line(collider);
        Line(collider->mPrimitive);
    }
}

// The object's body while the handle's cached object bears its ID, else null.
inline const PhysicsComponent* BodyOf(const GameObjectHandle& handle)
{
    const GameObject* object = handle.mObject;
    return object && object->GetID() == handle.mID ? object->mPhysicsComponent : nullptr;
}

// The first force and steering generator of the object's body, once the body's lines are
// in: with `nodes` their list nodes, else (a step later) the generators themselves.
inline void Generators(const GameObjectHandle& handle, bool nodes)
{
    const PhysicsComponent* body = BodyOf(handle);
    if (!body)
        return;
    if (!body->mForceGenContainer.empty())
    {
        const auto first = body->mForceGenContainer.begin();
        Line(nodes ? static_cast<const void*>(&*first) : first->second);
    }
    if (!body->mSteerGenContainer.empty())
    {
        const auto first = body->mSteerGenContainer.begin();
        Line(nodes ? static_cast<const void*>(&*first) : first->second);
    }
}

// Every component of the object, once its component list is in: the calls forwarded to
// all components (the collision callbacks) read each one's virtual table.
inline void Components(const GameObjectHandle& handle)
{
    const GameObject* object = handle.mObject;
    if (!object || object->GetID() != handle.mID)
        return;
    for (const GameObject::ComponentEntry& entry : object->mComponents)
        Line(entry.mComponent);
}

// For a walk over contacts at item i: the contacts ahead, their objects and the objects'
// parts.
inline void ContactsAhead(const std::vector<Contact*>& contacts, std::size_t i)
{
    const std::size_t count = contacts.size();
    if (i + kDistance < count)
        Line(contacts[i + kDistance]);
    if (i + kDistance / 2 < count)
        for (const GameObjectHandle& body : contacts[i + kDistance / 2]->mBodies)
            Object(body.mObject);
    if (i + kDistance / 4 < count)
        for (const GameObjectHandle& body : contacts[i + kDistance / 4]->mBodies)
            Parts(body);
}
} // namespace prefetch
} // namespace nox
