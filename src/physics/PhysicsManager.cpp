/*
 * Runs the physics step over a group of objects and answers queries about the contacts it found.
 * Update takes each member through generators, integration and collider refresh and enters it as a
 * contact candidate; contacts are then generated, reported to the objects, resolved, and the
 * primitives refreshed again. The member list, the candidates with the broad phase, and the
 * contact registry are shared state that one stage fills and a later one reads, so the stages
 * can't be reordered freely. The factories at the end make and take back generators and primitives
 * by type id, independently of the step.
 */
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
#include "physics/LiveObject.h"
#include "physics/NarrowPhase.h"
#include "physics/PhysicsComponent.h"
#include "physics/Prefetch.h"
#include "physics/SteeringGenerator.h"

#include <algorithm>
#include <glm/glm.hpp>

#include <cmath>

namespace nox
{
namespace
{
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
    // An unregistered type gives null rather than an error, which leaves each caller to decide how
    // loudly to report it.
    auto found = list.find(type);
    return found == list.end() ? nullptr : found->second;
}
} // namespace

float PhysicsStep()
{
    // Without a System or a frame rate controller the step falls back to 1/60, about 0.0167
    // seconds.
    if (System::Exists())
        if (const FrameRateController* controller = System::Instance()->mFrameRateController)
            return controller->mStep;
    return 1.0f / 60.0f;
}

// A null mMembersGroup matches no group, so the first walk over members builds the list from
// scratch whatever version the group carries.
PhysicsManager::PhysicsManager()
    : mDebugDraw(false), mContactResolver(0u, 0.25f, 0.01f, 0.01f), mSleepThreshold(kSleepThreshold),
      mUseBroadPhase(true), mReportedContactBound(false), mMarkTouched(false), mMembersGroup(nullptr),
      mMembersVersion(0)
{
}

PhysicsManager::~PhysicsManager()
{
    // The Delete methods look up these same factories, so generators and primitives have to be
    // handed back before the manager goes.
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
    // Cleared at the start of a step, not at its end, so the contacts of the last step stay
    // available to GetContact and GetStrongestContact in between.
    mContactRegistry.Clear();

    // Generators and integration change only their own body, and refreshing a collider
    // only its own primitive, so each member's collider can join the contact generation as
    // soon as the member is done.
    mCandidates.clear();
    // Emptied together with mCandidates: an index in one has to mean the same object in the other.
    mBroadPhase.Clear();
    ForEachMember(group, true,
                  [this, dt](GameObject& object)
                  {
                      PhysicsComponent* body = object.mPhysicsComponent;
                      if (body && body->IsEnabled())
                      {
                          // Generators come first because integration reads the accumulated force.
                          // The accumulator is zeroed afterwards even for a sleeping body, which
                          // IntegrateObject leaves alone, so forces never pile up while it sleeps.
                          ApplyGenerators(*body, dt);
                          // The previous pose is taken before the move, and for sleeping bodies
                          // too, so that for them previous and current pose agree.
                          object.mPrevPosition = object.mPosition;
                          object.mPrevOrientation = object.mOrientation;
                          IntegrateObject(object, *body, dt);
                          body->mForceAccum = glm::vec3(0.0f);
                      }
                      // Outside the body test on purpose: an object with a collider but no enabled
                      // body still has to be refreshed and collide.
                      if (CollisionDetComponent* collider = object.mCollisionDetComponent)
                      {
                          collider->SetFlag(NOX_COLL_TOUCHED, false);
                          collider->UpdatePrimitive();
                      }
                      AddCandidate(object);
                  });

    // Contacts mark their colliders touched as they are made, while their objects are at
    // hand; nothing reads the flags before the callbacks.
    GenerateCandidateContacts(true);
    // The budget grows with the contacts just found, 15 for each: 4 contacts give 60 iterations.
    // It can only be set once generation is done.
    mContactResolver.mIterations = 15u * static_cast<u32>(mContactRegistry.GetCount());
    // Callbacks run before resolution, so OnCollision sees the velocities the objects met with,
    // not those the resolver leaves.
    SendCollisionCallbacks();
    if (mContactRegistry.GetCount() > 0)
        mContactResolver.ResolveContacts(mContactRegistry, dt);
    // Callbacks and resolution come after the first refresh, so the primitives are brought in line
    // with their objects once more before drawing and later queries.
    UpdatePrimitives(group);
    if (mDebugDraw)
        DebugDraw(group);
}

template <typename Visit> void PhysicsManager::ForEachMember(GameObjectGroup& group, bool bodies, Visit visit)
{
    // Calls `visit` for each live member and drops stale entries from the group on the way. The
    // list of an earlier walk is reused when it still matches; otherwise it is rebuilt. `visit`
    // must not add, remove or destroy other members, since the walk holds indices and raw
    // pointers.
    if (MembersListed(group))
    {
        // The same entries as last listed: only the stale ones go, as a purge would take
        // them. Visiting a member changes no other member, so one walk does both.
        size_t kept = 0;
        for (size_t i = 0; i < mMembers.size(); ++i)
        {
            MembersAhead(i, bodies);
            const GameObjectHandle handle = mMembers[i].handle;
            GameObject* object = LiveObject(handle);
            if (!object)
            {
                group.PurgeEntry(handle.mID);
                continue;
            }
            // Survivors are packed towards the front in place. With 5 entries and index 2 stale,
            // entries 3 and 4 move to 2 and 3 and `kept` ends at 4. As `kept` never passes `i`, no
            // unread entry is overwritten.
            mMembers[kept++] = Member{handle, object};
            visit(*object);
        }
        mMembers.resize(kept);
    }
    else
    {
        mMembers.clear();
        mStale.clear();
        for (const auto& entry : group.mHandles)
        {
            // Stale ids are only noted here and purged after the loop, so that the container isn't
            // changed while it is being walked.
            if (entry.second.IsValid())
                mMembers.push_back(Member{entry.second, entry.second.mObject});
            else
                mStale.push_back(entry.first);
        }
        for (u32 id : mStale)
            group.PurgeEntry(id);
        // Visiting starts only when the list is complete, because MembersAhead looks at entries
        // beyond the current one.
        for (size_t i = 0; i < mMembers.size(); ++i)
        {
            MembersAhead(i, bodies);
            visit(*mMembers[i].object);
        }
    }
    // Noted after the walk, so that the version includes whatever the purging above did to it and
    // the next walk can take the short path.
    mMembersGroup = &group;
    mMembersVersion = group.GetVersion();
}

bool PhysicsManager::MembersListed(const GameObjectGroup& group) const
{
    // Address, version and entry count must all agree. A mismatch merely costs a rebuild, while a
    // false match would leave members out of the step.
    return mMembersGroup == &group && mMembersVersion == group.GetVersion() && mMembers.size() == group.Size();
}

void PhysicsManager::ApplyGenerators(PhysicsComponent& body, float dt)
{
    // Steering runs before forces, each in ascending type id as the maps are ordered. Only an
    // mActive of exactly 1 counts as on. UpdateForce must not remove the entry being visited,
    // which would break the iteration.
    for (const auto& entry : body.mSteerGenContainer)
        if (entry.second->mActive == 1)
            entry.second->UpdateForce(&body, dt);
    for (const auto& entry : body.mForceGenContainer)
        if (entry.second->mActive == 1)
            entry.second->UpdateForce(&body, dt);
}

void PhysicsManager::Integrate(const GameObjectHandle& handle, PhysicsComponent& body, float dt)
{
    // Entry for callers that hold a handle; Update already has the object and calls
    // IntegrateObject directly. An invalid handle trips the assert and otherwise leaves the body
    // unchanged.
    GameObject* obj = handle.IsValid() ? handle.operator->() : nullptr;
    NOX_ASSERT(obj);
    if (obj)
        IntegrateObject(*obj, body, dt);
}

void PhysicsManager::IntegrateObject(GameObject& object, PhysicsComponent& body, float dt)
{
    // A sleeping body keeps everything as it was, including mLastVelocityChange from its last
    // integration.
    if (!body.IsAwake())
        return;

    glm::vec3& v = body.mVelocity;
    // An immovable body has inverse mass 0 and so gets no acceleration from forces, but it still
    // moves if it was given a velocity.
    const glm::vec3 a = body.mForceAccum * body.mInverseMass;
    // A fourth-order scheme over a force that is constant within the step: the body moves
    // by (v + a dt/2) dt and its velocity changes by a dt.
    const float h = dt * 0.5f;
    // With v = 2, a = 10 and dt = 0.1, k2 and k3 are 2.5 and k4 is 3. The average is (5 * 2 + 2 +
    // 3) / 6 = 2.5, so the body moves 0.25 and ends at velocity 3.
    const glm::vec3 k2 = v + a * h;
    const glm::vec3 k3 = v + a * h;
    const glm::vec3 k4 = v + a * dt;
    glm::vec3 averageVelocity = ((k2 + k3) * 2.0f + v + k4) * 0.16666667f;
    glm::vec3 averageAcceleration = ((a + a) * 2.0f + a + a) * 0.16666667f;
    // Freezing acts on the averages, not on mVelocity: along a frozen axis the object stays put
    // and gains no speed, but a velocity set from elsewhere remains and still counts in the sleep
    // motion below.
    PhysicsComponent::ApplyFreeze(body.mFreezePosition, averageVelocity);
    PhysicsComponent::ApplyFreeze(body.mFreezePosition, averageAcceleration);

    object.mPosition += averageVelocity * dt;
    // Both cached matrices depend on the position, so they are marked invalid along with the
    // change; otherwise readers would go on using the old place.
    object.mWorldMatrixValid = 0;
    object.mInvWorldMatrixValid = 0;
    v += averageAcceleration * dt;
    body.mLastVelocityChange = averageAcceleration * dt;

    if (body.CanSleep())
    {
        // Raising 0.001 to the power dt makes the decay independent of the step length: after one
        // second an old value weighs 0.001 however many steps were taken. At dt = 1/60 the bias is
        // about 0.891, so the new squared speed weighs about 0.109.
        const float bias = static_cast<float>(std::pow(static_cast<double>(0.001f), static_cast<double>(dt)));
        body.mSleepMotion = glm::dot(v, v) * (1.0f - bias) + body.mSleepMotion * bias;
        // The cap bounds how long a fast body takes to fall asleep once it stops: from 10 times
        // the threshold, at zero speed, the average decays to the threshold in about a third of a
        // second.
        if (body.mSleepMotion < mSleepThreshold)
            body.SetAwake(false);
        else if (body.mSleepMotion > 10.0f * mSleepThreshold)
            body.mSleepMotion = 10.0f * mSleepThreshold;
    }

    // The rolling look: a purely visual turn; the collider's shape is not turned by it.
    CollisionDetComponent* collider = object.mCollisionDetComponent;
    if (collider && collider->mPrimitive && collider->HasFakeAngularVelocity())
    {
        const float speed = glm::length(v);
        // The limit also keeps the divisions below away from a zero speed.
        if (speed > 3.0f)
        {
            // The axis has no y part and is at right angles to the velocity. For v = (6, 0, 0) and
            // dt = 1/60 it is (0, 0, -1) and the angle about 0.637.
            const glm::vec3 axis(v.z / speed, 0.0f, -v.x / speed);
            const float angle = dt * 40.0f * speed * 0.15915494f;
            if (std::fabs(angle) > 0.001f)
                object.Rotate(axis, angle);
            // This refresh happens only in the rolling case. In the others the caller has to
            // refresh the primitive after the move, as Update does for each collider.
            collider->UpdatePrimitive();
        }
    }
}

void PhysicsManager::UpdatePrimitives(GameObjectGroup& group)
{
    // The purge and the walk in one (refreshing a primitive changes no other member), over
    // the step's member list while the group is unchanged since it was made.
    ForEachMember(group, false,
                  [](GameObject& object)
                  {
                      if (CollisionDetComponent* collider = object.mCollisionDetComponent)
                          collider->UpdatePrimitive();
                  });
}

void PhysicsManager::PartnersAhead(size_t k) const
{
    // Memory hints only, with no effect on results. Partners come in index order but may lie far
    // apart in memory, so the one half the distance ahead is requested early.
    if (k + prefetch::kDistance / 2 < mPartners.size())
    {
        const Candidate& b = mCandidates[static_cast<size_t>(mPartners[k + prefetch::kDistance / 2])];
        prefetch::Object(b.object);
        prefetch::Primitive(b.primitive);
        prefetch::Line(b.object->mCollisionDetComponent);
    }
}

void PhysicsManager::MembersAhead(size_t i, bool bodies) const
{
    const size_t count = mMembers.size();
    // The stages follow the pointers: first the object, then its components, then the generators,
    // each nearer to the current member because it needs what the stage before fetched. If
    // kDistance were 16, they would look 8, 4, 2 and 1 entries ahead.
    if (i + prefetch::kDistance / 2 < count)
        prefetch::Object(mMembers[i + prefetch::kDistance / 2].handle.mObject);
    if (i + prefetch::kDistance / 4 < count)
    {
        if (bodies)
            prefetch::Parts(mMembers[i + prefetch::kDistance / 4].handle);
        else
            prefetch::Collider(mMembers[i + prefetch::kDistance / 4].handle);
    }
    // Walks that only touch colliders stop here, as fetching generators they never read would just
    // displace useful cache lines.
    if (!bodies)
        return;
    if (i + prefetch::kDistance / 8 < count)
        prefetch::Generators(mMembers[i + prefetch::kDistance / 8].handle, true);
    if (i + 1 < count)
        prefetch::Generators(mMembers[i + 1].handle, false);
}

// ---------------------------------------------------------------------------------------
// Contact generation

void PhysicsManager::GenerateContacts(GameObjectGroup& group)
{
    // Contacts are added to those already in the registry, and neither primitives nor touched
    // flags are updated. A caller that wants a fresh result clears the contacts and refreshes the
    // primitives first.
    mCandidates.clear();
    mBroadPhase.Clear();
    ForEachMember(group, false, [this](GameObject& object) { AddCandidate(object); });
    GenerateCandidateContacts(false);
}

void PhysicsManager::AddCandidate(GameObject& object)
{
    CollisionDetComponent* collider = object.mCollisionDetComponent;
    if (!collider || !collider->IsEnabled() || !collider->mPrimitive)
        return;
    // A candidate holds raw pointers to the object and its primitive, so the list is good only
    // until something destroys an object; the callbacks therefore come after contact generation.
    Candidate candidate;
    candidate.object = &object;
    candidate.primitive = collider->mPrimitive;
    candidate.type = collider->mPrimitive->GetType();
    candidate.resolve = collider->IsResolve();
    const GameObjectHandle root = AttachmentRoot(object);
    // Id 0 stands for no attachment root, and TestPair relies on that to keep unattached objects
    // from counting as one tree.
    candidate.attachmentRoot = root.IsValid() ? root.mID : 0u;
    mCandidates.push_back(candidate);
    glm::vec3 low(0.0f);
    glm::vec3 high(0.0f);
    const bool bounded = ContactBounds(*collider->mPrimitive, low, high);
    // Added even when no bounds could be had, with `bounded` saying so. Skipping it would shift
    // the indices that Partners returns against mCandidates.
    mBroadPhase.Add(low, high, bounded);
}

// For each candidate i in group order: its grid test, then its pairs (i, j), j > i
// ascending, whose bounds meet (every pair when the broad phase is off). Stops when the
// registry is full.
void PhysicsManager::GenerateCandidateContacts(bool markTouched)
{
    // Kept in a member because TestPair, which marks the pair contacts, reads it there.
    mMarkTouched = markTouched;
    const GridManager* grid = Grid();
    const bool gridHasCells = grid && grid->GetCellCount() > 0;
    const int count = static_cast<int>(mCandidates.size());
    if (mUseBroadPhase)
        mBroadPhase.Build();
    for (int i = 0; i < count; ++i)
    {
        const Candidate& a = mCandidates[static_cast<size_t>(i)];
        if (ContactBoundReached())
            return;
        if (gridHasCells && a.resolve && (a.type == NOX_PR_SPHERE || a.type == NOX_PR_BOX || a.type == NOX_PR_CAPSULE))
        {
            // The count before the test is where the new contacts begin, so only these are marked.
            const int first = mContactRegistry.GetCount();
            TestPrimitiveGrid(*grid, *a.primitive, &mContactRegistry, true, nullptr);
            if (mMarkTouched)
                MarkTouchedFrom(first);
        }
        if (mUseBroadPhase)
        {
            mBroadPhase.Partners(i, mPartners);
            for (size_t k = 0; k < mPartners.size(); ++k)
            {
                // Asked before each pair, since a single test can fill what room was left.
                if (ContactBoundReached())
                    return;
                PartnersAhead(k);
                TestPair(a, mCandidates[static_cast<size_t>(mPartners[k])]);
            }
        }
        else
        {
            // Starting at i + 1 tests each pair once and nothing against itself: 4 candidates give
            // 6 pairs.
            for (int j = i + 1; j < count; ++j)
            {
                if (ContactBoundReached())
                    return;
                TestPair(a, mCandidates[static_cast<size_t>(j)]);
            }
        }
    }
}

bool PhysicsManager::ContactBoundReached()
{
    if (!mContactRegistry.IsFull())
        return false;
    // Logged once, not in each crowded step; ClearContacts arms the message again.
    if (!mReportedContactBound)
    {
        mReportedContactBound = true;
        NOX_LOG(1) << "PhysicsManager::GenerateContacts | A step reached " << mContactRegistry.GetCapacity()
                   << " contacts; the pairs after them are not tested in such steps" << std::endl;
    }
    return true;
}

void PhysicsManager::TestPair(const Candidate& a, const Candidate& b)
{
    // With neither side resolving, the pair is dropped untested, so it makes no contact and no
    // callback.
    if (!a.resolve && !b.resolve)
        return;
    if (a.attachmentRoot != 0 && a.attachmentRoot == b.attachmentRoot)
        return;
    // The resolving side goes first. If only b resolves, the two are swapped; if both do, a stays
    // first.
    const CollisionPrimitive& first = a.resolve ? *a.primitive : *b.primitive;
    const CollisionPrimitive& second = a.resolve ? *b.primitive : *a.primitive;
    const int added = mContactRegistry.GetCount();
    TestPrimitivePair(first, second, &mContactRegistry, true, nullptr);
    if (mMarkTouched)
        MarkTouchedFrom(added);
}

bool PhysicsManager::AreAttached(GameObject& a, GameObject& b) const
{
    const GameObjectHandle rootA = AttachmentRoot(a);
    const GameObjectHandle rootB = AttachmentRoot(b);
    // Both roots must be valid, so two unattached objects don't count as attached through their
    // equal empty handles.
    return rootA.IsValid() && rootB.IsValid() && rootA.mID == rootB.mID;
}

void PhysicsManager::MarkTouched()
{
    // Marks for the whole registry, for use after GenerateContacts, which leaves the flags alone.
    MarkTouchedFrom(0);
}

void PhysicsManager::MarkTouchedFrom(int first)
{
    const std::vector<Contact*>& contacts = mContactRegistry.GetContacts();
    // Relies on the registry appending: contacts from index `first` on are the new ones.
    for (size_t i = static_cast<size_t>(first); i < contacts.size(); ++i)
    {
        const Contact* contact = contacts[i];
        for (const GameObjectHandle& body : contact->mBodies)
        {
            GameObject* object = LiveObject(body);
            // One side of a contact may have no live object; the other is still marked.
            if (!object)
                continue;
            if (CollisionDetComponent* collider = object->mCollisionDetComponent)
                collider->SetFlag(NOX_COLL_TOUCHED, true);
        }
    }
}

void PhysicsManager::SendCollisionCallbacks()
{
    // Callbacks may destroy objects (never contacts): each handle is asked again before use.
    for (size_t i = 0; i < mContactRegistry.GetContacts().size(); ++i)
    {
        const std::vector<Contact*>& contacts = mContactRegistry.GetContacts();
        prefetch::ContactsAhead(contacts, i, prefetch::ContactWalk::Callbacks);
        if (i + prefetch::kDistance / 8 < contacts.size())
            for (const GameObjectHandle& body : contacts[i + prefetch::kDistance / 8]->mBodies)
                prefetch::Components(body);
        const Contact* contact = contacts[i];
        // Local copies of the handles are passed on, so a callback gets no pointer into the
        // contact itself.
        GameObjectHandle a = contact->mBodies[0];
        GameObjectHandle b = contact->mBodies[1];
        const bool aLive = LiveObject(a) != nullptr;
        const bool bLive = LiveObject(b) != nullptr;
        if (aLive && bLive)
        {
            a->OnCollision(&b);
            // The callback of a may have destroyed b, so the liveness found above no longer
            // suffices. If a destroyed itself, b is still told, and the receiver has to check the
            // handle it is given.
            if (b.IsValid())
                b->OnCollision(&a);
        }
        else if (aLive)
        {
            // Null tells the object that its partner isn't a live object, be it that there was
            // none or that an earlier callback destroyed it.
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
    // Besides the contacts, the memory of what was already reported goes, so each message can
    // appear once more. Update clears only the contacts.
    mReported.clear();
    mReportedContactBound = false;
    mContactResolver.ClearReports();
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
        // Sleep takes precedence over touch in the choice of colour. An object without a body is
        // never shown as asleep.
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
            // A capsule has no debug shape of its own and is drawn as its core box and two cap
            // spheres, each with its own matrix.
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
    // A missing factory is logged and gives null, which callers have to expect. A generator that
    // was made must go back through DeleteForceGenerator.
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
        // Stricter than for generators: a missing primitive factory also trips an assert.
        NOX_ASSERT(0);
        return nullptr;
    }
    return factory->Create();
}

void PhysicsManager::DeleteForceGenerator(ForceGenerator* generator)
{
    if (!generator)
        return;
    // The factory is found by the generator's own mType, so that field must not change after it
    // was made, or the generator would be handed to another factory.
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
    // As with force generators, mType decides which factory takes it back; null is accepted and
    // ignored.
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
    // The stored mType is the key here as well, so it has to stay the type that MakePrimitive was
    // asked for.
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
    // Two objects may share several contacts; the first one generated wins. The result is a copy,
    // and a default Contact means there was none.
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
        // Involves has already confirmed the object is one of the two, so if it isn't body 0 it
        // must be body 1.
        const int self = contact->mBodies[0].mID == object.mID ? 0 : 1;
        const float change = glm::length(contact->mVelocityChanges[self]);
        const GameObjectHandle& other = contact->mBodies[1 - self];
        // Contacts whose partner isn't a live object never qualify, whatever componentType asks
        // for.
        if (!other.IsValid())
            continue;
        // A componentType of -1 accepts partners of every kind.
        if (componentType != -1 && !other->FindComponentByType(static_cast<u32>(componentType)))
            continue;
        // Strictly greater, from a start of 0: a contact without velocity change never wins, and
        // ties keep the earlier one. Changes of 0, 2 and 2 select the second contact.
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
    // Id 0 identifies no object, so nothing is remembered for it and each such report counts as
    // the first.
    if (objectID == 0)
        return true;
    // insert succeeds only for a new pair: object 7 with one report gives true, then false for the
    // same report until ClearContacts, while a different report for 7 is still new.
    return mReported.insert(std::make_pair(objectID, static_cast<u32>(report))).second;
}
} // namespace nox
