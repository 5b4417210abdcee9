#include "physics/Contact.h"

#include <gtest/gtest.h>

#include <set>

namespace
{
void ExpectEmpty(const nox::Contact& c)
{
    EXPECT_EQ(0u, c.mBodies[0].GetID());
    EXPECT_EQ(nullptr, c.mBodies[1].mObject);
    EXPECT_EQ(glm::vec3(0.0f), c.mRelativePositions[1]);
    EXPECT_EQ(glm::mat3(1.0f), c.mContactBasis);
    EXPECT_EQ(glm::vec3(0.0f), c.mContactVelocity);
    EXPECT_EQ(0u, c.mCorrectionFlags);
    EXPECT_EQ(glm::vec3(0.0f), c.mContactPoint);
    EXPECT_EQ(0.0f, c.mDesiredVelocityChange);
    EXPECT_EQ(0.0f, c.mRestitution);
    EXPECT_EQ(glm::vec3(0.0f), c.mContactNormal);
    EXPECT_EQ(0.0f, c.mPenetration);
    EXPECT_EQ(0.0f, c.mStaticFriction);
    EXPECT_EQ(0.0f, c.mDynamicFriction);
    EXPECT_EQ(glm::vec3(0.0f), c.mVelocityChanges[0]);
    EXPECT_EQ(glm::vec3(0.0f), c.mVelocityChanges[1]);
}

// Writes something into every field, as a used record would carry.
void Dirty(nox::Contact& c)
{
    c.mBodies[0].mID = 3;
    c.mBodies[1].mID = 4;
    c.mRelativePositions[1] = glm::vec3(1.0f);
    c.mContactBasis = glm::mat3(2.0f);
    c.mContactVelocity = glm::vec3(1.0f);
    c.mCorrectionFlags = 3;
    c.mContactPoint = glm::vec3(1.0f);
    c.mDesiredVelocityChange = 1.0f;
    c.mRestitution = 1.0f;
    c.mContactNormal = glm::vec3(0, 1, 0);
    c.mPenetration = 0.5f;
    c.mStaticFriction = 0.2f;
    c.mDynamicFriction = 0.1f;
    c.mVelocityChanges[0] = glm::vec3(1.0f);
    c.mVelocityChanges[1] = glm::vec3(1.0f);
}
} // namespace

TEST(ContactTest, NewContactIsEmptyAndCopiesMemberWise)
{
    nox::Contact empty;
    ExpectEmpty(empty);

    nox::Contact used;
    Dirty(used);
    nox::Contact copy(used);
    EXPECT_EQ(4u, copy.mBodies[1].GetID());
    EXPECT_EQ(glm::mat3(2.0f), copy.mContactBasis);
    EXPECT_EQ(0.5f, copy.mPenetration);
    copy = empty;
    ExpectEmpty(copy);
}

TEST(ContactTest, SetBodyDataStoresBothBodiesAndRestitution)
{
    nox::Contact c;
    Dirty(c);
    c.SetBodyData(7, nullptr, 0, nullptr, 0.25f);
    EXPECT_EQ(7u, c.mBodies[0].GetID());
    EXPECT_EQ(0u, c.mBodies[1].GetID());
    EXPECT_EQ(0.25f, c.mRestitution);
    // Neither body has a collider: both mean frictions start over from zero.
    EXPECT_EQ(0.0f, c.mStaticFriction);
    EXPECT_EQ(0.0f, c.mDynamicFriction);
    // Nothing else is touched.
    EXPECT_EQ(0.5f, c.mPenetration);
    EXPECT_EQ(3u, c.mCorrectionFlags);
}

TEST(ContactTest, RegistryHandsOutFreshRecordsInOrder)
{
    nox::ContactRegistry registry;
    EXPECT_EQ(0, registry.GetCount());
    EXPECT_EQ(0.0f, registry.GetRestitution());
    EXPECT_EQ(512, registry.GetContactsPerPage());

    // An empty registry cleared keeps a previous count of 0.
    registry.Clear();
    EXPECT_EQ(0, registry.GetPreviousCount());

    nox::Contact* a = registry.AddContact();
    nox::Contact* b = registry.AddContact();
    nox::Contact* c = registry.AddContact();
    ASSERT_TRUE(a && b && c);
    EXPECT_EQ(3, registry.GetCount());
    ASSERT_EQ(3u, registry.GetContacts().size());
    EXPECT_EQ(a, registry.GetContact(0));
    EXPECT_EQ(b, registry.GetContact(1));
    EXPECT_EQ(c, registry.GetContact(2));

    Dirty(*a);
    Dirty(*b);
    Dirty(*c);
    registry.Clear();
    EXPECT_EQ(3, registry.GetPreviousCount());
    EXPECT_EQ(0, registry.GetCount());
    EXPECT_TRUE(registry.GetContacts().empty());

    // The same records come back, in the same order, as fresh as new ones.
    EXPECT_EQ(a, registry.AddContact());
    EXPECT_EQ(b, registry.AddContact());
    ExpectEmpty(*registry.GetContact(0));
    ExpectEmpty(*registry.GetContact(1));
    registry.Clear();
    EXPECT_EQ(2, registry.GetPreviousCount());
}

TEST(ContactTest, RegistryGrowsPastAPageWithoutMovingRecords)
{
    nox::ContactRegistry registry;
    std::vector<nox::Contact*> taken;
    for (int i = 0; i < 1300; ++i)
    {
        nox::Contact* c = registry.AddContact();
        ASSERT_NE(nullptr, c);
        c->mPenetration = static_cast<float>(i);
        taken.push_back(c);
    }
    EXPECT_EQ(1300, registry.GetCount());
    EXPECT_EQ(1300u, std::set<nox::Contact*>(taken.begin(), taken.end()).size());
    for (int i = 0; i < 1300; ++i)
        ASSERT_EQ(static_cast<float>(i), registry.GetContact(i)->mPenetration);

    // A second step of the same size reuses exactly the same records.
    registry.Clear();
    for (int i = 0; i < 1300; ++i)
        ASSERT_EQ(taken[static_cast<size_t>(i)], registry.AddContact());
}
