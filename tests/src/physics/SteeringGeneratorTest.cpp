/*
 * Checks the seek, flee and arrive steering generators from force to saved record. Forces are
 * tested by calling UpdateForce on a sleeping body and working back from the accumulated force to
 * the velocity it aims at. Generators attached to bodies are then run through whole steps to see
 * how an infinite mass is handled and logged. Last, settings are loaded from XML, saved to a
 * memory pool, loaded into a new generator and saved again, and the two records must match.
 */
#include "physics/SteeringGenerator.h"

#include "core/MemoryPool.h"
#include "support/PhysicsTestWorld.h"

#include <tinyxml2.h>

#include <vector>

namespace
{
using glm::vec3;

class SteeringGeneratorTest : public phystest::PhysicsWorld
{
};
} // namespace

// The force is the one that turns the velocity into the desired velocity within one step,
// so the desired velocity is v + F T / m.
TEST_F(SteeringGeneratorTest, DesiredVelocities)
{
    nox::SeekSteeringGenerator seek;
    nox::FleeSteeringGenerator flee;
    nox::ArriveSteeringGenerator arrive;
    const float T = 1.0f / 60.0f;
    // For the first row the force is m (desired - v) / T = 2 * 60 * (-1, 0, 4) = (-120, 0, 480).
    // Arrive reaches its full speed of 10 at distance 5 but only 3.33 at distance 1; with a
    // deceleration of 0 it does not slow down there.
    const struct
    {
        const char* name;
        nox::SteeringGenerator* generator;
        vec3 position, target;
        float maxSpeed, deceleration;
        vec3 velocity;
        vec3 desired;
    } cases[] = {
        {"seek", &seek, vec3(0.0f), vec3(0, 0, 10), 4, 0, vec3(1, 0, 0), vec3(0, 0, 4)},
        {"seek at the target stops", &seek, vec3(1, 2, 3), vec3(1, 2, 3), 4, 0, vec3(1, -2, 0), vec3(0.0f)},
        {"flee", &flee, vec3(0.0f), vec3(0, 0, 10), 4, 0, vec3(0.0f), vec3(0, 0, -4)},
        {"flee at the target stops", &flee, vec3(1, 2, 3), vec3(1, 2, 3), 4, 0, vec3(3, 0, 0), vec3(0.0f)},
        {"arrive far off", &arrive, vec3(0.0f), vec3(5, 0, 0), 10, 1, vec3(0.0f), vec3(10, 0, 0)},
        {"arrive slowing down", &arrive, vec3(0.0f), vec3(1, 0, 0), 10, 1, vec3(0.0f), vec3(3.3333333f, 0, 0)},
        {"arrive without deceleration", &arrive, vec3(0.0f), vec3(0, 1, 0), 10, 0, vec3(0.0f), vec3(0, 10, 0)},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        nox::GameObject* owner = Spawn("Puck.xml", c.position);
        nox::PhysicsComponent& body = *owner->mPhysicsComponent;
        body.SetMass(2.0f);
        // Put to sleep first, so that finding the body awake afterwards can only be the work of
        // UpdateForce.
        body.SetAwake(false);
        body.mVelocity = c.velocity;
        // Seek and flee share this base and its fields. Arrive does not derive from it, so the
        // cast gives null and the other branch fills its settings.
        if (auto* point = dynamic_cast<nox::PointSteeringGenerator*>(c.generator))
        {
            point->mTargetPosition = c.target;
            point->mMaxSpeed = c.maxSpeed;
        }
        else
        {
            arrive.mTargetPosition = c.target;
            arrive.mMaxSpeed = c.maxSpeed;
            arrive.mDeceleration = c.deceleration;
        }
        c.generator->UpdateForce(&body, T);
        const vec3 desired = c.velocity + body.mForceAccum * T / 2.0f;
        EXPECT_NEAR(c.desired.x, desired.x, 1e-4f);
        EXPECT_NEAR(c.desired.y, desired.y, 1e-4f);
        EXPECT_NEAR(c.desired.z, desired.z, 1e-4f);
        // Steering always wakes its body.
        EXPECT_TRUE(body.IsAwake());
        EXPECT_EQ(560.0f, body.mSleepMotion);
    }
}

TEST_F(SteeringGeneratorTest, ImmovableBodyGetsNoForceAndIsReportedOnce)
{
    nox::GameObject* post = Spawn("Puck.xml", vec3(0.0f));
    nox::PhysicsComponent& body = *post->mPhysicsComponent;
    // An inverse mass of 0 means an infinite mass, which no force can move.
    body.mInverseMass = 0.0f;
    auto* seek = static_cast<nox::SeekSteeringGenerator*>(body.GetOrAddSteerGen(NOX_SG_SEEK));
    seek->mTargetPosition = vec3(10, 0, 0);
    seek->mMaxSpeed = 3.0f;
    seek->mActive = 1;
    // Five steps but one log line: the report is made once per object, not once per step.
    Step(5);
    EXPECT_EQ(vec3(0.0f), post->mPosition);
    EXPECT_EQ(1, LogLines("PhysicsComponent::GetMass() | Returning a mass beyond 10^7kg"));
    // Another object is reported on its own, and a new level reports again.
    nox::GameObject* other = Spawn("Puck.xml", vec3(5, 5, 5));
    other->mPhysicsComponent->mInverseMass = 0.0f;
    other->mPhysicsComponent->GetOrAddSteerGen(NOX_SG_FLEE)->mActive = 1;
    Step(5);
    EXPECT_EQ(2, LogLines("PhysicsComponent::GetMass() | Returning a mass beyond 10^7kg"));
    // Forgets which objects were reported, so the single step that follows logs both bodies again,
    // 2 + 2 = 4.
    physics()->ClearContacts();
    Step();
    EXPECT_EQ(4, LogLines("PhysicsComponent::GetMass() | Returning a mass beyond 10^7kg"));
}

TEST_F(SteeringGeneratorTest, LoadingAndRecords)
{
    tinyxml2::XMLDocument document;
    ASSERT_EQ(tinyxml2::XML_SUCCESS,
              document.Parse("<SteerGen><MaxSpeed>4</MaxSpeed><Deceleration>2</Deceleration>"
                             "<TargetPosition>1 2 3</TargetPosition><Active>1</Active></SteerGen>"));
    nox::ArriveSteeringGenerator arrive;
    // Load gets the first child, not the root, and goes on through its siblings.
    arrive.Load(document.RootElement()->FirstChildElement());
    EXPECT_EQ(4.0f, arrive.mMaxSpeed);
    EXPECT_EQ(2.0f, arrive.mDeceleration);
    EXPECT_EQ(vec3(1, 2, 3), arrive.mTargetPosition);
    // No element switches a steering generator on.
    EXPECT_EQ(0, arrive.mActive);
    nox::SeekSteeringGenerator seek;
    seek.Load(document.RootElement()->FirstChildElement());
    nox::FleeSteeringGenerator flee;
    flee.Load(nullptr);
#if NOX_EDITOR
    // Arrive rejects only Active, while seek also has no use for Deceleration, hence one message
    // against two. The null element given to flee is reported as well.
    EXPECT_EQ(1, Boxes("ArriveSteeringGenerator::Load | Invalid element data for ArriveSteeringGenerator \n"));
    EXPECT_EQ(2, Boxes("SeekSteeringGenerator::Load | Invalid element data for SeekSteering \n"));
    EXPECT_EQ(1, Boxes("SteeringGenerator::Load | Trying to load invalid element\n"));
#endif

    // Full records: seek and flee 18 bytes, arrive 22; a delta against an equal master is
    // the mask alone; without a master every field is written.
    arrive.mActive = 1;
    nox::ArriveSteeringGenerator arriveMaster;
    // Copied after mActive is set; otherwise the two would differ and the delta would hold more
    // than its mask.
    arriveMaster.CopyFrom(arrive);
    const struct
    {
        const char* name;
        nox::SteeringGenerator* generator;
        const nox::SteeringGenerator* master;
        bool delta;
        size_t size;
    } cases[] = {
        {"seek", &seek, nullptr, false, 18},
        {"arrive", &arrive, &arriveMaster, false, 22},
        {"arrive as its master", &arrive, &arriveMaster, true, 1},
        {"arrive without master", &arrive, nullptr, true, 22},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        nox::MemoryPool pool(64);
        c.generator->SaveState(&pool, c.master, c.delta);
        ASSERT_EQ(c.size, static_cast<size_t>(pool.mWritePos - pool.mBegin));
        // Keeps the first record for comparison with the one saved from the loaded copy.
        const std::vector<u8> bytes(pool.mBegin, pool.mWritePos);
        nox::ArriveSteeringGenerator freshArrive;
        nox::SeekSteeringGenerator freshSeek;
        // The copy must be of the kind that was saved, as arrive's record is 4 bytes longer for
        // its deceleration.
        nox::SteeringGenerator& target = c.generator->mType == NOX_SG_ARRIVE
                                             ? static_cast<nox::SteeringGenerator&>(freshArrive)
                                             : static_cast<nox::SteeringGenerator&>(freshSeek);
        // Needs the same master as the save: a delta of one byte holds no values, so the fields
        // have to come from there.
        target.LoadState(&pool, c.master);
        nox::MemoryPool again(64);
        target.SaveState(&again, c.master, c.delta);
        EXPECT_EQ(bytes, std::vector<u8>(again.mBegin, again.mWritePos));
    }
}
