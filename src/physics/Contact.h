// Contacts between two bodies and the per-step list that holds them.
//
// The pair tests take records from the registry and fill point, normal and penetration,
// then the body data. A contact's normal points from its second body toward its first,
// its penetration is positive while the bodies overlap, and its relative velocity is the
// first body's minus the second body's. A contact against the hex grid has no second body
// (an empty handle). Contacts live until the registry is cleared at the next physics step.
#pragma once

#include "objects/GameObjectHandle.h"

#include "platform/Types.h"

#include <glm/glm.hpp>

#include <vector>

namespace nox
{
class GameObject;
class ObjectAllocator;
class PhysicsComponent;

// The position change one position correction gave to the first and the second body.
struct PositionChangeRecord
{
    glm::vec3 mChange[2];
    void Zero() { mChange[0] = mChange[1] = glm::vec3(0.0f); }
};

// What a velocity correction works from.
struct VelocityTerms
{
    glm::vec3 mRelativeVelocity = glm::vec3(0.0f);
    float mClosingSpeed = 0.0f;
    float mAccelerationTerm = 0.0f;
    float mDesiredChange = 0.0f;
};

class CollisionDetComponent;

// What the corrections of a contact read of its two bodies: the live objects (null when
// a body is gone or absent), their physics components and colliders, and whether the
// contact is resolvable. Nothing in a resolution changes these, so the resolver finds them
// once per contact instead of at every correction.
struct ContactBodies
{
    GameObject* objects[2];
    PhysicsComponent* bodies[2];
    CollisionDetComponent* colliders[2];
    bool resolvable;
};

class Contact
{
public:
    // Everything zero except the contact basis, which is the identity.
    Contact();

    // Stores both handles and the restitution, and the mean frictions of the two colliders
    // (a missing collider counts as friction 0).
    void SetBodyData(u32 firstID, GameObject* first, u32 secondID, GameObject* second, float restitution);

    // False only when both bodies are live and neither has a physics component.
    bool HasPhysicsBody() const;
    // Whether resolution may act on the contact. A body that was there when the contact
    // was made and is gone now (destroyed during the collision callbacks) makes it
    // unresolvable; a contact made without a second body (the hex grid) stays resolvable.
    // Otherwise: an Ethereal collider stops it, and at least one collider needs Resolve;
    // a body without a collider counts as resolvable.
    bool IsResolvable() const;
    // The contact's bodies as they are now.
    ContactBodies FindBodies() const;
    // When exactly one of two live bodies is awake, wakes the other.
    void WakeSleepingBody();
    void WakeSleepingBody(const ContactBodies& parts);
    // All zero unless the bodies approach along the normal.
    VelocityTerms ComputeVelocityTerms(float restitutionVelocityLimit) const;
    VelocityTerms ComputeVelocityTerms(float restitutionVelocityLimit, const ContactBodies& parts) const;
    // The share of `total` that falls to `self`: by its inverse mass, plus the other's share
    // on every axis along which the other body is frozen.
    static glm::vec3 SplitChange(const glm::vec3& total, const PhysicsComponent* self, const PhysicsComponent* other);
    // One position correction; fills `record` with the shares of both bodies.
    void ApplyPositionChange(PositionChangeRecord& record);
    void ApplyPositionChange(PositionChangeRecord& record, const ContactBodies& parts);
    // One velocity correction, with friction on floors and ceilings.
    void ApplyVelocityChange(float restitutionVelocityLimit);
    void ApplyVelocityChange(float restitutionVelocityLimit, const ContactBodies& parts);
    // Whether the live object is one of the contact's two live bodies.
    bool Involves(const GameObjectHandle& object) const;
    // Whether the contact joins the two live objects, in either order.
    bool Connects(const GameObjectHandle& a, const GameObjectHandle& b) const;

    // A body's physics component, or null when it has none or no longer resolves.
    PhysicsComponent* GetBody(int index) const;

    GameObjectHandle mBodies[2];
    glm::vec3 mRelativePositions[2];
    glm::mat3 mContactBasis;
    glm::vec3 mContactVelocity;
    u32 mCorrectionFlags;
    glm::vec3 mContactPoint;
    float mDesiredVelocityChange;
    float mRestitution;
    glm::vec3 mContactNormal;
    float mPenetration;
    float mStaticFriction;
    float mDynamicFriction;
    glm::vec3 mVelocityChanges[2];
};

// The contacts of the current physics step, in the order the pair tests added them (the
// resolver's tie-break order). Records come from a paged pool and all go back at Clear,
// so once the pool has grown a step allocates no contact from the heap.
//
// The registry holds at most its capacity: beyond it AddContact gives no record, so a
// pile of thousands of shapes inside one another cannot make millions of contacts (and
// a resolution that would take minutes) in one step. Below the capacity nothing changes.
class ContactRegistry
{
public:
    // Far above the contacts of any level: tens of thousands of bodies at rest.
    static constexpr int kDefaultCapacity = 1 << 17;

    ContactRegistry();
    ~ContactRegistry();

    ContactRegistry(const ContactRegistry&) = delete;
    ContactRegistry& operator=(const ContactRegistry&) = delete;

    // Remembers the count as the previous count and returns every contact to the pool.
    void Clear();

    // A fresh record (as a default-constructed contact) appended to the list; null when
    // the registry is full or the pool cannot grow.
    Contact* AddContact();

    int GetCount() const { return mCount; }
    int GetCapacity() const { return mCapacity; }
    bool IsFull() const { return mCount >= mCapacity; }
    // A capacity below 1 counts as 1; contacts already held stay.
    void SetCapacity(int capacity) { mCapacity = capacity > 0 ? capacity : 1; }
    int GetPreviousCount() const { return mPreviousCount; }
    float GetRestitution() const { return mRestitution; }
    int GetContactsPerPage() const { return mContactsPerPage; }

    // The contact list in insertion order.
    const std::vector<Contact*>& GetContacts() const { return mContacts; }
    Contact* GetContact(int index) const { return mContacts[static_cast<size_t>(index)]; }

private:
    void ReturnAll();

    int mContactsPerPage;
    std::vector<Contact*> mContacts;
    int mCount;
    float mRestitution;
    // Paged, with guard bytes and checked releases: a contact given back twice or written
    // past its end ends the program at once. Records never move while the registry lives.
    ObjectAllocator* mPool;
    int mPreviousCount;
    int mCapacity;
};
} // namespace nox
