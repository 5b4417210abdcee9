// The ray casts and shape queries of the PhysicsManager: read-only passes over a group's
// colliders that answer gameplay, the editor and the user interface between steps.
#include "core/EngineEnums.h"
#include "core/System.h"
#include "grid/GridManager.h"
#include "objects/GameObject.h"
#include "objects/GameObjectCollection.h"
#include "physics/ColliderTree.h"
#include "physics/CollisionDetComponent.h"
#include "physics/CollisionPrimitives.h"
#include "physics/HexCollision.h"
#include "physics/NarrowPhase.h"
#include "physics/PhysicsManager.h"
#include "physics/Ray.h"

#include <glm/glm.hpp>

#include <limits>
#include <vector>

namespace nox
{
namespace
{
// The ray against one primitive, by its type. The normal is written only when asked for.
bool RayTestPrimitive(const Ray& ray, const CollisionPrimitive& primitive, float& t, glm::vec3& point,
                      glm::vec3* normal)
{
    switch (primitive.GetType())
    {
    case NOX_PR_PLANE:
    {
        const auto& plane = static_cast<const CollisionPlane&>(primitive);
        if (!RayTestPlane(ray, plane, t, point))
            return false;
        if (normal)
            *normal = plane.mNormal;
        return true;
    }
    case NOX_PR_SPHERE:
    {
        if (!RayTestSphere(ray, static_cast<const CollisionSphere&>(primitive), t, point))
            return false;
        if (normal)
        {
            const glm::vec3 outward = point - primitive.GetWorldPosition();
            const float length = glm::length(outward);
            // A ray starting at the very centre has no outward direction: it faces back
            // along the ray instead of becoming NaN.
            *normal = length > 0.0f ? outward / length : -ray.mDirection;
        }
        return true;
    }
    case NOX_PR_BOX:
        return RayTestBox(ray, static_cast<const CollisionBox&>(primitive), t, point, normal);
    case NOX_PR_CAPSULE:
        return RayTestBox(ray, static_cast<const CollisionCapsule&>(primitive).mCore, t, point, normal);
    case NOX_PR_HEXAGON:
        return RayTestHexagon(ray, static_cast<const CollisionHexagon&>(primitive), t, point, normal);
    default:
        return false;
    }
}

bool MeetsMask(u32 bits, int mask)
{
    return (bits & static_cast<u32>(mask)) != 0;
}

// The filters every ray cast applies before the shape test. `excluded` is the resolved
// excluded object's ID (0 for none). Returns the collider to test, or null to skip.
const CollisionDetComponent* RayCandidate(const GameObjectHandle& handle, u32 excluded,
                                          const GameObjectGroup* excludedGroup, int excludedPrimType,
                                          int excludedCompType, bool skipEthereal, int excludedTypeMask)
{
    if (!handle.IsValid())
        return nullptr;
    const GameObject* object = handle.mObject;
    const u32 id = object->GetID();
    if (excluded != 0 && id == excluded)
        return nullptr;
    if (excludedGroup && excludedGroup->Find(id).IsValid())
        return nullptr;
    if (excludedCompType != -1 && object->FindComponentByType(static_cast<u32>(excludedCompType)))
        return nullptr;
    if (excludedTypeMask != -1 && MeetsMask(object->GetTypeMask(), excludedTypeMask))
        return nullptr;
    const CollisionDetComponent* collider = object->mCollisionDetComponent;
    if (!collider || !collider->mPrimitive)
        return nullptr;
    if (collider->mPrimitive->GetType() == excludedPrimType && excludedPrimType != -1)
        return nullptr;
    if (skipEthereal && collider->IsEthereal())
        return nullptr;
    return collider;
}

u32 ExcludedID(const GameObjectHandle& excludedObject)
{
    return excludedObject.IsValid() ? excludedObject.mObject->GetID() : 0u;
}
} // namespace

GameObjectHandle PhysicsManager::RayCastNearest(const Ray& ray, const GameObjectGroup& group, float& t,
                                                glm::vec3& point, glm::vec3* normal,
                                                const GameObjectHandle& excludedObject,
                                                const GameObjectGroup* excludedGroup, int excludedPrimType,
                                                int excludedCompType, int typeMask, bool skipEthereal,
                                                int excludedTypeMask) const
{
    t = std::numeric_limits<float>::max();
    GameObjectHandle nearest;
    int nearestOrder = std::numeric_limits<int>::max();
    const u32 excluded = ExcludedID(excludedObject);
    // A hit counts when it is nearer, or as near and earlier in group order: the result of
    // walking the group in order and taking only strictly nearer hits, whatever order the
    // colliders are tested in.
    const auto test = [&](const GameObjectHandle& handle, int order)
    {
        const CollisionDetComponent* collider = RayCandidate(handle, excluded, excludedGroup, excludedPrimType,
                                                             excludedCompType, skipEthereal, excludedTypeMask);
        if (!collider)
            return;
        float hitT = 0.0f;
        glm::vec3 hitPoint(0.0f);
        glm::vec3 hitNormal(0.0f);
        if (!RayTestPrimitive(ray, *collider->mPrimitive, hitT, hitPoint, normal ? &hitNormal : nullptr))
            return;
        if (!(hitT < t || (hitT == t && order < nearestOrder)))
            return;
        if (typeMask != -1 && !MeetsMask(handle.mObject->GetTypeMask(), typeMask))
            return;
        t = hitT;
        nearestOrder = order;
        nearest = handle;
        point = hitPoint;
        if (normal)
            *normal = hitNormal;
    };
    if (const ColliderTree* tree = TreeFor(group))
    {
        tree->WalkSegment(
            ray, [&](int order) { test(tree->Handle(order), order); }, [&](float enter) { return enter > t; });
        return nearest;
    }
    int order = 0;
    for (const auto& entry : group.mHandles)
        test(entry.second, order++);
    return nearest;
}

void PhysicsManager::RayCastAll(const Ray& ray, const GameObjectGroup& group, GameObjectGroup& hits, bool wantNormal,
                                const GameObjectHandle& excludedObject, const GameObjectGroup* excludedGroup,
                                int excludedPrimType, int excludedCompType, int typeMask, bool skipEthereal) const
{
    const u32 excluded = ExcludedID(excludedObject);
    // Copied first: the output may be the group being walked.
    std::vector<GameObjectHandle> found;
    const auto test = [&](const GameObjectHandle& handle)
    {
        const CollisionDetComponent* collider =
            RayCandidate(handle, excluded, excludedGroup, excludedPrimType, excludedCompType, skipEthereal, -1);
        if (!collider)
            return;
        float hitT = 0.0f;
        glm::vec3 hitPoint(0.0f);
        glm::vec3 hitNormal(0.0f);
        if (!RayTestPrimitive(ray, *collider->mPrimitive, hitT, hitPoint, wantNormal ? &hitNormal : nullptr))
            return;
        if (typeMask != -1 && !MeetsMask(handle.mObject->GetTypeMask(), typeMask))
            return;
        found.push_back(handle);
    };
    if (const ColliderTree* tree = TreeFor(group))
    {
        tree->Crossed(ray, mQueryOrders);
        for (int order : mQueryOrders)
            test(tree->Handle(order));
    }
    else
    {
        for (const auto& entry : group.mHandles)
            test(entry.second);
    }
    for (const GameObjectHandle& handle : found)
        hits.Add(handle);
}

GameObjectHandle PhysicsManager::RayCastObject(const Ray& ray, const GameObjectHandle& object, float& t,
                                               glm::vec3& point, glm::vec3* normal, int excludedPrimType,
                                               int excludedCompType, int typeMask, bool skipEthereal) const
{
    const CollisionDetComponent* collider =
        RayCandidate(object, 0u, nullptr, excludedPrimType, excludedCompType, skipEthereal, -1);
    if (!collider)
        return GameObjectHandle();
    float hitT = 0.0f;
    glm::vec3 hitPoint(0.0f);
    glm::vec3 hitNormal(0.0f);
    if (!RayTestPrimitive(ray, *collider->mPrimitive, hitT, hitPoint, normal ? &hitNormal : nullptr))
        return GameObjectHandle();
    if (typeMask != -1 && !MeetsMask(object.mObject->GetTypeMask(), typeMask))
        return GameObjectHandle();
    t = hitT;
    point = hitPoint;
    if (normal)
        *normal = hitNormal;
    return object;
}

Contact PhysicsManager::QueryPrimitive(const CollisionPrimitive& primitive, const GameObjectGroup& group,
                                       const GameObjectHandle& excludedObject)
{
    Contact result;
    const int type = primitive.GetType();
    const GridManager* grid = System::Exists() ? System::Instance()->mGridManager : nullptr;
    if (grid && grid->GetCellCount() > 0 && (type == NOX_PR_SPHERE || type == NOX_PR_BOX || type == NOX_PR_CAPSULE))
    {
        if (TestPrimitiveGrid(*grid, primitive, &mContactRegistry, false, &result))
            return result;
    }

    const u32 excluded = ExcludedID(excludedObject);
    const auto test = [&](const GameObjectHandle& handle)
    {
        if (!handle.IsValid())
            return false;
        const GameObject* object = handle.mObject;
        if (excluded != 0 && object->GetID() == excluded)
            return false;
        const CollisionDetComponent* collider = object->mCollisionDetComponent;
        if (!collider || !collider->mPrimitive || !collider->IsEnabled() || collider->IsEthereal())
            return false;
        // Every pair is tested in the order of its test's name, the query first for two
        // shapes of one kind, so the contact is oriented as in the physics step. A sphere
        // against a capsule or a hexagon reports its contact like every other pair.
        return TestPrimitivePair(primitive, *collider->mPrimitive, &mContactRegistry, false, &result);
    };
    glm::vec3 low(0.0f);
    glm::vec3 high(0.0f);
    const ColliderTree* tree = TreeFor(group);
    if (tree && ContactBounds(primitive, low, high))
    {
        // Only colliders whose bounds meet the probe's can touch it; in group order.
        tree->Overlapping(low, high, mQueryOrders);
        for (int order : mQueryOrders)
            if (test(tree->Handle(order)))
                return result;
        return Contact();
    }
    for (const auto& entry : group.mHandles)
        if (test(entry.second))
            return result;
    return Contact();
}

// A group asked about often while nothing changes gets a tree; until then (and for a group
// asked about once between changes) the queries walk the group, which costs less than
// building the tree would.
const ColliderTree* PhysicsManager::TreeFor(const GameObjectGroup& group) const
{
    if (mColliderTree.IsCurrent(group))
        return &mColliderTree;
    const u64 shapes = CollisionPrimitive::HeldShapeChanges();
    if (mAskedGroup == &group && mAskedVersion == group.GetVersion() && mAskedSize == group.Size() &&
        mAskedShapes == shapes)
    {
        if (++mAskedCount >= kQueriesBeforeTree)
        {
            mColliderTree.Build(group);
            return &mColliderTree;
        }
        return nullptr;
    }
    mAskedGroup = &group;
    mAskedVersion = group.GetVersion();
    mAskedSize = group.Size();
    mAskedShapes = shapes;
    mAskedCount = 1;
    return nullptr;
}

Contact PhysicsManager::TestObjects(const GameObjectHandle& a, const GameObjectHandle& b)
{
    const CollisionDetComponent* first = a.IsValid() ? a.mObject->mCollisionDetComponent : nullptr;
    const CollisionDetComponent* second = b.IsValid() ? b.mObject->mCollisionDetComponent : nullptr;
    if (!first || !second || !first->mPrimitive || !second->mPrimitive)
        return Contact();
    if (!first->IsEnabled() || !second->IsEnabled())
        return Contact();
    if (first->mPrimitive->GetType() == NOX_PR_HEXAGON || second->mPrimitive->GetType() == NOX_PR_HEXAGON)
        return Contact();
    Contact result;
    if (TestPrimitivePair(*first->mPrimitive, *second->mPrimitive, &mContactRegistry, false, &result))
        return result;
    return Contact();
}
} // namespace nox
