// Helpers the narrow-phase files share: contact writing, owner checks and the sentinel
// values of the separating-axis searches. Included only by src/physics.
#pragma once

#include "physics/CollisionPrimitives.h"
#include "physics/Contact.h"

#include <glm/glm.hpp>

#include <cmath>

namespace nox
{
namespace pairtests
{
constexpr float kFloatMax = 3.4028235e38f;
// The best-axis index before any axis was accepted.
constexpr unsigned kNoAxis = 0xFFFFFF;

// The rotation of a primitive's owner, as of the primitive's last update (its axes are
// exactly the owner orientation's rotation matrix).
inline const glm::mat3& OwnerRotation(const CollisionPrimitive& primitive)
{
    return primitive.mAxes;
}

// Whether both owners still resolve to live objects.
inline bool OwnersResolve(const CollisionPrimitive& a, const CollisionPrimitive& b)
{
    return a.mOwner.IsValid() && b.mOwner.IsValid();
}

inline void Fill(Contact& contact, const glm::vec3& point, const glm::vec3& normal, float penetration,
                 const GameObjectHandle& first, const GameObjectHandle& second, float restitution)
{
    contact.mContactPoint = point;
    contact.mContactNormal = normal;
    contact.mPenetration = penetration;
    contact.SetBodyData(first.mID, first.mObject, second.mID, second.mObject, restitution);
}

// Writes one contact into a fresh registry record (add) and into the given record. False
// when a record was wanted from the registry and none came.
inline bool WriteContact(ContactRegistry* registry, bool add, Contact* record, const glm::vec3& point,
                         const glm::vec3& normal, float penetration, const GameObjectHandle& first,
                         const GameObjectHandle& second)
{
    const float restitution = registry ? registry->GetRestitution() : 0.0f;
    if (add)
    {
        Contact* contact = registry ? registry->AddContact() : nullptr;
        if (!contact)
            return false;
        Fill(*contact, point, normal, penetration, first, second, restitution);
    }
    if (record)
        Fill(*record, point, normal, penetration, first, second, restitution);
    return true;
}

inline bool IsFinite(float v)
{
    return std::isfinite(v);
}

inline bool IsFinite(const glm::vec3& v)
{
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}
} // namespace pairtests
} // namespace nox
