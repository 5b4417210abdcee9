// Contact resolution: separates overlapping bodies and removes their approaching velocity.
//
// Resolution is linear only (positions and velocities, never orientations) and every
// contact is perfectly inelastic. Two passes run over the registry, positions first, then
// velocities; each keeps correcting the worst contact (ties: the earliest added) until
// nothing is worse than its threshold or the iteration budget is spent. The physics step
// sets the budget to 15 corrections per contact before every resolution.
//
// A pass also stops once it has looked at contacts (the contacts sharing a body with each
// corrected one) mVisitBudget times, which no level comes near: a pile of thousands of
// shapes inside one another would otherwise take minutes. It is logged once (until
// ClearReports). Below the budget nothing changes.
//
// A correction changes only its own two bodies, so after it only the contacts that share
// a body with it are looked at again; the worst contact comes from the candidates sorted
// once, merged with a heap of the contacts looked at again. This gives exactly the
// corrections, in exactly the order, that re-examining every contact after every
// correction would give.
#pragma once

#include "nox/Config.h"
#include "physics/Contact.h"

#include "platform/Types.h"

#include <cstddef>
#include <vector>

namespace nox
{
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

    // Well under a second of looking at contacts; in the instrumented builds, where a look
    // takes some thirty times longer, a thirty-second of it.
    static constexpr u64 kDefaultVisitBudget = u64(1) << (NOX_INSTRUMENTED ? 19 : 24);

    // The next pass that reaches its budget logs it again.
    void ClearReports() { mReportedBudget = false; }

    u32 mIterations;
    u32 mIterationsUsed;
    float mRestitutionVelocityLimit;
    float mPenetrationEpsilon;
    float mVelocityEpsilon;
    u64 mVisitBudget;

private:
    // Which contacts take part and which contacts share a body with each one.
    void Prepare(ContactRegistry& registry);
    void ResolvePreparedPositions();
    void ResolvePreparedVelocities();
    // The penetration update of every contact that shares a moved body with contact k.
    void UpdatePenetrations(int k, const PositionChangeRecord& record);
    // Calls visit(p) once for every taking part contact sharing a body with contact k.
    template <typename Visit> void ForEachNeighbour(int k, Visit visit);

    // The worst contact is the candidate with the largest key, the earliest on a tie. The
    // candidates of mKeys are sorted once; a contact whose key changes afterwards goes
    // into a heap under its new key, its older entries passed over (and all sorted afresh
    // once the heap holds more entries than there are contacts twice over). So a correction
    // that settles only its own contact costs no more than stepping to the next entry.
    struct QueueEntry
    {
        float key;
        int index;
        u32 version;
    };
    static bool Better(const QueueEntry& a, const QueueEntry& b);
    void BuildQueue();
    void UpdateKey(int index, float key);
    // The worst candidate, or -1 when no contact is one.
    int Best();
    void QueueAhead() const;
    void PartsAhead(std::size_t p) const;

    std::vector<Contact*> mContacts;
    // Both Contact predicates hold (fixed during resolution: nothing is destroyed).
    std::vector<u8> mTakesPart;
    // Per contact: its bodies, found once (fixed during resolution too).
    std::vector<ContactBodies> mParts;
    // Per contact and side: the body's slot (its physics component), or -1.
    std::vector<int> mSlots[2];
    std::vector<PhysicsComponent*> mSlotBodies;
    // Per slot: the contacts taking part in which that body appears, in list order, at
    // mSlotContacts[mSlotStart[slot] .. mSlotStart[slot + 1]).
    std::vector<int> mSlotStart;
    std::vector<int> mSlotContacts;
    std::vector<u32> mVisitStamp;
    u32 mStamp;
    // Whether this pass has looked at contacts more often than the budget (logs once).
    bool OverBudget();

    std::vector<float> mKeys;
    std::vector<u32> mVersions;
    std::vector<QueueEntry> mQueue;
    std::size_t mQueueNext;
    std::vector<QueueEntry> mHeap;
    std::vector<u32> mSortKeys;
    std::vector<u32> mSortOrder;
    std::vector<u32> mSortScratch;
    std::vector<QueueEntry> mSortedEntries;
    u64 mVisits;
    bool mReportedBudget;
};
} // namespace nox
