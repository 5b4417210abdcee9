/*
 * Corrects overlapping or approaching bodies pair by pair and manages the storage of their
 * contacts. A contact comes from AddContact, receives its handles, restitution and mean frictions
 * through SetBodyData, and is then corrected by ApplyPositionChange and ApplyVelocityChange, which
 * write straight to the objects' positions and the bodies' velocities. Both corrections work from
 * a ContactBodies snapshot, and the overloads without one take a new snapshot through FindBodies
 * at each call. Contacts sit in pool memory until Clear or the registry's destructor returns them,
 * so no pointer to one may be kept beyond that.
 */
#include "physics/Contact.h"

#include "core/ObjectAllocator.h"
#include "objects/GameObject.h"
#include "physics/CollisionDetComponent.h"
#include "physics/LiveObject.h"
#include "physics/PhysicsComponent.h"

#include <cmath>
#include <new>

namespace nox
{
namespace
{
CollisionDetComponent* ColliderOf(const GameObjectHandle& handle)
{
    GameObject* object = LiveObject(handle);
    return object ? object->mCollisionDetComponent : nullptr;
}

// A missing body has inverse mass 0, as if infinitely heavy, so the other body takes the whole
// correction.
float InverseMassOf(const PhysicsComponent* body)
{
    return body ? body->mInverseMass : 0.0f;
}

// The velocity and last velocity change count only for an awake body.
glm::vec3 MovingVelocity(const PhysicsComponent* body)
{
    return body && body->IsAwake() ? body->mVelocity : glm::vec3(0.0f);
}

glm::vec3 MovingAcceleration(const PhysicsComponent* body)
{
    return body && body->IsAwake() ? body->mLastVelocityChange : glm::vec3(0.0f);
}

bool IsFinite(const glm::vec3& v)
{
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// The contact pool's configuration: paged, 512 a page, no page limit, guard bytes and
// checked releases.
ObjectAllocatorConfig ContactPoolConfig(int perPage)
{
    ObjectAllocatorConfig config;
    config.mUsePlainNew = false;
    config.mObjectsPerPage = static_cast<u32>(perPage);
    config.mMaxPages = 0xFFFFFFFFu;
    config.mDebug = true;
    config.mPadBytes = 4;
    config.mHeaderBytes = 4;
    config.mAlignment = 0;
    config.mLeftAlignSize = 4;
    config.mInterAlignSize = 4;
    return config;
}
} // namespace

Contact::Contact()
    : mBodies(), mRelativePositions{glm::vec3(0.0f), glm::vec3(0.0f)}, mContactBasis(1.0f), mContactVelocity(0.0f),
      mCorrectionFlags(0), mContactPoint(0.0f), mDesiredVelocityChange(0.0f), mRestitution(0.0f), mContactNormal(0.0f),
      mPenetration(0.0f), mStaticFriction(0.0f),
      mDynamicFriction(0.0f), mVelocityChanges{glm::vec3(0.0f), glm::vec3(0.0f)}
{
}

// The handles must be stored before the frictions are worked out, because ColliderOf looks the
// objects up through them. Frictions of 0.6 and 0.2 give 0.4; 0.6 against a body without a
// collider gives 0.3.
void Contact::SetBodyData(u32 firstID, GameObject* first, u32 secondID, GameObject* second, float restitution)
{
    mBodies[0].mID = firstID;
    mBodies[0].mObject = first;
    mBodies[1].mID = secondID;
    mBodies[1].mObject = second;
    mRestitution = restitution;

    // The means start from zero: a body without a collider (or the grid) adds nothing.
    mStaticFriction = 0.0f;
    mDynamicFriction = 0.0f;
    if (const CollisionDetComponent* collider = ColliderOf(mBodies[0]))
    {
        mStaticFriction = collider->mStaticFriction;
        mDynamicFriction = collider->mDynamicFriction;
    }
    if (const CollisionDetComponent* collider = ColliderOf(mBodies[1]))
    {
        mStaticFriction += collider->mStaticFriction;
        mDynamicFriction += collider->mDynamicFriction;
    }
    mStaticFriction *= 0.5f;
    mDynamicFriction *= 0.5f;
}

PhysicsComponent* Contact::GetBody(int index) const
{
    GameObject* object = LiveObject(mBodies[index]);
    return object ? object->mPhysicsComponent : nullptr;
}

// A body that is gone or absent makes the answer true, so a contact with the hex grid passes even
// though it has just one object.
bool Contact::HasPhysicsBody() const
{
    GameObject* first = LiveObject(mBodies[0]);
    GameObject* second = LiveObject(mBodies[1]);
    if (!first || !second)
        return true;
    return first->mPhysicsComponent || second->mPhysicsComponent;
}

bool Contact::IsResolvable() const
{
    // A body that was there and is gone: pushing the other body out of where it was would
    // resolve the contact against nothing.
    for (const GameObjectHandle& body : mBodies)
        if (body.mID != 0 && !body.IsValid())
            return false;

    // The check for vanished bodies has to come first: ColliderOf gives null for them too, and the
    // test below would then take them for bodies without a collider and call the contact
    // resolvable.
    const CollisionDetComponent* first = ColliderOf(mBodies[0]);
    const CollisionDetComponent* second = ColliderOf(mBodies[1]);
    if (!first || !second)
        return true;
    if (first->IsEthereal() || second->IsEthereal())
        return false;
    return first->IsResolve() || second->IsResolve();
}

// The pointers are a snapshot and do not follow the handles. Take a new one if an object, its
// components or its collider's flags may have changed since.
ContactBodies Contact::FindBodies() const
{
    ContactBodies parts;
    for (int i = 0; i < 2; ++i)
    {
        GameObject* object = LiveObject(mBodies[i]);
        parts.objects[i] = object;
        parts.bodies[i] = object ? object->mPhysicsComponent : nullptr;
        parts.colliders[i] = object ? object->mCollisionDetComponent : nullptr;
    }
    parts.resolvable = IsResolvable();
    return parts;
}

void Contact::WakeSleepingBody()
{
    WakeSleepingBody(FindBodies());
}

void Contact::WakeSleepingBody(const ContactBodies& parts)
{
    if (!parts.objects[0] || !parts.objects[1])
        return;
    PhysicsComponent* a = parts.bodies[0];
    PhysicsComponent* b = parts.bodies[1];
    const bool firstAwake = a && a->IsAwake();
    const bool secondAwake = b && b->IsAwake();
    // Equal states need no action, whether both are awake or neither is. A body without a physics
    // component counts as not awake, so the sleeper chosen below can be null.
    if (firstAwake == secondAwake)
        return;
    PhysicsComponent* sleeper = firstAwake ? b : a;
    if (sleeper)
        sleeper->SetAwake(true);
}

VelocityTerms Contact::ComputeVelocityTerms(float restitutionVelocityLimit) const
{
    return ComputeVelocityTerms(restitutionVelocityLimit, FindBodies());
}

VelocityTerms Contact::ComputeVelocityTerms(float restitutionVelocityLimit, const ContactBodies& parts) const
{
    VelocityTerms terms;
    const PhysicsComponent* first = parts.bodies[0];
    const PhysicsComponent* second = parts.bodies[1];
    const glm::vec3 relative = MovingVelocity(first) - MovingVelocity(second);
    // The normal points toward the first body, so a negative d means the bodies approach.
    // Separating or resting bodies leave with all terms zero, which makes the later impulse zero
    // as well.
    const float d = glm::dot(relative, mContactNormal);
    if (d >= 0.0f)
        return terms;

    terms.mRelativeVelocity = relative;
    float closing = -d;
    const float e = glm::dot(mContactNormal, MovingAcceleration(first) - MovingAcceleration(second));
    if (e < 0.0f)
        closing -= e;
    // Approaches slower than the limit get no bounce, so the change only cancels the approach.
    // This keeps resting bodies from jittering.
    const float restitution = restitutionVelocityLimit > std::fabs(d) ? 0.0f : mRestitution;
    terms.mClosingSpeed = closing;
    terms.mAccelerationTerm = e;
    // The change cancels the approach and adds the rebound. With d = -2, no acceleration term and
    // restitution 0.5 it is 2 * 0.5 + 2 = 3, which turns a normal velocity of -2 into +1.
    terms.mDesiredChange = closing * restitution - d;
    return terms;
}

glm::vec3 Contact::SplitChange(const glm::vec3& total, const PhysicsComponent* self, const PhysicsComponent* other)
{
    glm::vec3 result = total * InverseMassOf(self);
    if (other)
    {
        for (int axis = 0; axis < 3; ++axis)
            if (other->mFreezePosition[axis])
                result[axis] += total[axis] * other->mInverseMass;
    }
    return result;
}

void Contact::ApplyPositionChange(PositionChangeRecord& record)
{
    ApplyPositionChange(record, FindBodies());
}

void Contact::ApplyPositionChange(PositionChangeRecord& record, const ContactBodies& parts)
{
    // The flag is set before the early exits, so it says that a position correction was tried, not
    // that anything moved. The velocity correction does the same with bit 0x1.
    mCorrectionFlags |= 0x2u;
    if (!parts.resolvable || !(mPenetration > 0.0f))
        return;
    PhysicsComponent* const* bodies = parts.bodies;
    const float totalInverseMass = InverseMassOf(bodies[0]) + InverseMassOf(bodies[1]);
    // Two immovable bodies cannot be separated, and the division below needs a positive sum. The
    // negated comparison also stops a NaN.
    if (!(totalInverseMass > 0.0f))
        return;
    const glm::vec3 total = mContactNormal * (mPenetration / totalInverseMass);
    if (!IsFinite(total))
        return;

    for (int i = 0; i < 2; ++i)
    {
        PhysicsComponent* self = bodies[i];
        if (!self || !self->IsEnabled())
            continue;
        const glm::vec3 share = Contact::SplitChange(total, self, bodies[1 - i]);
        // The second body moves against the normal, hence the sign. The share is recorded before
        // the collider is checked, so a body whose collider does not resolve has an entry although
        // it stays put. A null or disabled body leaves its entry as the caller passed it.
        record.mChange[i] = i == 0 ? share : -share;
        GameObject* object = parts.objects[i];
        CollisionDetComponent* collider = parts.colliders[i];
        if (!collider || !collider->IsResolve())
            continue;
        PhysicsComponent::ApplyFreeze(self->mFreezePosition, record.mChange[i]);
        object->mPosition += record.mChange[i];
        // The position is written directly, so the cached matrices have to be marked stale by
        // hand, and the collider's primitive must follow at once for later tests to see the new
        // place.
        object->mWorldMatrixValid = 0;
        object->mInvWorldMatrixValid = 0;
        collider->UpdatePrimitive();
    }
}

void Contact::ApplyVelocityChange(float restitutionVelocityLimit)
{
    ApplyVelocityChange(restitutionVelocityLimit, FindBodies());
}

void Contact::ApplyVelocityChange(float restitutionVelocityLimit, const ContactBodies& parts)
{
    mCorrectionFlags |= 0x1u;
    if (!parts.resolvable)
        return;
    // The terms are computed once, before either velocity changes, so both bodies receive shares
    // of the same impulse.
    const VelocityTerms terms = ComputeVelocityTerms(restitutionVelocityLimit, parts);
    PhysicsComponent* const* bodies = parts.bodies;
    const float totalInverseMass = InverseMassOf(bodies[0]) + InverseMassOf(bodies[1]);
    if (!(totalInverseMass > 0.0f))
        return;

    const float j = terms.mDesiredChange / totalInverseMass;
    glm::vec3 impulse = mContactNormal * j;
    const glm::vec3 sliding =
        (terms.mRelativeVelocity + mContactNormal * (terms.mClosingSpeed + terms.mAccelerationTerm)) / totalInverseMass;

    // Friction only on floors and ceilings; walls get none.
    if (std::fabs(mContactNormal.y) >= 0.707f)
    {
        // Sliding within the static limit is cancelled entirely; beyond it, friction only reduces
        // it. With j = 3, static friction 0.5 and dynamic friction 0.4, a sliding term of 1 is
        // below 1.5 and vanishes, while one of 2 is reduced by 1.2.
        const float slidingLength = glm::length(sliding);
        if (slidingLength <= j * mStaticFriction)
            impulse -= sliding;
        else if (slidingLength > 0.0f)
            impulse -= (sliding / slidingLength) * (glm::length(impulse) * mDynamicFriction);
    }
    // A single NaN or infinity written to a velocity would spread to positions and further
    // contacts, so such an impulse is dropped whole.
    if (!IsFinite(impulse))
        return;

    for (int i = 0; i < 2; ++i)
    {
        PhysicsComponent* self = bodies[i];
        if (!self || !self->IsEnabled())
            continue;
        CollisionDetComponent* collider = parts.colliders[i];
        if (!collider || !collider->IsResolve())
            continue;
        glm::vec3 change = Contact::SplitChange(impulse, self, bodies[1 - i]);
        if (i == 1)
            change = -change;
        PhysicsComponent::ApplyFreeze(self->mFreezePosition, change);
        // Stored after the freeze, so this is exactly what was added to the velocity. A skipped
        // body keeps its earlier entry.
        mVelocityChanges[i] = change;
        self->mVelocity += change;
    }
}

// Both of the contact's bodies must still be valid, so a contact that has lost one matches
// nothing, not even its surviving body.
bool Contact::Involves(const GameObjectHandle& object) const
{
    if (!object.IsValid() || !mBodies[0].IsValid() || !mBodies[1].IsValid())
        return false;
    return object.mID == mBodies[0].mID || object.mID == mBodies[1].mID;
}

bool Contact::Connects(const GameObjectHandle& a, const GameObjectHandle& b) const
{
    if (!a.IsValid() || !b.IsValid() || !mBodies[0].IsValid() || !mBodies[1].IsValid())
        return false;
    return (mBodies[0].mID == a.mID && mBodies[1].mID == b.mID) || (mBodies[1].mID == a.mID && mBodies[0].mID == b.mID);
}

// The page size is given twice, once for GetContactsPerPage and once for the pool, and the two
// must stay equal.
ContactRegistry::ContactRegistry()
    : mContactsPerPage(512), mCount(0), mRestitution(0.0f),
      mPool(new ObjectAllocator(sizeof(Contact), ContactPoolConfig(512))), mPreviousCount(0),
      mCapacity(kDefaultCapacity)
{
}

ContactRegistry::~ContactRegistry()
{
    // The contacts live in the pool's memory, so they have to be destroyed and returned before the
    // pool is deleted.
    ReturnAll();
    delete mPool;
}

void ContactRegistry::ReturnAll()
{
    // Returned in reverse so that the next step hands the same records out in the same order.
    for (size_t i = mContacts.size(); i > 0; --i)
    {
        Contact* contact = mContacts[i - 1];
        // AddContact builds records by placement new, so the destructor is called explicitly and
        // the memory goes back to the pool; a plain delete would hand it to the wrong allocator.
        contact->~Contact();
        mPool->Free(contact);
    }
    mContacts.clear();
}

void ContactRegistry::Clear()
{
    // The count must be saved before it is reset. ReturnAll empties the list but leaves mCount
    // alone, so the reset below is needed to keep the two in step.
    mPreviousCount = mCount;
    ReturnAll();
    mCount = 0;
}

Contact* ContactRegistry::AddContact()
{
    // If the capacity was lowered below the current count, this refuses new contacts until the
    // next Clear. Callers must check for null.
    if (IsFull())
        return nullptr;
    Contact* contact = new (mPool->Allocate()) Contact();
    mContacts.push_back(contact);
    ++mCount;
    return contact;
}
} // namespace nox
