#include "physics/PhysicsManager.h"

#include "core/EngineEnums.h"
#include "core/FrameRateController.h"
#include "core/Logger.h"
#include "core/NOXMath.h"
#include "core/System.h"
#include "grid/GridManager.h"
#include "objects/AttachmentComponent.h"
#include "objects/DebugManager.h"
#include "objects/GameObject.h"
#include "objects/GameObjectCollection.h"
#include "physics/CollisionDetComponent.h"
#include "physics/CollisionPrimitives.h"
#include "physics/ForceGenerator.h"
#include "physics/HexCollision.h"
#include "physics/NarrowPhase.h"
#include "physics/PhysicsComponent.h"
#include "physics/SteeringGenerator.h"

#include <algorithm>
#include <glm/glm.hpp>

#include <cmath>

namespace nox
{
namespace
{
bool IsFinite(const glm::vec3& v)
{
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// Half the extent along each world axis of a shape with these axes and half sizes.
glm::vec3 RotatedHalfExtent(const glm::mat3& axes, const glm::vec3& half)
{
    const glm::vec3 h = glm::abs(half);
    return glm::abs(axes[0]) * h.x + glm::abs(axes[1]) * h.y + glm::abs(axes[2]) * h.z;
}

// World bounds that hold every point a pair test can find in contact with the shape, with
// a margin for touching tolerances. False for planes (unbounded) and for bounds that are
// not finite: such shapes are tested against every other shape.
bool ShapeBounds(const CollisionPrimitive& primitive, glm::vec3& low, glm::vec3& high)
{
    const glm::vec3 centre = primitive.GetWorldPosition();
    glm::vec3 half(0.0f);
    switch (primitive.GetType())
    {
    case NOX_PR_SPHERE:
    {
        const float r = std::fabs(static_cast<const CollisionSphere&>(primitive).mWorldRadius);
        half = glm::vec3(r);
        low = centre - half;
        high = centre + half;
        break;
    }
    case NOX_PR_BOX:
    {
        const auto& box = static_cast<const CollisionBox&>(primitive);
        half = RotatedHalfExtent(box.mAxes, box.mWorldHalfSize);
        low = centre - half;
        high = centre + half;
        break;
    }
    case NOX_PR_CAPSULE:
    {
        // The end spheres and the core box, which turns with the owner while the axis
        // stays vertical.
        const auto& capsule = static_cast<const CollisionCapsule&>(primitive);
        const glm::vec3 r(std::fabs(capsule.mWorldRadius));
        low = glm::min(capsule.mTop, capsule.mBottom) - r;
        high = glm::max(capsule.mTop, capsule.mBottom) + r;
        const glm::vec3 core = RotatedHalfExtent(capsule.mCore.mAxes, capsule.mCore.mWorldHalfSize);
        const glm::vec3 coreCentre = capsule.mCore.GetWorldPosition();
        low = glm::min(low, coreCentre - core);
        high = glm::max(high, coreCentre + core);
        break;
    }
    case NOX_PR_HEXAGON:
    {
        const auto& hexagon = static_cast<const CollisionHexagon&>(primitive);
        const float r = std::fabs(hexagon.mWorldSide) + std::fabs(hexagon.mWorldHeight);
        half = glm::vec3(r);
        low = centre - half;
        high = centre + half;
        break;
    }
    default:
        return false;
    }
    const glm::vec3 margin = 0.01f + 1e-4f * glm::max(glm::abs(low), glm::abs(high));
    low -= margin;
    high += margin;
    return IsFinite(low) && IsFinite(high);
}

bool Overlap(const glm::vec3& lowA, const glm::vec3& highA, const glm::vec3& lowB, const glm::vec3& highB)
{
    return lowA.x <= highB.x && lowB.x <= highA.x && lowA.y <= highB.y && lowB.y <= highA.y && lowA.z <= highB.z &&
           lowB.z <= highA.z;
}

// The root of the object's attachment tree; the empty handle for a root itself and for an
// object without an attachment component.
GameObjectHandle AttachmentRoot(const GameObject& object)
{
    const AttachmentComponent* attachments = object.mAttachmentComponent;
    return attachments ? attachments->mRoot : GameObjectHandle();
}

GridManager* Grid()
{
    return System::Instance()->mGridManager;
}

template <class Base> FactoryPlant<Base>* FindFactory(const FactoryList<Base>& list, int type)
{
    auto found = list.find(type);
    return found == list.end() ? nullptr : found->second;
}
} // namespace

float PhysicsStep()
{
    if (System::Exists())
        if (const FrameRateController* controller = System::Instance()->mFrameRateController)
            return controller->mStep;
    return 1.0f / 60.0f;
}

PhysicsManager::PhysicsManager()
    : mDebugDraw(false), mContactResolver(0u, 0.25f, 0.01f, 0.01f), mSleepThreshold(kSleepThreshold),
      mUseBroadPhase(true)
{
}

PhysicsManager::~PhysicsManager()
{
    DeleteFactories(mPrimitiveFactories);
    DeleteFactories(mForceGenFactories);
    DeleteFactories(mSteerGenFactories);
}

// ---------------------------------------------------------------------------------------
// The step

void PhysicsManager::Update(GameObjectGroup& group)
{
    ProfileScope timer("Physics");
    const float dt = PhysicsStep();
    mContactRegistry.Clear();

    group.Purge();
    for (auto& entry : group.mHandles)
    {
        const GameObjectHandle& handle = entry.second;
        if (!handle.IsValid())
            continue;
        GameObject* object = handle.operator->();
        PhysicsComponent* body = object->mPhysicsComponent;
        if (body && body->IsEnabled())
        {
            ApplyGenerators(*body, dt);
            object->mPrevPosition = object->mPosition;
            object->mPrevOrientation = object->mOrientation;
            Integrate(handle, *body, dt);
            body->mForceAccum = glm::vec3(0.0f);
        }
        if (CollisionDetComponent* collider = object->mCollisionDetComponent)
        {
            collider->SetFlag(NOX_COLL_TOUCHED, false);
            collider->UpdatePrimitive();
        }
    }

    GenerateContacts(group);
    MarkTouched();
    mContactResolver.mIterations = 15u * static_cast<u32>(mContactRegistry.GetCount());
    SendCollisionCallbacks();
    if (mContactRegistry.GetCount() > 0)
        mContactResolver.ResolveContacts(mContactRegistry, dt);
    UpdatePrimitives(group);
    if (mDebugDraw)
        DebugDraw(group);
}

void PhysicsManager::ApplyGenerators(PhysicsComponent& body, float dt)
{
    for (const auto& entry : body.mSteerGenContainer)
        if (entry.second->mActive == 1)
            entry.second->UpdateForce(&body, dt);
    for (const auto& entry : body.mForceGenContainer)
        if (entry.second->mActive == 1)
            entry.second->UpdateForce(&body, dt);
}

void PhysicsManager::Integrate(const GameObjectHandle& handle, PhysicsComponent& body, float dt)
{
    GameObject* obj = handle.IsValid() ? handle.operator->() : nullptr;
    NOX_ASSERT(obj);
    if (!obj || !body.IsAwake())
        return;

    glm::vec3& v = body.mVelocity;
    const glm::vec3 a = body.mForceAccum * body.mInverseMass;
    // A fourth-order scheme over a force that is constant within the step: the body moves
    // by (v + a dt/2) dt and its velocity changes by a dt.
    const float h = dt * 0.5f;
    const glm::vec3 k2 = v + a * h;
    const glm::vec3 k3 = v + a * h;
    const glm::vec3 k4 = v + a * dt;
    glm::vec3 averageVelocity = ((k2 + k3) * 2.0f + v + k4) * 0.16666667f;
    glm::vec3 averageAcceleration = ((a + a) * 2.0f + a + a) * 0.16666667f;
    PhysicsComponent::ApplyFreeze(body.mFreezePosition, averageVelocity);
    PhysicsComponent::ApplyFreeze(body.mFreezePosition, averageAcceleration);

    obj->mPosition += averageVelocity * dt;
    obj->mWorldMatrixValid = 0;
    obj->mInvWorldMatrixValid = 0;
    v += averageAcceleration * dt;
    body.mLastVelocityChange = averageAcceleration * dt;

    if (body.CanSleep())
    {
        const float bias = static_cast<float>(std::pow(static_cast<double>(0.001f), static_cast<double>(dt)));
        body.mSleepMotion = glm::dot(v, v) * (1.0f - bias) + body.mSleepMotion * bias;
        if (body.mSleepMotion < mSleepThreshold)
            body.SetAwake(false);
        else if (body.mSleepMotion > 10.0f * mSleepThreshold)
            body.mSleepMotion = 10.0f * mSleepThreshold;
    }

    // The rolling look: a purely visual turn; the collider's shape is not turned by it.
    CollisionDetComponent* collider = obj->mCollisionDetComponent;
    if (collider && collider->mPrimitive && collider->HasFakeAngularVelocity())
    {
        const float speed = glm::length(v);
        if (speed > 3.0f)
        {
            const glm::vec3 axis(v.z / speed, 0.0f, -v.x / speed);
            const float angle = dt * 40.0f * speed * 0.15915494f;
            if (std::fabs(angle) > 0.001f)
                obj->Rotate(axis, angle);
            collider->UpdatePrimitive();
        }
    }
}

void PhysicsManager::UpdatePrimitives(GameObjectGroup& group)
{
    group.Purge();
    for (auto& entry : group.mHandles)
    {
        const GameObjectHandle& handle = entry.second;
        if (!handle.IsValid())
            continue;
        if (CollisionDetComponent* collider = handle->mCollisionDetComponent)
            collider->UpdatePrimitive();
    }
}

// ---------------------------------------------------------------------------------------
// Contact generation

void PhysicsManager::GenerateContacts(GameObjectGroup& group)
{
    group.Purge();
    mCandidates.clear();
    for (auto& entry : group.mHandles)
    {
        const GameObjectHandle& handle = entry.second;
        if (!handle.IsValid())
            continue;
        GameObject* object = handle.operator->();
        CollisionDetComponent* collider = object->mCollisionDetComponent;
        if (!collider || !collider->IsEnabled() || !collider->mPrimitive)
            continue;
        Candidate candidate;
        candidate.object = object;
        candidate.collider = collider;
        candidate.unbounded = !ShapeBounds(*collider->mPrimitive, candidate.low, candidate.high);
        mCandidates.push_back(candidate);
    }
    GatherCandidatePairs();

    const GridManager* grid = Grid();
    const bool gridHasCells = grid && grid->GetCellCount() > 0;
    size_t next = 0;
    // A full registry takes no more contacts, so nothing is left to test.
    for (size_t i = 0; i < mCandidates.size() && !mContactRegistry.Overflowed(); ++i)
    {
        const Candidate& a = mCandidates[i];
        const int type = a.collider->mPrimitive->GetType();
        if (gridHasCells && a.collider->IsResolve() &&
            (type == NOX_PR_SPHERE || type == NOX_PR_BOX || type == NOX_PR_CAPSULE))
            TestPrimitiveGrid(*grid, *a.collider->mPrimitive, &mContactRegistry, true, nullptr);
        for (; next < mCandidatePairs.size() && mCandidatePairs[next].first == static_cast<int>(i) &&
               !mContactRegistry.Overflowed();
             ++next)
            TestPair(a, mCandidates[static_cast<size_t>(mCandidatePairs[next].second)]);
    }
}

// Every pair (i, j), i < j, of candidates whose bounds overlap, ordered by i then j: the
// order in which testing every pair would meet them. Shapes without bounds pair with all.
void PhysicsManager::GatherCandidatePairs()
{
    mCandidatePairs.clear();
    mPairsCut = false;
    const int count = static_cast<int>(mCandidates.size());
    if (!mUseBroadPhase)
    {
        for (int i = 0; i < count; ++i)
            for (int j = i + 1; j < count; ++j)
                AddCandidatePair(i, j);
        FinishCandidatePairs();
        return;
    }

    mSweepOrder.clear();
    for (int i = 0; i < count; ++i)
    {
        if (mCandidates[static_cast<size_t>(i)].unbounded)
        {
            for (int j = 0; j < count; ++j)
                if (j != i)
                    AddCandidatePair(i, j);
        }
        else
        {
            mSweepOrder.push_back(i);
        }
    }
    // Sweep along x: sorted by the low x bound, ties by index.
    std::sort(mSweepOrder.begin(), mSweepOrder.end(),
              [this](int a, int b)
              {
                  const float la = mCandidates[static_cast<size_t>(a)].low.x;
                  const float lb = mCandidates[static_cast<size_t>(b)].low.x;
                  return la < lb || (la == lb && a < b);
              });
    for (size_t s = 0; s < mSweepOrder.size(); ++s)
    {
        const Candidate& a = mCandidates[static_cast<size_t>(mSweepOrder[s])];
        for (size_t t = s + 1; t < mSweepOrder.size(); ++t)
        {
            const Candidate& b = mCandidates[static_cast<size_t>(mSweepOrder[t])];
            if (b.low.x > a.high.x)
                break;
            if (Overlap(a.low, a.high, b.low, b.high))
                AddCandidatePair(mSweepOrder[s], mSweepOrder[t]);
        }
    }
    FinishCandidatePairs();
}

void PhysicsManager::AddCandidatePair(int i, int j)
{
    const std::pair<int, int> pair(std::min(i, j), std::max(i, j));
    if (mPairsCut && !(pair < mFirstCutPair))
        return;
    mCandidatePairs.push_back(pair);
    if (mCandidatePairs.size() >= 2 * kMaxCandidatePairs)
        KeepFirstCandidatePairs();
}

void PhysicsManager::KeepFirstCandidatePairs()
{
    std::sort(mCandidatePairs.begin(), mCandidatePairs.end());
    mCandidatePairs.erase(std::unique(mCandidatePairs.begin(), mCandidatePairs.end()), mCandidatePairs.end());
    if (mCandidatePairs.size() <= kMaxCandidatePairs)
        return;
    // Everything from the first pair dropped on is dropped from now on too, so the kept
    // pairs are always the first of the whole order.
    mFirstCutPair = mCandidatePairs[kMaxCandidatePairs];
    mPairsCut = true;
    mCandidatePairs.resize(kMaxCandidatePairs);
}

void PhysicsManager::FinishCandidatePairs()
{
    KeepFirstCandidatePairs();
    if (mPairsCut && !mPairLimitLogged)
    {
        NOX_LOG(1) << "PhysicsManager::GenerateContacts | More than " << kMaxCandidatePairs
                   << " pairs of colliders overlap in one step; only the first " << kMaxCandidatePairs
                   << " are tested" << std::endl;
        mPairLimitLogged = true;
    }
}

void PhysicsManager::TestPair(const Candidate& a, const Candidate& b)
{
    if (!a.collider->IsResolve() && !b.collider->IsResolve())
        return;
    if (AreAttached(*a.object, *b.object))
        return;
    const bool aFirst = a.collider->IsResolve();
    const CollisionPrimitive& first = aFirst ? *a.collider->mPrimitive : *b.collider->mPrimitive;
    const CollisionPrimitive& second = aFirst ? *b.collider->mPrimitive : *a.collider->mPrimitive;
    TestPrimitivePair(first, second, &mContactRegistry, true, nullptr);
}

bool PhysicsManager::AreAttached(GameObject& a, GameObject& b) const
{
    const GameObjectHandle rootA = AttachmentRoot(a);
    const GameObjectHandle rootB = AttachmentRoot(b);
    return rootA.IsValid() && rootB.IsValid() && rootA.mID == rootB.mID;
}

void PhysicsManager::MarkTouched()
{
    for (Contact* contact : mContactRegistry.GetContacts())
    {
        for (const GameObjectHandle& body : contact->mBodies)
        {
            if (!body.IsValid())
                continue;
            if (CollisionDetComponent* collider = body->mCollisionDetComponent)
                collider->SetFlag(NOX_COLL_TOUCHED, true);
        }
    }
}

void PhysicsManager::SendCollisionCallbacks()
{
    // Callbacks may destroy objects (never contacts): each handle is asked again before use.
    for (size_t i = 0; i < mContactRegistry.GetContacts().size(); ++i)
    {
        const Contact* contact = mContactRegistry.GetContacts()[i];
        GameObjectHandle a = contact->mBodies[0];
        GameObjectHandle b = contact->mBodies[1];
        const bool aLive = a.IsValid();
        const bool bLive = b.IsValid();
        if (aLive && bLive)
        {
            a->OnCollision(&b);
            if (b.IsValid())
                b->OnCollision(&a);
        }
        else if (aLive)
        {
            a->OnCollision(nullptr);
        }
        else if (bLive)
        {
            b->OnCollision(nullptr);
        }
    }
}

void PhysicsManager::ClearContacts()
{
    mContactRegistry.Clear();
    mReported.clear();
}

// ---------------------------------------------------------------------------------------
// Debug drawing

void PhysicsManager::DebugDraw(GameObjectGroup& group)
{
    group.Purge();
    DebugManager* debug = DebugManager::Instance();
    for (auto& entry : group.mHandles)
    {
        const GameObjectHandle& handle = entry.second;
        if (!handle.IsValid())
            continue;
        GameObject* object = handle.operator->();
        if (object->FindComponentByType(NOX_CT_UI))
            continue;
        const CollisionDetComponent* collider = object->mCollisionDetComponent;
        if (!collider || !collider->mPrimitive)
            continue;
        u32 packed = collider->IsTouched() ? 0xFF0000FFu : 0xFF00FF00u;
        if (object->mPhysicsComponent && !object->mPhysicsComponent->IsAwake())
            packed = 0xFFFFFFFFu;
        const Color color = ColorFromRGBA(packed);
        const CollisionPrimitive& primitive = *collider->mPrimitive;
        switch (primitive.GetType())
        {
        case NOX_PR_BOX:
            debug->AddPrimitiveMatrix(NOX_DEBUG_CUBE, primitive.mWorldMatrix, color, 0, 0);
            break;
        case NOX_PR_SPHERE:
            debug->AddPrimitiveMatrix(NOX_DEBUG_SPHERE, primitive.mWorldMatrix, color, 0, 0);
            break;
        case NOX_PR_CAPSULE:
        {
            const auto& capsule = static_cast<const CollisionCapsule&>(primitive);
            debug->AddPrimitiveMatrix(NOX_DEBUG_CUBE, capsule.mCore.mWorldMatrix, color, 0, 0);
            debug->AddPrimitiveMatrix(NOX_DEBUG_SPHERE, capsule.mTopCap.mWorldMatrix, color, 0, 0);
            debug->AddPrimitiveMatrix(NOX_DEBUG_SPHERE, capsule.mBottomCap.mWorldMatrix, color, 0, 0);
            break;
        }
        case NOX_PR_HEXAGON:
            debug->AddPrimitiveMatrix(NOX_DEBUG_HEXAGON, primitive.mWorldMatrix, color, 0, 0);
            break;
        default:
            break;
        }
    }
}

// ---------------------------------------------------------------------------------------
// Factories

ForceGenerator* PhysicsManager::MakerForceGenerator(int type)
{
    FactoryPlant<ForceGenerator>* factory = FindFactory(mForceGenFactories, type);
    if (!factory)
    {
        NOX_LOG(2) << "PhysicsManager::MakerForceGenerator | Unable to find force gen factory for " << type
                   << std::endl;
        return nullptr;
    }
    return factory->Create();
}

SteeringGenerator* PhysicsManager::MakerSteerGenerator(int type)
{
    FactoryPlant<SteeringGenerator>* factory = FindFactory(mSteerGenFactories, type);
    if (!factory)
    {
        NOX_LOG(2) << "PhysicsManager::MakerSteerGenerator | Unable to find steer gen factory for " << type
                   << std::endl;
        return nullptr;
    }
    return factory->Create();
}

CollisionPrimitive* PhysicsManager::MakePrimitive(int type)
{
    FactoryPlant<CollisionPrimitive>* factory = FindFactory(mPrimitiveFactories, type);
    if (!factory)
    {
        NOX_LOG(2) << "PhysicsManager::MakePrimitive | Unable to find primitive factor for type: " << type << std::endl;
        NOX_LOG(2) << "Unable to find Primitive factory for " << type << std::endl;
        NOX_ASSERT(0);
        return nullptr;
    }
    return factory->Create();
}

void PhysicsManager::DeleteForceGenerator(ForceGenerator* generator)
{
    if (!generator)
        return;
    FactoryPlant<ForceGenerator>* factory = FindFactory(mForceGenFactories, generator->mType);
    if (!factory)
    {
        NOX_LOG(2) << "Deleting non-existent force gen for " << generator->mType << std::endl;
        NOX_ASSERT(0);
        return;
    }
    factory->Destroy(generator);
}

void PhysicsManager::DeleteSteerGenerator(SteeringGenerator* generator)
{
    if (!generator)
        return;
    FactoryPlant<SteeringGenerator>* factory = FindFactory(mSteerGenFactories, generator->mType);
    if (!factory)
    {
        NOX_LOG(2) << "Deleting non-existent steer gen for " << generator->mType << std::endl;
        NOX_ASSERT(0);
        return;
    }
    factory->Destroy(generator);
}

void PhysicsManager::DeletePrimitive(CollisionPrimitive* primitive)
{
    if (!primitive)
        return;
    FactoryPlant<CollisionPrimitive>* factory = FindFactory(mPrimitiveFactories, primitive->mType);
    if (!factory)
    {
        NOX_LOG(2) << "Deleting non-existent primitive for " << primitive->mType << std::endl;
        NOX_ASSERT(0);
        return;
    }
    factory->Destroy(primitive);
}

// ---------------------------------------------------------------------------------------
// Contact lookups and reports

Contact PhysicsManager::GetContact(const GameObjectHandle& a, const GameObjectHandle& b) const
{
    for (const Contact* contact : mContactRegistry.GetContacts())
        if (contact->Connects(a, b))
            return *contact;
    return Contact();
}

Contact PhysicsManager::GetStrongestContact(const GameObjectHandle& object, int componentType) const
{
    Contact strongest;
    float best = 0.0f;
    for (const Contact* contact : mContactRegistry.GetContacts())
    {
        if (!contact->Involves(object))
            continue;
        const int self = contact->mBodies[0].mID == object.mID ? 0 : 1;
        const float change = glm::length(contact->mVelocityChanges[self]);
        const GameObjectHandle& other = contact->mBodies[1 - self];
        if (!other.IsValid())
            continue;
        if (componentType != -1 && !other->FindComponentByType(static_cast<u32>(componentType)))
            continue;
        if (change > best)
        {
            best = change;
            strongest = *contact;
        }
    }
    return strongest;
}

bool PhysicsManager::FirstReport(u32 objectID, PhysicsReport report)
{
    if (objectID == 0)
        return true;
    return mReported.insert(std::make_pair(objectID, static_cast<u32>(report))).second;
}
} // namespace nox
