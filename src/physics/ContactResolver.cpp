/*
 * Corrects a registry's contacts, first by moving bodies apart and then by changing their
 * velocities. Prepare numbers the bodies and lists the contacts of each; both passes walk those
 * lists. In each pass's main loop, Best names a contact, the contact corrects its bodies, and
 * ForEachNeighbour hands that contact and those sharing a body with it to UpdateKey. Both passes
 * use the same keys, versions, queue and heap, so each fills mKeys and calls BuildQueue before its
 * first Best. The prepared arrays hold raw pointers and list positions, so they only hold good
 * while the registry and its bodies stay as they were.
 */
#include "physics/ContactResolver.h"

#include "core/Logger.h"
#include "physics/Contact.h"
#include "physics/PhysicsComponent.h"
#include "physics/Prefetch.h"

#include <algorithm>
#include <glm/glm.hpp>

#include <cstring>
#include <limits>

namespace nox
{
namespace
{
// A key must be strictly above its epsilon to count, so no real candidate can equal minus
// infinity.
constexpr float kNoCandidate = -std::numeric_limits<float>::infinity();
// Numbers every preparation of every resolver, so a slot a body carries from an earlier
// pass (or from another resolver) is never taken for one of this pass.
u64 sResolverPasses = 0;
} // namespace

ContactResolver::ContactResolver(u32 iterations, float restitutionVelocityLimit, float penetrationEpsilon,
                                 float velocityEpsilon)
    : mIterations(iterations), mIterationsUsed(0), mRestitutionVelocityLimit(restitutionVelocityLimit),
      mPenetrationEpsilon(penetrationEpsilon), mVelocityEpsilon(velocityEpsilon), mVisitBudget(kDefaultVisitBudget),
      mStamp(0), mQueueNext(0), mVisits(0), mReportedBudget(false)
{
}

void ContactResolver::ResolveContacts(ContactRegistry& registry, float)
{
    if (registry.GetCount() == 0)
        return;
    // Nothing the passes do changes which contacts take part or which bodies they join,
    // so one preparation serves both.
    Prepare(registry);
    mIterationsUsed = 0;
    ResolvePreparedPositions();
    // Each pass has the full budget to itself. After the call the member holds the velocity pass's
    // count alone.
    mIterationsUsed = 0;
    // The velocity loop tests its limit after a correction, so a budget of 0 has to be stopped
    // here, as in ResolveVelocities.
    if (mIterations != 0)
        ResolvePreparedVelocities();
}

// Even with mIterations at 0 the sweep in list order still corrects contacts, since it is not
// counted as iterations.
void ContactResolver::ResolvePositions(ContactRegistry& registry)
{
    mIterationsUsed = 0;
    Prepare(registry);
    ResolvePreparedPositions();
}

void ContactResolver::ResolveVelocities(ContactRegistry& registry)
{
    mIterationsUsed = 0;
    if (mIterations == 0)
        return;
    Prepare(registry);
    ResolvePreparedVelocities();
}

void ContactResolver::Prepare(ContactRegistry& registry)
{
    mContacts = registry.GetContacts();
    const size_t count = mContacts.size();
    mTakesPart.assign(count, 0);
    mSlots[0].assign(count, -1);
    mSlots[1].assign(count, -1);
    mVisitStamp.assign(count, 0);
    mParts.resize(count);
    // Stamps are raised before use, so 0 in mVisitStamp means not yet visited.
    mStamp = 0;
    mSlotBodies.clear();

    // Slots in order of first appearance (one object, one body). A body carries the slot
    // it got in this pass, so finding it again costs nothing: its line is read anyway.
    const u64 pass = ++sResolverPasses;
    for (size_t p = 0; p < count; ++p)
    {
        prefetch::ContactsAhead(mContacts, p, prefetch::ContactWalk::Prepare);
        const ContactBodies& parts = mParts[p] = mContacts[p]->FindBodies();
        // HasPhysicsBody and IsResolvable, from the bodies found.
        const bool hasBody = !parts.objects[0] || !parts.objects[1] || parts.bodies[0] || parts.bodies[1];
        // A side with no object at all satisfies hasBody; it fails only when both objects exist
        // and neither has a body.
        mTakesPart[p] = hasBody && parts.resolvable;
        for (int side = 0; side < 2; ++side)
        {
            PhysicsComponent* body = parts.bodies[side];
            if (!body)
                continue;
            if (body->mResolverPass != pass)
            {
                body->mResolverPass = pass;
                body->mResolverSlot = static_cast<int>(mSlotBodies.size());
                mSlotBodies.push_back(body);
            }
            // Slots are set even for contacts that take no part. The lists below leave those out,
            // so a slot's range may be empty.
            mSlots[side][p] = body->mResolverSlot;
        }
    }

    // Each slot's taking part contacts, each once, in list order: counted at slot + 1,
    // summed into starts, filled by advancing each start, shifted back.
    const size_t slots = mSlotBodies.size();
    // Say contact 0 joins slots 0 and 1, and contact 1 has only slot 1. The counts are {0, 1, 2}
    // and sum to {0, 1, 3}; filling gives mSlotContacts {0, 0, 1} and leaves the starts at {1, 3,
    // 3}; shifting restores {0, 1, 3}.
    mSlotStart.assign(slots + 1, 0);
    const auto forEachEntry = [this, count](auto visit)
    {
        for (size_t p = 0; p < count; ++p)
        {
            if (!mTakesPart[p])
                continue;
            const int first = mSlots[0][p];
            const int second = mSlots[1][p];
            if (first >= 0)
                visit(first, static_cast<int>(p));
            // A contact with one body on both sides is listed once, or a walk would count it twice
            // in that list.
            if (second >= 0 && second != first)
                visit(second, static_cast<int>(p));
        }
    };
    forEachEntry([this](int slot, int) { ++mSlotStart[static_cast<size_t>(slot) + 1]; });
    for (size_t slot = 0; slot < slots; ++slot)
        mSlotStart[slot + 1] += mSlotStart[slot];
    mSlotContacts.resize(static_cast<size_t>(mSlotStart[slots]));
    forEachEntry([this](int slot, int p)
                 { mSlotContacts[static_cast<size_t>(mSlotStart[static_cast<size_t>(slot)]++)] = p; });
    // Filling left each start at the start of the next slot. Going downwards reads each value
    // before it is overwritten.
    for (size_t slot = slots; slot > 0; --slot)
        mSlotStart[slot] = mSlotStart[slot - 1];
    mSlotStart[0] = 0;
}

// Contact k is in its own bodies' lists, so it is visited too when it takes part. The callback
// must not start another walk: that would raise mStamp and spoil the duplicate check of this one.
template <typename Visit> void ContactResolver::ForEachNeighbour(int k, Visit visit)
{
    // Once the 32-bit stamp wraps to 0, marks from old walks could equal a new stamp, so they are
    // all cleared and counting restarts at 1.
    if (++mStamp == 0)
    {
        mVisitStamp.assign(mVisitStamp.size(), 0);
        mStamp = 1;
    }
    for (int side = 0; side < 2; ++side)
    {
        const int slot = mSlots[side][static_cast<size_t>(k)];
        if (slot < 0)
            continue;
        const int end = mSlotStart[static_cast<size_t>(slot) + 1];
        // The whole list is charged before duplicates are dropped, so a contact sharing both
        // bodies with k counts twice against the budget.
        mVisits += static_cast<u64>(end - mSlotStart[static_cast<size_t>(slot)]);
        for (int at = mSlotStart[static_cast<size_t>(slot)]; at < end; ++at)
        {
            const int p = mSlotContacts[static_cast<size_t>(at)];
            if (mVisitStamp[static_cast<size_t>(p)] == mStamp)
                continue;
            mVisitStamp[static_cast<size_t>(p)] = mStamp;
            visit(p);
        }
    }
}

// The record must hold how far contact k's two bodies just moved. A move along a contact's normal
// lessens its depth when the body is on side 0 and adds to it on side 1: with a normal of (0, 1,
// 0) and a move of (0, 0.2, 0), a depth of 0.5 becomes 0.3 or 0.7. This adjusts stored depths
// without detecting collisions again.
void ContactResolver::UpdatePenetrations(int k, const PositionChangeRecord& record)
{
    const size_t kk = static_cast<size_t>(k);
    ForEachNeighbour(k,
                     [&](int p)
                     {
                         const size_t pp = static_cast<size_t>(p);
                         Contact& contact = *mContacts[pp];
                         for (int i = 0; i < 2; ++i)
                         {
                             const int body = mSlots[i][pp];
                             if (body < 0)
                                 continue;
                             for (int j = 0; j < 2; ++j)
                             {
                                 if (mSlots[j][kk] != body)
                                     continue;
                                 const float along = glm::dot(record.mChange[j], contact.mContactNormal);
                                 if (i == 0)
                                     contact.mPenetration -= along;
                                 else
                                     contact.mPenetration += along;
                             }
                         }
                     });
}

bool ContactResolver::OverBudget()
{

    // The test runs between corrections, so the walk that crosses the budget is still finished and
    // no depth or key is left half updated. The count may therefore end above the budget.
    if (mVisits <= mVisitBudget)
        return false;
    if (!mReportedBudget)
    {
        mReportedBudget = true;
        NOX_LOG(1) << "ContactResolver::ResolveContacts | A resolution pass looked at contacts " << mVisitBudget
                   << " times; the rest of it is left to the next steps" << std::endl;
    }
    return true;
}

// The index settles ties, so two different contacts never compare equal and std::sort, though not
// stable, gives one fixed order.
bool ContactResolver::Better(const QueueEntry& a, const QueueEntry& b)
{
    return a.key > b.key || (a.key == b.key && a.index < b.index);
}

// The candidates sorted best first: a few by comparison, many by a stable radix sort over
// their keys (input in list order, so equal keys stay in list order). Either way the order
// is exactly Better.
void ContactResolver::BuildQueue()
{
    const size_t count = mKeys.size();
    // Versions restart at 0 to match the new entries. The heap must be emptied along with them, or
    // an old entry could match a restarted version and pass for current.
    mVersions.assign(count, 0);
    mHeap.clear();
    mQueue.clear();
    mQueueNext = 0;
    for (size_t p = 0; p < count; ++p)
        if (mKeys[p] != kNoCandidate)
            mQueue.push_back(QueueEntry{mKeys[p], static_cast<int>(p), 0u});
    if (mQueue.size() < 2)
        return;
    if (mQueue.size() < 256)
    {
        std::sort(mQueue.begin(), mQueue.end(), Better);
        return;
    }

    // Keys as unsigned values in descending key order; -0 and +0 are one key.
    mSortKeys.resize(mQueue.size());
    for (size_t i = 0; i < mQueue.size(); ++i)
    {
        // Adding zero turns -0 into +0; otherwise their bits would sort apart where Better sees a
        // tie.
        const float key = mQueue[i].key + 0.0f;
        u32 bits = 0;
        std::memcpy(&bits, &key, sizeof(bits));
        // Positive floats get the top bit set and negative ones are inverted, which makes unsigned
        // order follow float order; the final inversion puts large keys first. For example, 2.0
        // (0x40000000) becomes 0x3FFFFFFF and 1.0 (0x3F800000) becomes 0x407FFFFF, so 2.0 comes
        // first.
        const u32 ascending = (bits & 0x80000000u) ? ~bits : (bits | 0x80000000u);
        mSortKeys[i] = ~ascending;
    }
    mSortOrder.resize(mQueue.size());
    mSortScratch.resize(mQueue.size());
    for (size_t i = 0; i < mQueue.size(); ++i)
        mSortOrder[i] = static_cast<u32>(i);
    // One byte per round, lowest first. Each round must be stable, because it relies on the order
    // the earlier rounds left among equal bytes.
    for (int shift = 0; shift < 32; shift += 8)
    {
        // Counting at digit + 1 makes counts[d] the first position for digit d once summed; digit
        // 255 needs the 257th element.
        u32 counts[257] = {};
        for (u32 i : mSortOrder)
            ++counts[((mSortKeys[i] >> shift) & 255u) + 1];
        for (int d = 0; d < 256; ++d)
            counts[d + 1] += counts[d];
        for (u32 i : mSortOrder)
            mSortScratch[counts[(mSortKeys[i] >> shift) & 255u]++] = i;
        mSortOrder.swap(mSortScratch);
    }
    mSortedEntries.resize(mQueue.size());
    for (size_t i = 0; i < mQueue.size(); ++i)
        mSortedEntries[i] = mQueue[mSortOrder[i]];
    mQueue.swap(mSortedEntries);
}

// Only looks, and does not remove the entry it returns: the UpdateKey call after the correction
// makes that entry stale. Versions only rise between rebuilds, so a skipped entry never becomes
// current again and mQueueNext need not go back.
int ContactResolver::Best()
{
    // Entries superseded by a later key are passed over.
    while (mQueueNext < mQueue.size() &&
           mQueue[mQueueNext].version != mVersions[static_cast<size_t>(mQueue[mQueueNext].index)])
        ++mQueueNext;
    // The standard heap keeps its largest element in front, so the arguments are swapped to bring
    // the best one there.
    const auto worse = [](const QueueEntry& a, const QueueEntry& b) { return Better(b, a); };
    while (!mHeap.empty() && mHeap.front().version != mVersions[static_cast<size_t>(mHeap.front().index)])
    {
        std::pop_heap(mHeap.begin(), mHeap.end(), worse);
        mHeap.pop_back();
    }
    const bool fromQueue = mQueueNext < mQueue.size();
    if (mHeap.empty())
        return fromQueue ? mQueue[mQueueNext].index : -1;
    // On equal keys the lower index wins: a heap entry for contact 3 goes before a queue entry for
    // contact 7.
    if (!fromQueue || Better(mHeap.front(), mQueue[mQueueNext]))
        return mHeap.front().index;
    return mQueue[mQueueNext].index;
}

// The contacts the sorted candidates name next are likely the next to be corrected.
void ContactResolver::QueueAhead() const
{
    const size_t at = mQueueNext + prefetch::kDistance / 2;
    if (at < mQueue.size())
        PartsAhead(static_cast<size_t>(mQueue[at].index));
}

// A contact and the bodies it corrects; the bodies were found when preparing.
void ContactResolver::PartsAhead(size_t p) const
{
    prefetch::WholeContact(mContacts[p]);
    for (const PhysicsComponent* body : mParts[p].bodies)
        prefetch::BodyToResolve(body);
}

void ContactResolver::UpdateKey(int index, float key)
{
    const size_t p = static_cast<size_t>(index);
    mKeys[p] = key;
    // Raised even when the contact stops being a candidate. Otherwise its old entry would still
    // look current, and the pass would end on it with other candidates waiting.
    const u32 version = ++mVersions[p];
    if (key == kNoCandidate)
        return;
    // Mostly superseded entries: sorted afresh from the keys as they are.
    if (mHeap.size() > 2 * mKeys.size() + 64)
    {
        // mKeys already holds the new key, so nothing is pushed afterwards. With 100 contacts this
        // happens once the heap exceeds 264 entries. It may fall in the middle of a neighbour
        // walk; neighbours not yet reached are queued under their old keys and superseded when
        // their turn comes.
        BuildQueue();
        return;
    }
    mHeap.push_back(QueueEntry{key, index, version});
    std::push_heap(mHeap.begin(), mHeap.end(), [](const QueueEntry& a, const QueueEntry& b) { return Better(b, a); });
}

void ContactResolver::ResolvePreparedPositions()
{
    const size_t count = mContacts.size();
    PositionChangeRecord record;

    // One sweep in list order over everything that overlaps enough.
    mVisits = 0;
    for (size_t p = 0; p < count && !OverBudget(); ++p)
    {
        Contact& contact = *mContacts[p];
        // A depth equal to the epsilon is corrected here but is no candidate later, where it must
        // be greater. The negated test also skips NaN.
        if (!mTakesPart[p] || !(contact.mPenetration >= mPenetrationEpsilon))
            continue;
        // Changes left from the previous contact must not reach UpdatePenetrations.
        record.Zero();
        contact.WakeSleepingBody(mParts[p]);
        contact.ApplyPositionChange(record, mParts[p]);
        UpdatePenetrations(static_cast<int>(p), record);
    }

    // Then the deepest first.
    auto key = [this](size_t p)
    {
        const float penetration = mContacts[p]->mPenetration;
        // NaN fails the comparison and becomes kNoCandidate, so it never gets into Better, whose
        // ordering it would break.
        return mTakesPart[p] && penetration > mPenetrationEpsilon ? penetration : kNoCandidate;
    };
    mKeys.resize(count);
    // Read after the sweep, which has changed the depths. The visits of the sweep still count, so
    // a sweep that used up the budget leaves nothing for the loop below.
    for (size_t p = 0; p < count; ++p)
        mKeys[p] = key(p);
    BuildQueue();
    while (mIterationsUsed < mIterations && !OverBudget())
    {
        const int worst = Best();
        if (worst < 0 || mKeys[static_cast<size_t>(worst)] == kNoCandidate)
            break;
        Contact& contact = *mContacts[static_cast<size_t>(worst)];
        record.Zero();
        contact.WakeSleepingBody(mParts[static_cast<size_t>(worst)]);
        contact.ApplyPositionChange(record, mParts[static_cast<size_t>(worst)]);
        UpdatePenetrations(worst, record);
        // Has to follow UpdatePenetrations, since the keys are read from the depths it adjusts.
        // Each correction thus charges its neighbours to the visit budget twice.
        ForEachNeighbour(worst, [&](int p) { UpdateKey(p, key(static_cast<size_t>(p))); });
        ++mIterationsUsed;
    }
}

void ContactResolver::ResolvePreparedVelocities()
{
    const size_t count = mContacts.size();

    auto key = [this](size_t p)
    {
        if (!mTakesPart[p])
            return kNoCandidate;
        const float desired = mContacts[p]->ComputeVelocityTerms(mRestitutionVelocityLimit, mParts[p]).mDesiredChange;
        return desired > mVelocityEpsilon ? desired : kNoCandidate;
    };
    mVisits = 0;
    mKeys.resize(count);
    for (size_t p = 0; p < count; ++p)
    {
        if (p + prefetch::kDistance < count)
            PartsAhead(p + prefetch::kDistance);
        mKeys[p] = key(p);
    }
    BuildQueue();
    // The first correction happens before either limit is tested. The callers keep a budget of 0
    // out, and mVisits is still 0 here because computing the first keys is not charged.
    do
    {
        const int worst = Best();
        if (worst < 0 || mKeys[static_cast<size_t>(worst)] == kNoCandidate)
            break;
        QueueAhead();
        Contact& contact = *mContacts[static_cast<size_t>(worst)];
        contact.WakeSleepingBody(mParts[static_cast<size_t>(worst)]);
        contact.ApplyVelocityChange(mRestitutionVelocityLimit, mParts[static_cast<size_t>(worst)]);
        // No depth needs adjusting here: each neighbour's desired change is computed again, since
        // a body it shares has just been corrected.
        ForEachNeighbour(worst, [&](int p) { UpdateKey(p, key(static_cast<size_t>(p))); });
        ++mIterationsUsed;
    } while (mIterationsUsed < mIterations && !OverBudget());
}
} // namespace nox
