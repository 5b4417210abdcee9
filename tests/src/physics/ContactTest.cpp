/*
 * Checks the contact record, the registry that recycles such records, and the arithmetic that
 * turns a contact into position and velocity changes. The first tests use records with no live
 * objects and pin down their empty, copied and reused states. The later ones spawn bodies in a
 * test world and build contacts by value, outside a registry, so that one change can be checked at
 * a time. Their expected numbers rest on the inverse masses, frictions and collider flags of the
 * spawned archetypes.
 */
#include "physics/Contact.h"

#include "support/PhysicsTestWorld.h"

#include <gtest/gtest.h>

#include <set>

namespace
{
// An empty record's basis is the identity, not zero. This runs on new, assigned and recycled
// records alike, so a field added to the record needs a line here and in Dirty, or a stale value
// could go unnoticed.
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
    // Ids alone are set and the object pointers are left as they were, so a dirtied new record
    // does not lead to a body.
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
    // Assigning over a used copy shows that empty values replace the old ones, which copy
    // construction cannot show.
    copy = empty;
    ExpectEmpty(copy);
}

TEST(ContactTest, SetBodyDataStoresBothBodiesAndRestitution)
{
    nox::Contact c;
    Dirty(c);
    // An id is stored as given even when its object is null. 7, 0 and 0.25 all differ from what
    // Dirty wrote, so a value left over would show.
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
    // The count of 3 becomes the previous count and the list empties, but the records stay
    // allocated: the adds below return the same addresses.
    registry.Clear();
    EXPECT_EQ(3, registry.GetPreviousCount());
    EXPECT_EQ(0, registry.GetCount());
    EXPECT_TRUE(registry.GetContacts().empty());

    // The same records come back, in the same order, as fresh as new ones.
    EXPECT_EQ(a, registry.AddContact());
    EXPECT_EQ(b, registry.AddContact());
    // Both records were dirty when the registry was cleared, so the reset has to be done by the
    // time AddContact returns them.
    ExpectEmpty(*registry.GetContact(0));
    ExpectEmpty(*registry.GetContact(1));
    // The previous count follows the latest round of 2 and is not kept at the larger 3 from
    // before.
    registry.Clear();
    EXPECT_EQ(2, registry.GetPreviousCount());
}

TEST(ContactTest, RegistryGrowsPastAPageWithoutMovingRecords)
{
    nox::ContactRegistry registry;
    std::vector<nox::Contact*> taken;
    // 1300 records need three pages of 512, so the loop crosses two page ends. Each record carries
    // its own index as its depth, which exposes one that is overwritten or listed out of order
    // once the registry has grown.
    for (int i = 0; i < 1300; ++i)
    {
        nox::Contact* c = registry.AddContact();
        ASSERT_NE(nullptr, c);
        c->mPenetration = static_cast<float>(i);
        taken.push_back(c);
    }
    EXPECT_EQ(1300, registry.GetCount());
    // A set drops duplicates, so its size reaches 1300 only if no address was handed out twice.
    EXPECT_EQ(1300u, std::set<nox::Contact*>(taken.begin(), taken.end()).size());
    for (int i = 0; i < 1300; ++i)
        ASSERT_EQ(static_cast<float>(i), registry.GetContact(i)->mPenetration);

    // A second step of the same size reuses exactly the same records.
    registry.Clear();
    for (int i = 0; i < 1300; ++i)
        ASSERT_EQ(taken[static_cast<size_t>(i)], registry.AddContact());
}

// ---------------------------------------------------------------------------------------
// Contacts between live bodies

namespace
{
using glm::vec3;

class ContactBodiesTest : public phystest::PhysicsWorld
{
protected:
    // A contact from `a` to `b` (b may be null: the grid) along `normal`.
    static nox::Contact Between(nox::GameObject* a, nox::GameObject* b, vec3 normal, float penetration)
    {
        nox::Contact c;
        c.mContactNormal = normal;
        c.mPenetration = penetration;
        c.SetBodyData(a ? a->GetID() : 0, a, b ? b->GetID() : 0, b, 0.0f);
        return c;
    }
};
} // namespace

TEST_F(ContactBodiesTest, MeanFrictionsComeFromTheColliders)
{
    nox::GameObject* ball = Spawn("Ball.xml", vec3(0.0f));       // 0.5 / 0.4
    nox::GameObject* drifter = Spawn("Drifter.xml", vec3(0.0f)); // 0.25 / 0
    nox::GameObject* puck = Spawn("Puck.xml", vec3(0.0f));       // 0 / 0
    // Each expected value is the average of the two sides: 0.5 and 0.25 give 0.375, 0.4 and 0 give
    // 0.2, and 0.5 against the grid's 0 gives 0.25.
    const struct
    {
        const char* name;
        nox::GameObject* a;
        nox::GameObject* b;
        float staticFriction;
        float dynamicFriction;
    } cases[] = {
        {"two colliders", ball, drifter, 0.375f, 0.2f},
        {"the grid counts as friction 0", ball, nullptr, 0.25f, 0.2f},
        {"frictionless partner", puck, ball, 0.25f, 0.2f},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        const nox::Contact contact = Between(c.a, c.b, vec3(0, 1, 0), 0.1f);
        EXPECT_FLOAT_EQ(c.staticFriction, contact.mStaticFriction);
        EXPECT_FLOAT_EQ(c.dynamicFriction, contact.mDynamicFriction);
    }
}

TEST_F(ContactBodiesTest, PredicatesFollowBodiesAndColliderFlags)
{
    nox::GameObject* ball = Spawn("Ball.xml", vec3(0.0f));
    nox::GameObject* other = Spawn("Ball.xml", vec3(0.0f));
    nox::GameObject* floor = Spawn("Floor.xml", vec3(0.0f));    // no body, no Resolve
    nox::GameObject* block = Spawn("Block.xml", vec3(0.0f));    // no body, no Resolve
    nox::GameObject* sensor = Spawn("Drifter.xml", vec3(0.0f)); // Ethereal
    nox::GameObject* gone = Spawn("Ball.xml", vec3(0.0f));
    // Read while the object still exists, since a handle to it is built from this id after its
    // destruction.
    const u32 goneID = gone->GetID();
    // Built before the destruction, so it keeps the id and pointer of an object that is gone by
    // the time the checks run.
    nox::Contact withGone = Between(ball, gone, vec3(0, 1, 0), 0.1f);
    objects()->DestroyObject(gone);

    // One collider with Resolve is enough, as the ball on the floor shows, but a sensor rules
    // correction out. An empty slot with id 0 is the grid and can be resolved against, while a
    // slot whose object has been destroyed cannot. Rows 0 and 4 are used by index after the loop,
    // so a row added above them would shift those checks.
    const struct
    {
        const char* name;
        nox::Contact contact;
        bool hasBody;
        bool resolvable;
    } cases[] = {
        {"two bodies", Between(ball, other, vec3(0, 1, 0), 0.1f), true, true},
        {"body on a static floor", Between(ball, floor, vec3(0, 1, 0), 0.1f), true, true},
        {"two static shapes", Between(floor, block, vec3(0, 1, 0), 0.1f), false, false},
        {"a sensor", Between(ball, sensor, vec3(0, 1, 0), 0.1f), true, false},
        {"the grid", Between(ball, nullptr, vec3(0, 1, 0), 0.1f), true, true},
        {"a body destroyed since", withGone, true, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.hasBody, c.contact.HasPhysicsBody());
        EXPECT_EQ(c.resolvable, c.contact.IsResolvable());
    }

    // Lookups need both bodies live; a grid contact never matches.
    const nox::GameObjectHandle hb(ball->GetID(), ball), ho(other->GetID(), other), hf(floor->GetID(), floor);
    EXPECT_TRUE(cases[0].contact.Involves(hb));
    // The bodies are named in the reverse of their slot order, which must make no difference.
    EXPECT_TRUE(cases[0].contact.Connects(ho, hb));
    EXPECT_FALSE(cases[0].contact.Connects(hb, hf));
    EXPECT_FALSE(cases[4].contact.Involves(hb));
    EXPECT_FALSE(withGone.Involves(hb));
    // Id and old pointer are the ones stored in the contact, so what fails here is liveness, not
    // the comparison.
    EXPECT_FALSE(withGone.Connects(hb, nox::GameObjectHandle(goneID, gone)));
}

TEST_F(ContactBodiesTest, SplitGivesTheFrozenAxesShareToThePartner)
{
    nox::PhysicsComponent self;
    nox::PhysicsComponent other;
    self.mInverseMass = 1.0f;
    other.mInverseMass = 3.0f;
    other.mFreezePosition[1] = 1;
    // The first argument is an amount per unit of inverse mass. On x and z self takes 2 times 1;
    // on y, where other is frozen, it takes its own 2 plus other's 2 times 3, which makes 8.
    // Without a partner nothing is added, and with self null only the 6 handed over on y remains.
    EXPECT_EQ(vec3(2, 8, 2), nox::Contact::SplitChange(vec3(2, 2, 2), &self, &other));
    EXPECT_EQ(vec3(2, 2, 2), nox::Contact::SplitChange(vec3(2, 2, 2), &self, nullptr));
    EXPECT_EQ(vec3(0, 6, 0), nox::Contact::SplitChange(vec3(2, 2, 2), nullptr, &other));
}

TEST_F(ContactBodiesTest, PositionChangeSharesByInverseMassAndMovesOnlyResolvingBodies)
{
    nox::GameObject* a = Spawn("Puck.xml", vec3(0, 1, 0));
    nox::GameObject* b = Spawn("Puck.xml", vec3(0, 0, 0));
    // Inverse masses of 3 and 1 turn the depth of 0.4 into 0.1 per unit, so a moves 0.3 along the
    // normal and b moves 0.1 against it.
    a->mPhysicsComponent->mInverseMass = 3.0f;
    nox::Contact contact = Between(a, b, vec3(0, 1, 0), 0.4f);
    nox::PositionChangeRecord record;
    record.Zero();
    contact.ApplyPositionChange(record);
    EXPECT_EQ(0x2u, contact.mCorrectionFlags);
    EXPECT_NEAR(0.3f, record.mChange[0].y, 1e-6f);
    EXPECT_NEAR(-0.1f, record.mChange[1].y, 1e-6f);
    EXPECT_NEAR(1.3f, a->mPosition.y, 1e-6f);
    EXPECT_NEAR(-0.1f, b->mPosition.y, 1e-6f);
    // The collider follows at once.
    EXPECT_EQ(a->mPosition, a->mCollisionDetComponent->mPrimitive->GetWorldPosition());

    // Without Resolve the share is still written, but the body stays.
    a->mCollisionDetComponent->SetFlag(nox::NOX_COLL_RESOLVE, false);
    const vec3 before = a->mPosition;
    record.Zero();
    // Set again so that the expected share is once more 0.3, whatever the first call left behind.
    contact.mPenetration = 0.4f;
    contact.ApplyPositionChange(record);
    EXPECT_NEAR(0.3f, record.mChange[0].y, 1e-6f);
    EXPECT_EQ(before, a->mPosition);

    // Two immovable bodies: nothing at all.
    a->mPhysicsComponent->mInverseMass = 0.0f;
    b->mPhysicsComponent->mInverseMass = 0.0f;
    record.Zero();
    contact.ApplyPositionChange(record);
    EXPECT_EQ(vec3(0.0f), record.mChange[0]);
    EXPECT_EQ(vec3(0.0f), record.mChange[1]);
}

TEST_F(ContactBodiesTest, VelocityChangeRemovesApproachAndRubsOnlyOnFloors)
{
    // Once normalised, y is 0.99 / 1.4072, about 0.7035, which puts the slope just on the
    // frictionless side.
    const vec3 slope = glm::normalize(vec3(1, 0.99f, 0)); // |n.y| just under 0.707
    // The mean frictions are 0.5 and 0.4, and the two floor cases approach at speed 1. Sliding at
    // 0.2 is within 0.5 times 1, so it stops entirely; sliding at 3 is beyond that and loses 0.4
    // times 1, leaving 2.6. On the wall and the steep slope just the part along the normal is
    // removed.
    const struct
    {
        const char* name;
        vec3 normal;
        vec3 velocity;
        vec3 expected;
    } cases[] = {
        // Friction 0.5 static, 0.4 dynamic against the floor's 0.5 / 0.4.
        {"floor, slow: sticks", vec3(0, 1, 0), vec3(0.2f, -1, 0), vec3(0, 0, 0)},
        {"floor, fast: slides", vec3(0, 1, 0), vec3(3, -1, 0), vec3(3 - 0.4f, 0, 0)},
        {"wall: no friction", vec3(1, 0, 0), vec3(-1, 0, 3), vec3(0, 0, 3)},
        {"steep slope: no friction", slope, vec3(-1, -1, 2),
         vec3(-1, -1, 2) - slope * glm::dot(vec3(-1, -1, 2), slope)},
        {"separating: unchanged", vec3(0, 1, 0), vec3(3, 1, 0), vec3(3, 1, 0)},
    };
    nox::GameObject* floor = Spawn("Floor.xml", vec3(0.0f));
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Each case gets a new ball, because applying the change alters the body's velocity.
        nox::GameObject* ball = Spawn("Ball.xml", vec3(0, 0.5f, 0));
        ball->mPhysicsComponent->mVelocity = c.velocity;
        nox::Contact contact = Between(ball, floor, c.normal, 0.01f);
        contact.ApplyVelocityChange(0.25f);
        // This holds for the separating case as well: the call marks the contact even when the
        // change is zero.
        EXPECT_EQ(0x1u, contact.mCorrectionFlags);
        const vec3 v = ball->mPhysicsComponent->mVelocity;
        EXPECT_NEAR(c.expected.x, v.x, 1e-5f);
        EXPECT_NEAR(c.expected.y, v.y, 1e-5f);
        EXPECT_NEAR(c.expected.z, v.z, 1e-5f);
        // The change recorded in the contact has to equal the difference made to the body,
        // friction included.
        EXPECT_NEAR(0.0f, glm::length(v - c.velocity - contact.mVelocityChanges[0]), 1e-6f);
    }
}

TEST_F(ContactBodiesTest, VelocityTermsCountTheLastStepsApproach)
{
    nox::GameObject* ball = Spawn("Ball.xml", vec3(0.0f));
    nox::GameObject* other = Spawn("Ball.xml", vec3(0.0f));
    ball->mPhysicsComponent->mVelocity = vec3(0, -2, 0);
    ball->mPhysicsComponent->mLastVelocityChange = vec3(0, -0.5f, 0);
    other->mPhysicsComponent->mVelocity = vec3(0, 1, 0);
    nox::Contact contact = Between(ball, other, vec3(0, 1, 0), 0.1f);
    nox::VelocityTerms terms = contact.ComputeVelocityTerms(0.25f);
    // Body 0 minus body 1 gives -2 - 1 = -3. The last step's -0.5 along the normal raises the
    // closing speed to 3 + 0.5 = 3.5 and is reported as the acceleration term. With restitution 0
    // the desired change is then 3.5 - 0.5 = 3. These numbers are exact in binary, so equality can
    // be tested without a tolerance.
    EXPECT_EQ(vec3(0, -3, 0), terms.mRelativeVelocity);
    EXPECT_EQ(3.5f, terms.mClosingSpeed);
    EXPECT_EQ(-0.5f, terms.mAccelerationTerm);
    EXPECT_EQ(3.0f, terms.mDesiredChange);

    // A sleeping body counts as still.
    other->mPhysicsComponent->SetAwake(false);
    // With both bodies asleep neither side adds any speed, and the ball's last velocity change no
    // longer counts either.
    ball->mPhysicsComponent->SetAwake(false);
    terms = contact.ComputeVelocityTerms(0.25f);
    EXPECT_EQ(0.0f, terms.mDesiredChange);
    EXPECT_EQ(vec3(0.0f), terms.mRelativeVelocity);

    // Waking goes only from an awake body to a sleeping one.
    ball->mPhysicsComponent->SetAwake(true);
    contact.WakeSleepingBody();
    EXPECT_TRUE(other->mPhysicsComponent->IsAwake());
}
