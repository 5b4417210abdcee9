/*
 * Checks how the contact resolver corrects overlaps and approach speeds, first on small hand-built
 * contacts with known results, then against a slower reference. Contacts go into a registry, the
 * resolver works through it within an iteration budget, and the tests read positions, velocities,
 * penetrations and correction flags back. In those flags 0x2 marks a position correction and 0x1 a
 * velocity correction. The last test runs reference and resolver from the same restored scene, so
 * the scene has to be captured before either run and put back between them.
 */
#include "physics/ContactResolver.h"

#include "physics/Contact.h"
#include "support/PhysicsTestWorld.h"

#include <cstring>
#include <vector>

namespace
{
using glm::vec3;

// The resolution rules applied the plain way: after every correction, every contact is
// looked at again. The resolver must make exactly these corrections in this order.
struct ReferenceResolver
{
    // Both halves are needed: two static shapes have nothing to move, while a sensor contact can
    // hold a moving body and still must not be corrected.
    static bool TakesPart(const nox::Contact& c) { return c.HasPhysicsBody() && c.IsResolvable(); }

    // Carries the movement just made for k into the contacts that share one of its bodies. The
    // normal points towards body 0, so body 0 moving along it reduces the depth and body 1 moving
    // along it adds to it. k is in the list as well, so its own depth falls here: 0.5 minus a push
    // of 0.5 leaves 0.
    static void UpdatePenetrations(const std::vector<nox::Contact*>& contacts, const nox::Contact& k,
                                   const nox::PositionChangeRecord& record)
    {
        for (nox::Contact* p : contacts)
        {
            if (!TakesPart(*p))
                continue;
            for (int i = 0; i < 2; ++i)
            {
                const nox::PhysicsComponent* body = p->GetBody(i);
                // Without this skip, two slots that both lack a body would compare equal below and
                // count as a shared body.
                if (!body)
                    continue;
                for (int j = 0; j < 2; ++j)
                {
                    if (k.GetBody(j) != body)
                        continue;
                    const float along = glm::dot(record.mChange[j], p->mContactNormal);
                    if (i == 0)
                        p->mPenetration -= along;
                    else
                        p->mPenetration += along;
                }
            }
        }
    }

    // One sweep in registry order comes first, then worst-first position corrections, then
    // worst-first velocity corrections. Each worst-first loop has the full budget to itself, and
    // the sweep spends none of it.
    static void Resolve(nox::ContactRegistry& registry, u32 iterations)
    {
        const std::vector<nox::Contact*>& contacts = registry.GetContacts();
        nox::PositionChangeRecord record;
        for (nox::Contact* c : contacts)
        {
            // The negated >= also skips a NaN depth. A depth equal to 0.01 is taken here, while
            // the loop after the sweep needs more than that.
            if (!TakesPart(*c) || !(c->mPenetration >= 0.01f))
                continue;
            // A correction that writes no share would otherwise pass the previous contact's
            // movement on a second time.
            record.Zero();
            c->WakeSleepingBody();
            c->ApplyPositionChange(record);
            UpdatePenetrations(contacts, *c, record);
        }
        for (u32 used = 0; used < iterations; ++used)
        {
            nox::Contact* worst = nullptr;
            // The strict comparison keeps the earliest of equal depths. That order shows in the
            // final bits, because float rounding depends on the order of corrections.
            for (nox::Contact* c : contacts)
                if (TakesPart(*c) && c->mPenetration > 0.01f && (!worst || c->mPenetration > worst->mPenetration))
                    worst = c;
            if (!worst)
                break;
            record.Zero();
            worst->WakeSleepingBody();
            worst->ApplyPositionChange(record);
            UpdatePenetrations(contacts, *worst, record);
        }
        for (u32 used = 0; used < iterations; ++used)
        {
            nox::Contact* worst = nullptr;
            float most = 0.0f;
            for (nox::Contact* c : contacts)
            {
                if (!TakesPart(*c))
                    continue;
                // Computed afresh from the bodies in each round, so a changed velocity reaches the
                // body's other contacts with no counterpart to UpdatePenetrations.
                const float desired = c->ComputeVelocityTerms(0.25f).mDesiredChange;
                if (desired > 0.01f && (!worst || desired > most))
                {
                    worst = c;
                    most = desired;
                }
            }
            if (!worst)
                break;
            worst->WakeSleepingBody();
            worst->ApplyVelocityChange(0.25f);
        }
    }
};

class ContactResolverTest : public phystest::PhysicsWorld
{
protected:
    // A null object stands for the grid and gets id 0. The record belongs to the registry, so the
    // returned pointer is good for checks only until the registry is cleared and hands the record
    // out again.
    nox::Contact* Add(nox::GameObject* a, nox::GameObject* b, vec3 normal, float penetration)
    {
        nox::Contact* c = mRegistry.AddContact();
        c->mContactNormal = normal;
        c->mPenetration = penetration;
        c->SetBodyData(a ? a->GetID() : 0, a, b ? b->GetID() : 0, b, 0.0f);
        return c;
    }

    void Resolve()
    {
        // The fixture's resolver is built with a budget of 0, so it is set here from the current
        // count: two contacts give 30. A test that needs its own budget has to call the passes
        // directly, as this overwrites it.
        mResolver.mIterations = 15u * static_cast<u32>(mRegistry.GetCount());
        mResolver.ResolveContacts(mRegistry, 1.0f / 60.0f);
    }

    nox::ContactRegistry mRegistry;
    nox::ContactResolver mResolver{0u, 0.25f, 0.01f, 0.01f};
};

// Holds what a resolution can alter in an object: it moves bodies, changes velocities and can wake
// sleepers.
struct BodyState
{
    vec3 position;
    vec3 velocity;
    float sleepMotion;
    u8 flags;
};
} // namespace

TEST_F(ContactResolverTest, EmptyRegistryChangesNothing)
{
    // 7 is a marker: with no contacts the resolver leaves without resetting the counter, so the
    // value survives.
    mResolver.mIterationsUsed = 7;
    Resolve();
    EXPECT_EQ(7u, mResolver.mIterationsUsed);
}

TEST_F(ContactResolverTest, GridContactGivesTheWholePenetrationToTheBody)
{
    nox::GameObject* ball = Spawn("Ball.xml", vec3(0, 1, 0));
    ball->mPhysicsComponent->mVelocity = vec3(0, -2, 0);
    // With no second body there is nobody to share with, so 1 + 0.3 gives 1.3. The approach speed
    // of 2 is above 0.01, so the velocity pass acts too and both flag bits end up set.
    nox::Contact* c = Add(ball, nullptr, vec3(0, 1, 0), 0.3f);
    Resolve();
    EXPECT_NEAR(1.3f, ball->mPosition.y, 1e-6f);
    EXPECT_EQ(0.0f, c->mPenetration);
    EXPECT_EQ(0.0f, ball->mPhysicsComponent->mVelocity.y);
    EXPECT_EQ(0x3u, c->mCorrectionFlags);
}

TEST_F(ContactResolverTest, ImmovableAndFrozenBodiesHandTheirShareOver)
{
    // A body without a physics component is immovable; two such are never corrected.
    nox::GameObject* ball = Spawn("Ball.xml", vec3(0, 1, 0));
    nox::GameObject* block = Spawn("Block.xml", vec3(0, 0, 0));
    nox::GameObject* floor = Spawn("Floor.xml", vec3(0, 0, 0));
    nox::Contact* onBlock = Add(ball, block, vec3(0, 1, 0), 0.2f);
    nox::Contact* statics = Add(block, floor, vec3(0, 1, 0), 0.5f);
    Resolve();
    EXPECT_NEAR(1.2f, ball->mPosition.y, 1e-6f);
    EXPECT_EQ(vec3(0.0f), block->mPosition);
    EXPECT_EQ(0.0f, onBlock->mPenetration);
    EXPECT_EQ(0.5f, statics->mPenetration);
    EXPECT_EQ(0u, statics->mCorrectionFlags);

    // A body frozen along y resting on a movable one: the partner takes the y share.
    nox::GameObject* top = Spawn("Puck.xml", vec3(10, 1, 0));
    nox::GameObject* bottom = Spawn("Puck.xml", vec3(10, 0, 0));
    top->mPhysicsComponent->mFreezePosition[1] = 1;
    // onBlock and statics point at records that can be reused from here on, so their checks have
    // to come first.
    mRegistry.Clear();
    // The pucks have equal inverse mass, so each share is 0.2. The frozen puck's 0.2 is added to
    // its partner's, which moves down by 0.4.
    Add(top, bottom, vec3(0, 1, 0), 0.4f);
    Resolve();
    EXPECT_EQ(1.0f, top->mPosition.y);
    EXPECT_NEAR(-0.4f, bottom->mPosition.y, 1e-6f);
}

TEST_F(ContactResolverTest, SweepThenDeepestFirstWithTheEarliestWinningTies)
{
    // Two equal contacts of one body against the floor: the first added is corrected and
    // the second, sharing the body, has nothing left.
    nox::GameObject* ball = Spawn("Ball.xml", vec3(0, 1, 0));
    nox::GameObject* floor = Spawn("Floor.xml", vec3(0, 0, 0));
    nox::Contact* first = Add(ball, floor, vec3(0, 1, 0), 0.5f);
    nox::Contact* second = Add(ball, floor, vec3(0, 1, 0), 0.5f);
    // Exactly the epsilon: corrected by the sweep, never chosen afterwards.
    nox::GameObject* other = Spawn("Ball.xml", vec3(5, 1, 0));
    nox::Contact* edge = Add(other, floor, vec3(0, 1, 0), 0.01f);
    mResolver.mIterations = 45;
    // The position pass is called alone so that no velocity correction can add 0x1 to the flags.
    mResolver.ResolvePositions(mRegistry);
    EXPECT_EQ(0x2u, first->mCorrectionFlags);
    EXPECT_EQ(0u, second->mCorrectionFlags);
    EXPECT_EQ(0.0f, second->mPenetration);
    EXPECT_EQ(0x2u, edge->mCorrectionFlags);
    EXPECT_NEAR(1.01f, other->mPosition.y, 1e-6f);
    // Corrections made by the sweep are not counted, and after it none of the three depths is
    // above 0.01.
    EXPECT_EQ(0u, mResolver.mIterationsUsed);

    // Penetration left by a partial correction is taken up deepest first.
    mRegistry.Clear();
    nox::GameObject* a = Spawn("Puck.xml", vec3(20, 0, 0));
    nox::GameObject* b = Spawn("Puck.xml", vec3(21, 0, 0));
    nox::GameObject* c = Spawn("Puck.xml", vec3(22, 0, 0));
    // 0.005 is under the limit, so the sweep passes this contact over and then moves C and B by
    // 0.1 each. B goes against this normal, which makes the depth 0.105. Each later correction is
    // split between equal pucks and hands half its depth to the other contact: 0.105, 0.0525,
    // 0.02625 and 0.013125 are corrected, and the 0.0066 left after four iterations is small
    // enough to stop.
    Add(b, a, vec3(1, 0, 0), 0.005f);
    Add(c, b, vec3(1, 0, 0), 0.2f);
    mResolver.mIterations = 30;
    mResolver.ResolvePositions(mRegistry);
    // The sweep pushed B back into A; the worst-first pass settles it.
    EXPECT_GE(mResolver.mIterationsUsed, 1u);
    for (const nox::Contact* contact : mRegistry.GetContacts())
        EXPECT_LE(contact->mPenetration, 0.01f);
}

TEST_F(ContactResolverTest, SensorsAndSeparatingBodiesAreLeftAlone)
{
    nox::GameObject* ball = Spawn("Ball.xml", vec3(0, 1, 0));
    nox::GameObject* sensor = Spawn("Drifter.xml", vec3(0, 0, 0));
    nox::GameObject* floor = Spawn("Floor.xml", vec3(0, 0, 0));
    nox::GameObject* rising = Spawn("Ball.xml", vec3(5, 0.3f, 0));
    ball->mPhysicsComponent->mVelocity = vec3(0, -1, 0);
    rising->mPhysicsComponent->mVelocity = vec3(1, 2, 0);
    nox::Contact* withSensor = Add(ball, sensor, vec3(0, 1, 0), 0.3f);
    // The push gives 0.3 + 0.2 = 0.5. Moving away at 2, the body has no approach to remove, so the
    // velocity pass does not pick this contact and bit 0x1 stays unset.
    nox::Contact* separating = Add(rising, floor, vec3(0, 1, 0), 0.2f);
    Resolve();
    EXPECT_EQ(0u, withSensor->mCorrectionFlags);
    EXPECT_EQ(vec3(0, 1, 0), ball->mPosition);
    EXPECT_EQ(vec3(0, -1, 0), ball->mPhysicsComponent->mVelocity);
    // Pushed out, but its velocity is not touched.
    EXPECT_NEAR(0.5f, rising->mPosition.y, 1e-6f);
    EXPECT_EQ(vec3(1, 2, 0), rising->mPhysicsComponent->mVelocity);
    EXPECT_EQ(0x2u, separating->mCorrectionFlags);
}

TEST_F(ContactResolverTest, IterationBudgetBoundsBothPasses)
{
    // Two immovable bodies in a contact that always looks worst: the budget ends it.
    nox::GameObject* a = Spawn("Puck.xml", vec3(0, 0, 0));
    nox::GameObject* b = Spawn("Puck.xml", vec3(1, 0, 0));
    // An inverse mass of 0 makes a body immovable while it keeps its physics component, so the
    // contact still takes part. Its depth stays 0.5 and its approach speed 1 however many
    // corrections are tried.
    a->mPhysicsComponent->mInverseMass = 0.0f;
    b->mPhysicsComponent->mInverseMass = 0.0f;
    a->mPhysicsComponent->mVelocity = vec3(1, 0, 0);
    Add(b, a, vec3(1, 0, 0), 0.5f);
    mResolver.mIterations = 4;
    mResolver.ResolvePositions(mRegistry);
    EXPECT_EQ(4u, mResolver.mIterationsUsed);
    mResolver.ResolveVelocities(mRegistry);
    EXPECT_EQ(4u, mResolver.mIterationsUsed);
    // The previous call left the count at 4, so reading 0 afterwards shows that the pass starts
    // counting anew even with no budget.
    mResolver.mIterations = 0;
    mResolver.ResolveVelocities(mRegistry);
    EXPECT_EQ(0u, mResolver.mIterationsUsed);
}

// The resolver and the plain rules end with the same bits whatever the iteration budget,
// including budgets spent before every contact is settled: first on balls that each touch
// only the floor beside a small stack of balls, which all settle; then with a crowded pile
// added (bodies stacked and squeezed against each other and the floor, some asleep, some
// frozen, one without Resolve) and two immovable bodies closing on each other, whose
// contact never settles, so the velocity pass spends whatever budget it has.
TEST_F(ContactResolverTest, MatchesThePlainRulesBitForBit)
{
    Spawn("Floor.xml", vec3(0.0f));
    for (int i = 0; i < 12; ++i)
    {
        nox::GameObject* ball = Spawn("Ball.xml", vec3(10.0f + 2.0f * static_cast<float>(i), 0.4f, 0.0f));
        ball->mPhysicsComponent->mVelocity =
            vec3(0.05f * static_cast<float>(i), -0.5f - 0.1f * static_cast<float>(i), 0);
        if (i % 5 == 0)
            ball->mPhysicsComponent->SetAwake(false);
    }
    for (int i = 0; i < 3; ++i)
    {
        nox::GameObject* ball = Spawn("Ball.xml", vec3(-10.0f, 0.4f + 0.9f * static_cast<float>(i), 0.0f));
        ball->mPhysicsComponent->mVelocity = vec3(0.0f, -1.0f - static_cast<float>(i), 0.0f);
    }
    nox::ContactRegistry& registry = physics()->GetContactRegistry();
    const auto makeContacts = [&]()
    {
        registry.Clear();
        physics()->UpdatePrimitives(mGroup);
        physics()->GenerateContacts(mGroup);
    };
    makeContacts();
    // Twelve single balls on the floor, the lowest stacked ball on the floor, and two touches
    // inside the stack.
    ASSERT_EQ(12 + 1 + 2, registry.GetCount());

    // The scene as it is, to start every resolution from.
    std::vector<BodyState> start;
    std::vector<nox::Contact> contacts;
    // Bodies are stored in the order of the handle walk, with no id, so nothing may be spawned or
    // destroyed between this and a restore. Contacts are copied by value because a run overwrites
    // the records.
    const auto capture = [&]()
    {
        start.clear();
        contacts.clear();
        for (const auto& entry : mGroup.mHandles)
        {
            nox::GameObject* o = entry.second.mObject;
            const nox::PhysicsComponent* p = o->mPhysicsComponent;
            start.push_back(
                {o->mPosition, p ? p->mVelocity : vec3(0.0f), p ? p->mSleepMotion : 0.0f, p ? p->mFlags : u8(0)});
        }
        for (const nox::Contact* c : registry.GetContacts())
            contacts.push_back(*c);
    };
    const auto restore = [&]()
    {
        size_t i = 0;
        for (const auto& entry : mGroup.mHandles)
        {
            nox::GameObject* o = entry.second.mObject;
            o->mPosition = start[i].position;
            if (nox::PhysicsComponent* p = o->mPhysicsComponent)
            {
                p->mVelocity = start[i].velocity;
                p->mSleepMotion = start[i].sleepMotion;
                p->mFlags = start[i].flags;
            }
            ++i;
        }
        // The saved values go into the existing records, so the registry keeps its order and
        // count, and pointers to its records stay good.
        for (size_t c = 0; c < contacts.size(); ++c)
            *registry.GetContacts()[c] = contacts[c];
    };
    // Everything becomes a float so that raw memory can be compared with no padding bytes in it.
    // The flags are small integers, which a float holds exactly.
    const auto snapshot = [&]()
    {
        std::vector<float> bits;
        for (const auto& entry : mGroup.mHandles)
        {
            const nox::GameObject* o = entry.second.mObject;
            const nox::PhysicsComponent* p = o->mPhysicsComponent;
            const vec3 v = p ? p->mVelocity : vec3(0.0f);
            bits.insert(bits.end(), {o->mPosition.x, o->mPosition.y, o->mPosition.z, v.x, v.y, v.z,
                                     p ? p->mSleepMotion : 0.0f, p ? static_cast<float>(p->mFlags) : 0.0f});
        }
        for (const nox::Contact* c : registry.GetContacts())
            bits.insert(bits.end(), {c->mPenetration, static_cast<float>(c->mCorrectionFlags), c->mVelocityChanges[0].x,
                                     c->mVelocityChanges[0].y, c->mVelocityChanges[1].x, c->mVelocityChanges[1].y});
        return bits;
    };
    // With the first scene's 15 contacts the budgets are 1, 7, 7, 15 and 225, so runs cut short
    // are compared as well as a full one.
    const auto compareAtBudgets = [&](bool everySettles)
    {
        capture();
        const u32 count = static_cast<u32>(registry.GetCount());
        for (const u32 budget : {1u, 7u, count / 2, count, 15u * count})
        {
            SCOPED_TRACE(budget);
            restore();
            ReferenceResolver::Resolve(registry, budget);
            const std::vector<float> expected = snapshot();
            restore();
            nox::ContactResolver resolver(budget, 0.25f, 0.01f, 0.01f);
            resolver.ResolveContacts(registry, 1.0f / 60.0f);
            const std::vector<float> actual = snapshot();
            ASSERT_EQ(expected.size(), actual.size());
            // This compares bits, not values: 0 and -0 would differ, and NaNs with the same bits
            // would match. The size check above keeps the read inside both arrays.
            EXPECT_EQ(0, std::memcmp(expected.data(), actual.data(), expected.size() * sizeof(float)));
            if (!everySettles)
            {
                EXPECT_EQ(budget, resolver.mIterationsUsed);
            }
            else if (budget == 15u * count)
            {
                // Checked for the largest budget alone, since a smaller one may run out before the
                // contacts settle.
                EXPECT_LT(resolver.mIterationsUsed, budget);
            }
        }
    };
    compareAtBudgets(true);

    // Builds four layers of ten, each layer two rows of five. Body 17, for example, is a puck at x
    // = 2 times 0.8 = 1.6, z = 0.7 and y = 0.3 + 0.75 = 1.05.
    for (int i = 0; i < 40; ++i)
    {
        const char* archetype = i % 3 == 0 ? "Crate.xml" : (i % 3 == 1 ? "Ball.xml" : "Puck.xml");
        const float x = static_cast<float>(i % 5) * 0.8f;
        const float z = static_cast<float>((i / 5) % 2) * 0.7f;
        nox::GameObject* body = Spawn(archetype, vec3(x, 0.3f + 0.75f * static_cast<float>(i / 10), z));
        body->mPhysicsComponent->mVelocity = vec3(0.1f * static_cast<float>(i % 4), -1.0f, 0.0f);
        body->mPhysicsComponent->mLastVelocityChange = vec3(0, -0.16f, 0);
        // The three divisors spread the special cases unevenly over the pile: every seventh body
        // sleeps, every eleventh is frozen along x and every thirteenth lacks Resolve. Body 0 gets
        // all three.
        if (i % 7 == 0)
            body->mPhysicsComponent->SetAwake(false);
        if (i % 11 == 0)
            body->mPhysicsComponent->mFreezePosition[0] = 1;
        if (i % 13 == 0)
            body->mCollisionDetComponent->SetFlag(nox::NOX_COLL_RESOLVE, false);
    }
    makeContacts();
    ASSERT_GT(registry.GetCount(), 70);
    nox::GameObject* stuckA = Spawn("Puck.xml", vec3(0, 20, 0));
    nox::GameObject* stuckB = Spawn("Puck.xml", vec3(1, 20, 0));
    stuckA->mPhysicsComponent->mInverseMass = 0.0f;
    stuckB->mPhysicsComponent->mInverseMass = 0.0f;
    stuckA->mPhysicsComponent->mVelocity = vec3(1, 0, 0);
    // A fresh record has depth 0, so the position passes ignore this contact. Body 1 moves at 1
    // along the normal towards a still body 0, and with inverse mass 0 on both sides that approach
    // never shrinks.
    nox::Contact* stuck = registry.AddContact();
    stuck->mContactNormal = vec3(1, 0, 0);
    stuck->SetBodyData(stuckB->GetID(), stuckB, stuckA->GetID(), stuckA, 0.0f);
    compareAtBudgets(false);
}
