#include "physics/ContactResolver.h"

#include "physics/Contact.h"

#include <glm/glm.hpp>

#include <limits>

namespace nox
{
namespace
{
constexpr float kNoCandidate = -std::numeric_limits<float>::infinity();
} // namespace

ContactResolver::ContactResolver(u32 iterations, float restitutionVelocityLimit, float penetrationEpsilon,
                                 float velocityEpsilon)
    : mIterations(iterations), mIterationsUsed(0), mRestitutionVelocityLimit(restitutionVelocityLimit),
      mPenetrationEpsilon(penetrationEpsilon), mVelocityEpsilon(velocityEpsilon), mStamp(0), mLeaves(0)
{
}

void ContactResolver::ResolveContacts(ContactRegistry& registry, float)
{
    if (registry.GetCount() == 0)
        return;
    ResolvePositions(registry);
    ResolveVelocities(registry);
}

void ContactResolver::Prepare(ContactRegistry& registry)
{
    mContacts = registry.GetContacts();
    const size_t count = mContacts.size();
    mTakesPart.assign(count, 0);
    mSlots[0].assign(count, -1);
    mSlots[1].assign(count, -1);
    mVisitStamp.assign(count, 0);
    mStamp = 0;
    mSlotOf.clear();
    mSlotBodies.clear();
    for (std::vector<int>& list : mSlotContacts)
        list.clear();

    for (size_t p = 0; p < count; ++p)
    {
        const Contact& contact = *mContacts[p];
        mTakesPart[p] = contact.HasPhysicsBody() && contact.IsResolvable();
        for (int side = 0; side < 2; ++side)
        {
            PhysicsComponent* body = contact.GetBody(side);
            if (!body)
                continue;
            auto found = mSlotOf.find(body);
            int slot;
            if (found == mSlotOf.end())
            {
                slot = static_cast<int>(mSlotBodies.size());
                mSlotOf.emplace(body, slot);
                mSlotBodies.push_back(body);
                if (mSlotContacts.size() < mSlotBodies.size())
                    mSlotContacts.emplace_back();
            }
            else
            {
                slot = found->second;
            }
            mSlots[side][p] = slot;
            std::vector<int>& list = mSlotContacts[static_cast<size_t>(slot)];
            if (mTakesPart[p] && (list.empty() || list.back() != static_cast<int>(p)))
                list.push_back(static_cast<int>(p));
        }
    }
}

template <typename Visit> void ContactResolver::ForEachNeighbour(int k, Visit visit)
{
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
        for (int p : mSlotContacts[static_cast<size_t>(slot)])
        {
            if (mVisitStamp[static_cast<size_t>(p)] == mStamp)
                continue;
            mVisitStamp[static_cast<size_t>(p)] = mStamp;
            visit(p);
        }
    }
}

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

bool ContactResolver::Better(int a, int b) const
{
    if (a < 0)
        return false;
    if (b < 0)
        return true;
    const float ka = mKeys[static_cast<size_t>(a)];
    const float kb = mKeys[static_cast<size_t>(b)];
    return ka > kb || (ka == kb && a < b);
}

void ContactResolver::BuildTree(const std::vector<float>& keys)
{
    const int count = static_cast<int>(keys.size());
    mLeaves = 1;
    while (mLeaves < count)
        mLeaves *= 2;
    mTree.assign(static_cast<size_t>(2 * mLeaves), -1);
    for (int i = 0; i < count; ++i)
        mTree[static_cast<size_t>(mLeaves + i)] = i;
    for (int node = mLeaves - 1; node >= 1; --node)
    {
        const int left = mTree[static_cast<size_t>(2 * node)];
        const int right = mTree[static_cast<size_t>(2 * node + 1)];
        mTree[static_cast<size_t>(node)] = Better(right, left) ? right : left;
    }
}

void ContactResolver::UpdateTree(int index, float key)
{
    mKeys[static_cast<size_t>(index)] = key;
    for (int node = (mLeaves + index) / 2; node >= 1; node /= 2)
    {
        const int left = mTree[static_cast<size_t>(2 * node)];
        const int right = mTree[static_cast<size_t>(2 * node + 1)];
        mTree[static_cast<size_t>(node)] = Better(right, left) ? right : left;
    }
}

void ContactResolver::ResolvePositions(ContactRegistry& registry)
{
    mIterationsUsed = 0;
    Prepare(registry);
    const size_t count = mContacts.size();
    PositionChangeRecord record;

    // One sweep in list order over everything that overlaps enough.
    for (size_t p = 0; p < count; ++p)
    {
        Contact& contact = *mContacts[p];
        if (!mTakesPart[p] || !(contact.mPenetration >= mPenetrationEpsilon))
            continue;
        record.Zero();
        contact.WakeSleepingBody();
        contact.ApplyPositionChange(record);
        UpdatePenetrations(static_cast<int>(p), record);
    }

    // Then the deepest first.
    auto key = [this](size_t p)
    {
        const float penetration = mContacts[p]->mPenetration;
        return mTakesPart[p] && penetration > mPenetrationEpsilon ? penetration : kNoCandidate;
    };
    mKeys.resize(count);
    for (size_t p = 0; p < count; ++p)
        mKeys[p] = key(p);
    BuildTree(mKeys);
    while (mIterationsUsed < mIterations)
    {
        const int worst = Best();
        if (worst < 0 || mKeys[static_cast<size_t>(worst)] == kNoCandidate)
            break;
        Contact& contact = *mContacts[static_cast<size_t>(worst)];
        record.Zero();
        contact.WakeSleepingBody();
        contact.ApplyPositionChange(record);
        UpdatePenetrations(worst, record);
        ForEachNeighbour(worst, [&](int p) { UpdateTree(p, key(static_cast<size_t>(p))); });
        ++mIterationsUsed;
    }
}

void ContactResolver::ResolveVelocities(ContactRegistry& registry)
{
    mIterationsUsed = 0;
    if (mIterations == 0)
        return;
    Prepare(registry);
    const size_t count = mContacts.size();

    auto key = [this](size_t p)
    {
        if (!mTakesPart[p])
            return kNoCandidate;
        const float desired = mContacts[p]->ComputeVelocityTerms(mRestitutionVelocityLimit).mDesiredChange;
        return desired > mVelocityEpsilon ? desired : kNoCandidate;
    };
    mKeys.resize(count);
    for (size_t p = 0; p < count; ++p)
        mKeys[p] = key(p);
    BuildTree(mKeys);
    do
    {
        const int worst = Best();
        if (worst < 0 || mKeys[static_cast<size_t>(worst)] == kNoCandidate)
            break;
        Contact& contact = *mContacts[static_cast<size_t>(worst)];
        contact.WakeSleepingBody();
        contact.ApplyVelocityChange(mRestitutionVelocityLimit);
        ForEachNeighbour(worst, [&](int p) { UpdateTree(p, key(static_cast<size_t>(p))); });
        ++mIterationsUsed;
    } while (mIterationsUsed < mIterations);
}
} // namespace nox
