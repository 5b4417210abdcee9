// The engine's physics service, owned by the System (created after the frame-rate
// controller and before the object manager, deleted right after the object manager).
//
// It owns the factories through which every collision primitive, force generator and
// steering generator is made and given back, the contact registry and resolver, and the
// sleep threshold of all bodies. It owns no bodies, colliders or objects: the group handed
// to each operation belongs to its game state.
//
// Once per fixed logic step a game state calls Update with its physics collection. One
// call is one complete step, always of the frame-rate controller's fixed step (1/60 s):
// generators push the bodies, bodies are integrated, colliders refreshed, contacts
// generated between colliders and against the hex grid, the components of both objects of
// every contact hear OnCollision, and the contacts are resolved. Everything runs on the
// main thread, in the group's order (ascending object ID), so a scene replays bit for bit.
#pragma once

#include "core/Factory.h"
#include "objects/GameObjectHandle.h"
#include "physics/BroadPhase.h"
#include "physics/ColliderTree.h"
#include "physics/Contact.h"
#include "physics/ContactResolver.h"

#include "platform/Types.h"

#include <glm/vec3.hpp>

#include <set>
#include <utility>
#include <vector>

namespace nox
{
class CollisionDetComponent;
class CollisionPrimitive;
class ForceGenerator;
class GameObject;
class GameObjectGroup;
class PhysicsComponent;
class Ray;
class SteeringGenerator;

// Messages and assertions that would repeat every step for one object are reported once
// per object; these name them.
enum PhysicsReport : u32
{
    NOX_REPORT_IMMOVABLE_MASS = 1,
    NOX_REPORT_STALE_PRIMITIVE_OWNER = 2,
    NOX_REPORT_TOO_MANY_FORCE_GENS = 3,
    NOX_REPORT_TOO_MANY_STEER_GENS = 4
};

// The fixed step every physics computation uses: the frame-rate controller's, or 1/60 s
// when there is none (tools and tests).
float PhysicsStep();

class PhysicsManager
{
public:
    static constexpr float kSleepThreshold = 280.0f;

    PhysicsManager();
    // Deletes every factory (and with it every primitive and generator still made).
    virtual ~PhysicsManager();

    PhysicsManager(const PhysicsManager&) = delete;
    PhysicsManager& operator=(const PhysicsManager&) = delete;

    // One physics step over the group.
    void Update(GameObjectGroup& group);
    // Purges the group and brings every collider's primitive up to date.
    void UpdatePrimitives(GameObjectGroup& group);
    // Draws the colliders of the group as debug shapes.
    void DebugDraw(GameObjectGroup& group);
    // Empties the contact registry; a state calls it when it un-initialises. Objects
    // reported once are forgotten too, so the next level reports them again.
    void ClearContacts();

    // The parts of the step, in step order.
    void ApplyGenerators(PhysicsComponent& body, float dt);
    void Integrate(const GameObjectHandle& handle, PhysicsComponent& body, float dt);
    void GenerateContacts(GameObjectGroup& group);
    void MarkTouched();
    void SendCollisionCallbacks();
    // Both objects' attachment trees have the same live root.
    bool AreAttached(GameObject& a, GameObject& b) const;

    // Makers return null (logged) when the type has no factory.
    ForceGenerator* MakerForceGenerator(int type);
    SteeringGenerator* MakerSteerGenerator(int type);
    CollisionPrimitive* MakePrimitive(int type);
    // The factory of the object's own type takes it back; without one it is logged and kept.
    void DeleteForceGenerator(ForceGenerator* generator);
    void DeleteSteerGenerator(SteeringGenerator* generator);
    void DeletePrimitive(CollisionPrimitive* primitive);

    // A copy of the first contact of the last step between the two objects, or an empty one.
    Contact GetContact(const GameObjectHandle& a, const GameObjectHandle& b) const;
    // The contact of the last step that changed the object's velocity most, with an other
    // object that has a component of that type (any object for -1); an empty one if none.
    Contact GetStrongestContact(const GameObjectHandle& object, int componentType) const;

    // Ray casts and shape queries. They read the colliders' primitives as the last step
    // left them, change nothing and add no contact to the registry. The groups are walked
    // in their order and not purged: stale handles and objects without a collider (or
    // without a primitive) are skipped. The ray casts do not read the enabled flags.
    // A group asked about several times with nothing changed in between is answered
    // through a tree of its colliders' bounds, with the same results.
    //
    // Ray filters; the numeric ones are off at -1:
    // - excludedObject: skips the object when the handle resolves to it;
    // - excludedGroup: skips the object when that group holds a live handle to it;
    // - excludedPrimType: skips a collider whose primitive has that type;
    // - excludedCompType: skips an object with a component of that type;
    // - typeMask: a hit counts only when the object's type bits meet the mask;
    // - skipEthereal: skips Ethereal colliders;
    // - excludedTypeMask: skips an object whose type bits meet the mask.
    //
    // A hit's t is the fraction of the ray, from its start (0) to its end (1), at which the
    // thickened ray first touches the shape. A capsule is hit only where its core box is.

    // The nearest hit of the group: t starts at the largest float and takes every strictly
    // smaller hit, so equal hits keep the earlier object. Point and normal (when asked for)
    // are written only for a hit. The empty handle when nothing is hit.
    GameObjectHandle RayCastNearest(const Ray& ray, const GameObjectGroup& group, float& t, glm::vec3& point,
                                    glm::vec3* normal, const GameObjectHandle& excludedObject = GameObjectHandle(),
                                    const GameObjectGroup* excludedGroup = nullptr, int excludedPrimType = -1,
                                    int excludedCompType = -1, int typeMask = -1, bool skipEthereal = false,
                                    int excludedTypeMask = -1) const;
    // Adds every object of the group that the ray hits to `hits`, in group order.
    // `wantNormal` only makes the box tests compute their normals.
    void RayCastAll(const Ray& ray, const GameObjectGroup& group, GameObjectGroup& hits, bool wantNormal,
                    const GameObjectHandle& excludedObject = GameObjectHandle(),
                    const GameObjectGroup* excludedGroup = nullptr, int excludedPrimType = -1,
                    int excludedCompType = -1, int typeMask = -1, bool skipEthereal = false) const;
    // The object's handle when the ray hits it and it passes the filters (t, point and the
    // normal when asked for are written), otherwise the empty handle.
    GameObjectHandle RayCastObject(const Ray& ray, const GameObjectHandle& object, float& t, glm::vec3& point,
                                   glm::vec3* normal, int excludedPrimType = -1, int excludedCompType = -1,
                                   int typeMask = -1, bool skipEthereal = false) const;
    // The first contact of a free-standing primitive (one no collider holds, such as a
    // ground probe): with the hex grid first, then with the enabled, non-Ethereal colliders
    // of the group other than the excluded object's. The contact's bodies and normal are
    // those of the pair test for the two types; an empty contact when nothing touches.
    Contact QueryPrimitive(const CollisionPrimitive& primitive, const GameObjectGroup& group,
                           const GameObjectHandle& excludedObject = GameObjectHandle());
    // The contact between the colliders of two objects; empty unless both colliders exist
    // and are enabled and neither is a hexagon.
    Contact TestObjects(const GameObjectHandle& a, const GameObjectHandle& b);

    // True the first time for an object and a report, false afterwards (until
    // ClearContacts). Objects with ID 0 (masters, detached components) always report.
    bool FirstReport(u32 objectID, PhysicsReport report);

    const ContactRegistry& GetContactRegistry() const { return mContactRegistry; }
    ContactRegistry& GetContactRegistry() { return mContactRegistry; }

    // Fields in their documented order.
    bool mDebugDraw;
    FactoryList<CollisionPrimitive> mPrimitiveFactories;
    FactoryList<ForceGenerator> mForceGenFactories;
    FactoryList<SteeringGenerator> mSteerGenFactories;
    ContactRegistry mContactRegistry;
    ContactResolver mContactResolver;
    float mSleepThreshold;
    // Contact generation tests only pairs whose bounds overlap (in the same order as
    // testing every pair). Off: every pair is tested, the reference the broad phase equals.
    bool mUseBroadPhase;

private:
    // One valid member of the group, in group order, resolved once per step.
    struct Member
    {
        GameObjectHandle handle;
        GameObject* object;
    };
    // One collider taking part in contact generation, in group order (its index is its
    // place in the broad phase).
    struct Candidate
    {
        GameObject* object;
        const CollisionPrimitive* primitive;
        // The ID of the live root of the object's attachment tree, 0 for none.
        u32 attachmentRoot;
        int type;
        bool resolve;
    };

    // Removes the group's stale entries, lists the others in mMembers and calls
    // visit(object) for each in group order: one walk of the group, or none when it is
    // unchanged since the last list was made of it.
    // `bodies`: the visit reads the members' bodies and generators, not only their colliders.
    template <typename Visit> void ForEachMember(GameObjectGroup& group, bool bodies, Visit visit);
    bool MembersListed(const GameObjectGroup& group) const;
    // Prefetches for a walk over the members at item i.
    void MembersAhead(size_t i, bool bodies) const;
    // Prefetches for the pair tests of a candidate at partner k.
    void PartnersAhead(size_t k) const;
    // Enters the member's collider as the next candidate when it takes part.
    void AddCandidate(GameObject& object);
    // The grid and pair tests of the candidates, in the order of the pair-by-pair loop;
    // with markTouched, each new contact marks its colliders touched at once.
    void GenerateCandidateContacts(bool markTouched);
    // Marks the colliders of the contacts from that index on touched.
    void MarkTouchedFrom(int first);
    void IntegrateObject(GameObject& object, PhysicsComponent& body, float dt);
    void TestPair(const Candidate& a, const Candidate& b);
    // Whether the registry is full; the first time in a level also logs it.
    bool ContactBoundReached();

    // The queries' tree for the group, when it has been asked about kQueriesBeforeTree
    // times with nothing changed (or is current); null: walk the group.
    const ColliderTree* TreeFor(const GameObjectGroup& group) const;
    static constexpr int kQueriesBeforeTree = 8;

    std::set<std::pair<u32, u32>> mReported;
    bool mReportedContactBound;
    bool mMarkTouched;
    // Scratch of the step, kept to avoid allocating every step.
    std::vector<Member> mMembers;
    const GameObjectGroup* mMembersGroup;
    u64 mMembersVersion;
    std::vector<u32> mStale;
    std::vector<Candidate> mCandidates;
    std::vector<int> mPartners;
    BroadPhase mBroadPhase;
    // The queries' cache: the tree, the group last asked about and how often unchanged.
    mutable ColliderTree mColliderTree;
    mutable const GameObjectGroup* mAskedGroup;
    mutable u64 mAskedVersion;
    mutable u64 mAskedShapes;
    mutable size_t mAskedSize;
    mutable int mAskedCount;
    mutable std::vector<int> mQueryOrders;
};
} // namespace nox

#define NOX_PHYSICS_MANAGER (::nox::System::Instance()->mPhysicsManager)
