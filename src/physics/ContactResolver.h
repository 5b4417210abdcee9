// Contact resolution: separates overlapping bodies and removes their approaching velocity.
//
// Resolution is linear only (positions and velocities, never orientations) and every
// contact is perfectly inelastic. Two passes run over the registry, positions first, then
// velocities; each keeps correcting the worst contact (ties: the earliest added) until
// nothing is worse than its threshold or the iteration budget is spent. The physics step
// sets the budget to 15 corrections per contact before every resolution.
//
// A correction changes only its own two bodies, so after it only the contacts that share
// a body with it are looked at again; the worst contact is kept in a tournament tree over
// the contact list. This gives exactly the corrections, in exactly the order, that
// re-examining every contact after every correction would give.
#pragma once

#include "platform/Types.h"

#include <unordered_map>
#include <vector>

namespace nox
{
class Contact;
class ContactRegistry;
class PhysicsComponent;
struct PositionChangeRecord;

class ContactResolver
{
public:
    ContactResolver(u32 iterations, float restitutionVelocityLimit, float penetrationEpsilon, float velocityEpsilon);

    // Positions, then velocities, when the registry holds a contact. The step length is
    // not used: corrections are instantaneous.
    void ResolveContacts(ContactRegistry& registry, float dt);
    void ResolvePositions(ContactRegistry& registry);
    void ResolveVelocities(ContactRegistry& registry);

    u32 mIterations;
    u32 mIterationsUsed;
    float mRestitutionVelocityLimit;
    float mPenetrationEpsilon;
    float mVelocityEpsilon;

private:
    // Which contacts take part and which contacts share a body with each one.
    void Prepare(ContactRegistry& registry);
    // The penetration update of every contact that shares a moved body with contact k.
    void UpdatePenetrations(int k, const PositionChangeRecord& record);
    // Calls visit(p) once for every taking part contact sharing a body with contact k.
    template <typename Visit> void ForEachNeighbour(int k, Visit visit);

    // The tree's leaves hold one key per contact; an inner node holds the better child.
    void BuildTree(const std::vector<float>& keys);
    void UpdateTree(int index, float key);
    int Best() const { return mTree.empty() ? -1 : mTree[1]; }
    bool Better(int a, int b) const;

    std::vector<Contact*> mContacts;
    // Both Contact predicates hold (fixed during resolution: nothing is destroyed).
    std::vector<u8> mTakesPart;
    // Per contact and side: the body's slot (its physics component), or -1.
    std::vector<int> mSlots[2];
    std::vector<PhysicsComponent*> mSlotBodies;
    // Per slot: the contacts taking part in which that body appears, in list order.
    std::vector<std::vector<int>> mSlotContacts;
    std::unordered_map<const PhysicsComponent*, int> mSlotOf;
    std::vector<u32> mVisitStamp;
    u32 mStamp;
    std::vector<float> mKeys;
    std::vector<int> mTree;
    int mLeaves;
};
} // namespace nox
