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

// The lines of an object the passes read: the first holds its component list, typed
// component pointers, ID and archetype, the second its pose. Reads nothing; a null object
// asks for nothing.
inline void Object(const GameObject* object)
{
    if (!object)
        return;
    Line(&object->mComponents);
    Line(&object->mPosition);
}

// The object the handle caches while it bears the handle's ID, else null: the walks read
// an object's parts only once its own lines are in and only while it is still the one named.
inline const GameObject* CachedObject(const GameObjectHandle& handle)
{
    const GameObject* object = handle.mObject;
    return object && object->GetID() == handle.mID ? object : nullptr;
}

// A primitive's lines: a pair test or a refresh reads its matrices, owner and extents,
// which span the whole object (at most four lines for every kind but the capsule, whose
// tests read its parts).
inline void Primitive(const CollisionPrimitive* primitive)
{
    if (!primitive)
        return;
    const char* at = reinterpret_cast<const char*>(primitive);
    for (int line = 0; line < 4; ++line)
        Line(at + 64 * line);
}

// A contact's lines: resolving it reads its bodies, basis, normal, penetration and
// velocity changes.
inline void WholeContact(const Contact* contact)
{
    const char* at = reinterpret_cast<const char*>(contact);
    for (std::size_t offset = 0; offset < sizeof(Contact); offset += 64)
        Line(at + offset);
}

// The lines of a body resolution reads: its velocity and mass, and the velocity the last
// integration added.
inline void BodyToResolve(const PhysicsComponent* body)
{
    if (!body)
        return;
    Line(body);
    Line(&body->mLastVelocityChange);
}

// The object's collider and its primitive, once the object's own lines are in: reads the
// object only while the handle's cached object bears its ID.
inline void Collider(const GameObjectHandle& handle)
{
    const GameObject* object = CachedObject(handle);
    if (!object)
        return;
    if (const CollisionDetComponent* collider = object->mCollisionDetComponent)
    {
        Line(collider);
        Primitive(collider->mPrimitive);
    }
}

// The object's body and its collider and primitive, once the object's own lines are in:
// reads the object only while the handle's cached object bears its ID.
inline void Parts(const GameObjectHandle& handle)
{
    const GameObject* object = CachedObject(handle);
    if (!object)
        return;
    if (const PhysicsComponent* body = object->mPhysicsComponent)
    {
        // A body's step fields, its force generator list, its steering generator list.
        Line(body);
        Line(&body->mForceGenContainer);
        Line(&body->mSteerGenContainer);
    }
    Collider(handle);
}

// The object's body while the handle's cached object bears its ID, else null.
inline const PhysicsComponent* BodyOf(const GameObjectHandle& handle)
{
    const GameObject* object = CachedObject(handle);
    return object ? object->mPhysicsComponent : nullptr;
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
    const GameObject* object = CachedObject(handle);
    if (!object)
        return;
    for (const GameObject::ComponentEntry& entry : object->mComponents)
        Line(entry.mComponent);
}

// The object's component list, once the object's own lines are in.
inline void ComponentList(const GameObjectHandle& handle)
{
    if (const GameObject* object = CachedObject(handle))
        Line(object->mComponents.data());
}

// The object's body and collider, the lines the resolver's preparation reads.
inline void BodyAndCollider(const GameObjectHandle& handle)
{
    const GameObject* object = CachedObject(handle);
    if (!object)
        return;
    Line(object->mPhysicsComponent);
    Line(object->mCollisionDetComponent);
}

// For a walk over contacts at item i: the contacts ahead, their objects and, for the
// resolver's preparation, the objects' bodies and colliders, or for the collision
// callbacks, their component lists.
enum class ContactWalk
{
    Prepare,
    Callbacks
};
inline void ContactsAhead(const std::vector<Contact*>& contacts, std::size_t i, ContactWalk walk)
{
    const std::size_t count = contacts.size();
    if (i + kDistance < count)
        Line(contacts[i + kDistance]);
    if (i + kDistance / 2 < count)
        for (const GameObjectHandle& body : contacts[i + kDistance / 2]->mBodies)
            Object(body.mObject);
    if (i + kDistance / 4 < count)
        for (const GameObjectHandle& body : contacts[i + kDistance / 4]->mBodies)
        {
            if (walk == ContactWalk::Prepare)
                BodyAndCollider(body);
            else
                ComponentList(body);
        }
}
} // namespace prefetch
} // namespace nox
