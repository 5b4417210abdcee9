/*
 * Breaks an object into up to eight debris pieces when it is struck. OnCollision does so at once
 * for a body that carries an ExplosionForceComponent, while PostUpdate tests the strongest
 * contacts, first by the owner's velocity change and then by the other body's momentum. Each route
 * ends in Fracture, which chooses a split point inside the box, destroys the owner and spawns one
 * piece for each octant around that point. PostUpdate and Fracture both give up on an owner whose
 * destruction is pending, so it is not broken twice.
 */
#include "game/setpieces/FractureComponent.h"

#include "core/Logger.h"
#include "core/System.h"
#include "game/gameplay/GameplayServices.h"
#include "game/setpieces/ExplosionForceComponent.h"
#include "game/spawning/LifeTimeComponent.h"
#include "graphics/GraphicsComponent.h"
#include "objects/ComponentSettings.h"
#include "objects/ComponentState.h"
#include "objects/GameObject.h"
#include "objects/GameObjectManager.h"
#include "physics/CollisionDetComponent.h"
#include "physics/CollisionPrimitives.h"
#include "physics/PhysicsComponent.h"
#include "physics/PhysicsManager.h"

#include <algorithm>
#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec4.hpp>

#include <cmath>

namespace
{
const char kDebrisArchetype[] = "BoxDebris.xml";
const char kFractureSound[] = "Fracture.xml";
const char kDebrisShader[] = "Dissolve.xml";

nox::PhysicsManager* Physics()
{
    return nox::System::Instance()->mPhysicsManager;
}

// The contact's other body than `self`: the first body unless that is `self`.
const nox::GameObjectHandle& OtherBody(const nox::Contact& contact, const nox::GameObject& self)
{
    return contact.mBodies[0].mID != self.GetID() ? contact.mBodies[0] : contact.mBodies[1];
}

// Null for an object without a collision component, so callers must test the result.
nox::CollisionPrimitive* PrimitiveOf(const nox::GameObject& object)
{
    return object.mCollisionDetComponent ? object.mCollisionDetComponent->GetPrimitive() : nullptr;
}
} // namespace

FractureComponent::FractureComponent() : nox::Component(kComponentType), mFractureLimit(0.0f), mImpact(0.0f)
{
}

// Lists the recorded fields once for saving and loading alike, so the two cannot drift apart. A
// null master gives each field a null counterpart. mContact is left out, since PostUpdate fetches
// it anew before reading it.
template <class Record> void FractureComponent::RecordFields(Record& record, const FractureComponent* m)
{
    record.Field(mFractureLimit, m ? &m->mFractureLimit : nullptr);
    record.Field(mImpact, m ? &m->mImpact : nullptr);
}

// mImpact is absent because it is measured during play, not configured.
template <class Settings> void FractureComponent::SettingFields(Settings& s)
{
    s.Field("FractureLimit", &FractureComponent::mFractureLimit);
}

void FractureComponent::SaveState(nox::MemoryPool* pool, const nox::Component* master, bool delta)
{
    nox::SaveRecord<u8>(*this, *pool, static_cast<const FractureComponent*>(master), delta);
}

void FractureComponent::LoadState(nox::MemoryPool* pool, const nox::Component* master)
{
    nox::LoadRecord<u8>(*this, *pool, static_cast<const FractureComponent*>(master));
}

void FractureComponent::ParseXMLElement(const std::string& name, const std::string& text, const tinyxml2::XMLElement*)
{
    if (!nox::ParseSetting(*this, name, text))
        NOX_LOG(2) << "FractureComponent::ParseXMLElement| Incorrect data for Fracture Component" << std::endl;
}

void FractureComponent::CopyFrom(const nox::Component* source)
{
    const auto* s = static_cast<const FractureComponent*>(source);
    mFractureLimit = s->mFractureLimit;
    mImpact = s->mImpact;
}

void FractureComponent::OnCollision(nox::GameObjectHandle* other)
{
    if (!mOwner || !other || !other->IsValid())
        return;
    nox::GameObject& body = *other->mObject;
    // A blast breaks the object whatever mFractureLimit says.
    if (body.FindComponent<ExplosionForceComponent>())
        if (nox::PhysicsManager* physics = Physics())
            Fracture(physics->GetContact(nox::GameObjectHandle(mOwner->GetID(), mOwner), *other));
    // Only a provisional value: PostUpdate overwrites it with the contact's velocity change before
    // comparing it with the limit.
    if (mOwner->mPhysicsComponent && body.mPhysicsComponent)
        mImpact = glm::length(mOwner->mPhysicsComponent->mVelocity);
}

void FractureComponent::PostUpdate()
{
    nox::PhysicsManager* physics = Physics();
    if (!physics || !mOwner || mOwner->GetID() == 0 || mOwner->mDestroyPending)
        return;
    const nox::CollisionDetComponent* collider = mOwner->mCollisionDetComponent;
    // The owner's physics component is tested here because the momentum test at the end uses it
    // without a further check.
    if (!collider || !collider->IsTouched() || !mOwner->mPhysicsComponent)
        return;
    const nox::GameObjectHandle self(mOwner->GetID(), mOwner);

    // A hard blow: the velocity change in the strongest contact.
    mContact = physics->GetStrongestContact(self, -1);
    // The velocity changes are indexed like the bodies, so the slot picks the owner's own change.
    const int slot = mContact.mBodies[0].mID == mOwner->GetID() ? 0 : 1;
    mImpact = glm::length(mContact.mVelocityChanges[slot]);
    // Stands before the limit test, so a contact without a valid other body breaks nothing,
    // however large the impact.
    if (!OtherBody(mContact, *mOwner).IsValid())
        return;
    // With the default limit of 0, any velocity change at all is enough.
    if (mImpact > mFractureLimit)
    {
        Fracture(mContact);
        return;
    }

    // A heavier body ramming it.
    mContact = physics->GetStrongestContact(self, NOX_CT_PHYSICS);
    // This refers into mContact, which must not be reassigned while rammer is in use.
    const nox::GameObjectHandle& rammer = OtherBody(mContact, *mOwner);
    if (!rammer.IsValid())
        return;
    nox::GameObject& other = *rammer.mObject;
    // These exceptions cover the momentum test alone; the same bodies can still break the object
    // through the velocity change above.
    if (other.GetName() == "Hero" || other.FindComponent<FractureComponent>() ||
        other.FindComponent<LifeTimeComponent>() || !other.mPhysicsComponent)
        return;
    const float momentum = glm::length(other.mPhysicsComponent->mVelocity) * other.mPhysicsComponent->GetMass();
    // Momentum is compared with a plain mass, so the ratio of the masses sets the speed needed: a
    // rammer of equal mass must exceed speed 1, one of twice the mass only 0.5.
    if (momentum > mOwner->mPhysicsComponent->GetMass())
        Fracture(mContact);
}

// Does nothing unless the owner has a collision primitive and a physics component and the object
// manager exists. The checks come first because the owner is destroyed before the pieces are made.
void FractureComponent::Fracture(const nox::Contact& contact)
{
    if (!mOwner || mOwner->GetID() == 0 || mOwner->mDestroyPending)
        return;
    nox::GameObject& a = *mOwner;
    nox::CollisionPrimitive* primitive = PrimitiveOf(a);
    nox::PhysicsComponent* body = a.mPhysicsComponent;
    nox::GameObjectManager* objects = Objects();
    if (!primitive || !body || !objects)
        return;

    // The other body, and the normal pointing from it towards this object.
    const bool ownerFirst = contact.mBodies[0].mID == a.GetID();
    const nox::GameObjectHandle& b = ownerFirst ? contact.mBodies[1] : contact.mBodies[0];
    const glm::vec3 worldNormal = ownerFirst ? contact.mContactNormal : -contact.mContactNormal;

    // The split point in the box's frame: the impact point, moved onto the plane through the
    // centre across the normal.
    const glm::vec3 h = primitive->GetHalfExtents();
    const glm::vec3 centre = primitive->GetWorldPosition();
    const glm::quat inverse = glm::inverse(a.mOrientation);
    // Undoing the rotation and then the scale puts the impact point in the same unscaled frame as
    // the half extents h.
    const glm::vec3 p = (inverse * (contact.mContactPoint - centre)) / a.mScale;
    glm::vec3 n = inverse * worldNormal;
    const float normalLength = glm::length(n);
    n = normalLength > 1e-6f ? n / normalLength : glm::vec3(0.0f);
    // For a normal along a box axis this clears that one coordinate: n = (1, 0, 0) and p = (0.5,
    // 0.2, -0.1) give (0, 0.2, -0.1). A zero normal leaves p as it is.
    glm::vec3 split = p * (glm::vec3(1.0f) - n * n);
    glm::vec3 contactPoint = contact.mContactPoint;
    if (b.IsValid())
    {
        const nox::CollisionPrimitive* other = PrimitiveOf(*b.mObject);
        if (other && other->GetType() == NOX_PR_BOX)
        {
            // Against another box the split goes through the centre, which makes eight equal
            // pieces.
            split = glm::vec3(0.0f);
            // With a normal of (0, 1, 0) only the height offset from the centre is kept, so the
            // pieces fly apart evenly around that axis.
            contactPoint = centre + (contactPoint - centre) * worldNormal * worldNormal;
        }
    }

    // What the pieces take from the object, kept before it is destroyed.
    const glm::mat4 world = a.GetWorldMatrix();
    const glm::vec3 scale = a.mScale;
    const glm::vec3 previousPosition = a.mPrevPosition;
    const glm::quat orientation = a.mOrientation;
    const glm::vec3 velocity = body->mVelocity;
    const float inverseMass = body->GetInverseMass();
    const nox::GameObjectHandle self(a.GetID(), &a);
    const std::string label = a.GetLogName();
    objects->DestroyObject(self);

    // Mass per unit of piece size; an immovable object has none to share out, and its pieces
    // keep the debris archetype's mass.
    const float share = glm::length(h) * 8.0f * inverseMass;
    const bool shareMass = share > 0.0f && std::isfinite(share);
    const float k = shareMass ? 1.0f / share : 0.0f;

    int pieces = 0;
    // Each bit of i picks the lower or upper part along one axis. For i = 5, binary 101, the piece
    // is upper in x, lower in y and upper in z, from (split.x, -h.y, split.z) to (h.x, split.y,
    // h.z).
    for (int i = 0; i < 8; ++i)
    {
        glm::vec3 start;
        glm::vec3 end;
        for (int axis = 0; axis < 3; ++axis)
        {
            const bool upper = (i >> axis) & 1;
            start[axis] = upper ? split[axis] : -h[axis];
            end[axis] = upper ? h[axis] : split[axis];
        }
        glm::vec3 half = (end - start) * 0.5f;
        const glm::vec3 pieceCentre = start + half;
        const glm::vec3 w = glm::vec3(world * glm::vec4(pieceCentre, 1.0f));
        const glm::vec3 away = w - contactPoint;
        const float awayLength = glm::length(away);
        // A piece centred on the contact point has no direction to fly in and keeps just the
        // velocity inherited from the object.
        const glm::vec3 d = awayLength > 0.001f ? away / awayLength : glm::vec3(0.0f);

        const nox::GameObjectHandle piece = objects->MakeInstanceAt(kDebrisArchetype, previousPosition, orientation);
        // A piece that cannot be made is skipped, and the count in the log line is lower for it.
        if (!piece.IsValid())
            continue;
        nox::GameObject& debris = *piece.mObject;
        ++pieces;
        PlayGameSound(kFractureSound, piece);
        if (debris.mGraphicsComponent && a.mGraphicsComponent)
        {
            debris.mGraphicsComponent->CopyFrom(a.mGraphicsComponent);
            // Set after the copy, so that the copy cannot put the owner's shader back.
            debris.mGraphicsComponent->SetShader(kDebrisShader);
        }
        debris.mPosition = w;
        debris.mOrientation = orientation;
        MarkTransformChanged(debris);
        if (debris.mPhysicsComponent)
            debris.mPhysicsComponent->mVelocity = velocity + kPieceSpeed * d;

        nox::CollisionPrimitive* box = PrimitiveOf(debris);
        const glm::vec3 boxHalf = box ? box->GetHalfExtents() : glm::vec3(0.5f);
        glm::vec3 pieceScale;
        for (int axis = 0; axis < 3; ++axis)
        {
            if (half[axis] == 0.0f)
                half[axis] = 0.3f;
            // Makes the debris box as large as the piece: half 0.5 at owner scale 2 over a debris
            // half extent of 0.25 gives scale 4.
            pieceScale[axis] = boxHalf[axis] != 0.0f ? half[axis] * scale[axis] / boxHalf[axis] : 1.0f;
        }
        debris.SetScale(pieceScale);
        // Belongs between SetScale and the mass below, which is worked out from the box's world
        // size.
        if (debris.mCollisionDetComponent)
            debris.mCollisionDetComponent->UpdatePrimitive();
        // Mass follows the length of the piece's size, not its volume: a length of 3 with k = 0.5
        // gives 0.015.
        if (box && debris.mPhysicsComponent && shareMass)
            debris.mPhysicsComponent->SetMass(glm::length(box->GetWorldSize()) * k * 0.01f);
    }
    NOX_LOG(1) << "FractureComponent::Fracture | \"" << label << "\" breaks into " << pieces << " pieces" << std::endl;
}

bool FractureComponent::SaveXML(tinyxml2::XMLElement* element, tinyxml2::XMLDocument* document, nox::GameObject* master)
{
    return nox::SaveSettings(*this, element, document, master);
}
