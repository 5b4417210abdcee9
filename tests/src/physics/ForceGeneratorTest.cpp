/*
 * Exercises the gravity and drag force generators at three levels: the force a single update adds
 * to a body, the steady fall speed reached in a simulated world, and the round trip of their
 * settings through XML and binary records. Most tests run a table of cases, with a trace naming
 * the failing one. The record test writes a generator to a pool, reads it into one holding other
 * values and writes that again, so equal bytes show that nothing was lost.
 */
#include "physics/ForceGenerator.h"

#include "core/MemoryPool.h"
#include "support/PhysicsTestWorld.h"

#include <tinyxml2.h>

#include <vector>

namespace
{
using glm::vec3;

class ForceGeneratorTest : public phystest::PhysicsWorld
{
};

// Copies everything from the start of the pool to its write position, so the result does not
// depend on how much has been read back.
std::vector<u8> Written(nox::MemoryPool& pool)
{
    return std::vector<u8>(pool.mBegin, pool.mWritePos);
}

// The returned element belongs to the document. Parsing into the same document again invalidates
// it, so each caller uses it before the next parse.
tinyxml2::XMLElement* Parse(tinyxml2::XMLDocument& document, const char* text)
{
    EXPECT_EQ(tinyxml2::XML_SUCCESS, document.Parse(text));
    return document.RootElement();
}
} // namespace

TEST_F(ForceGeneratorTest, ForcesOfGravityAndDrag)
{
    nox::GravityForceGenerator gravity;
    gravity.mGravity = vec3(0, -10, 0);
    nox::DragForceGenerator drag;
    // Gravity gives mass times acceleration: inverse mass 0.5 is mass 2, hence 2 * -10 = -20. An
    // inverse mass of 1e-7 must count as immovable, not as a mass of ten million. Drag opposes the
    // velocity with k1 v + k2 v^2: at speed 2 with both factors 1 that is 2 + 4 = 6.
    const struct
    {
        const char* name;
        nox::ForceGenerator* generator;
        float k1, k2, inverseMass;
        vec3 velocity;
        vec3 force;
    } cases[] = {
        {"gravity on mass 2", &gravity, 0, 0, 0.5f, vec3(0.0f), vec3(0, -20, 0)},
        {"gravity on an immovable body", &gravity, 0, 0, 0.0f, vec3(0.0f), vec3(0.0f)},
        {"gravity just above immovable", &gravity, 0, 0, 1e-7f, vec3(0.0f), vec3(0.0f)},
        // Below 0.001 the velocity itself is the direction.
        {"slow drag", &drag, 1, 0, 1, vec3(0.0003f, 0.0004f, 0), vec3(0.0003f, 0.0004f, 0) * -0.0005f},
        {"drag at speed 2", &drag, 1, 1, 1, vec3(0, 0, 2), vec3(0, 0, -6)},
        {"drag at rest", &drag, 1, 1, 1, vec3(0.0f), vec3(0.0f)},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        drag.mK1 = c.k1;
        drag.mK2 = c.k2;
        nox::PhysicsComponent body;
        body.mInverseMass = c.inverseMass;
        body.mVelocity = c.velocity;
        // A nonzero start shows that the generator adds to the accumulated force instead of
        // overwriting it.
        body.mForceAccum = vec3(1, 1, 1);
        c.generator->UpdateForce(&body, 1.0f / 60.0f);
        EXPECT_NEAR(1 + c.force.x, body.mForceAccum.x, 1e-6f);
        EXPECT_NEAR(1 + c.force.y, body.mForceAccum.y, 1e-6f);
        EXPECT_NEAR(1 + c.force.z, body.mForceAccum.z, 1e-6f);
        // Gravity never wakes a body.
        EXPECT_TRUE(body.IsAwake());
    }
}

TEST_F(ForceGeneratorTest, DragBringsAFallingBodyToItsTerminalVelocity)
{
    const struct
    {
        float k1, k2;
        // For k1 = 1 and k2 = 1, v + v^2 = 10 gives v = (-1 + sqrt(41)) / 2 = 2.7015621.
        float terminal; // where k1 v + k2 v^2 = m g, with m = 1 and g = 10
    } cases[] = {{0.0f, 0.5f, 4.472136f}, {2.0f, 0.0f, 5.0f}, {1.0f, 1.0f, 2.7015621f}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.k1 << " " << c.k2);
        nox::GameObject* ball = Spawn("Ball.xml", vec3(0, 10000, 0));
        auto* drag = static_cast<nox::DragForceGenerator*>(ball->mPhysicsComponent->GetOrAddForceGen(NOX_FG_DRAG));
        drag->mK1 = c.k1;
        drag->mK2 = c.k2;
        Step(600);
        EXPECT_NEAR(-c.terminal, ball->mPhysicsComponent->mVelocity.y, 1e-3f);
        // The ball is not used past this point; the next case spawns its own.
        mGroup.Clear();
    }
}

TEST_F(ForceGeneratorTest, LoadingParameterElements)
{
    tinyxml2::XMLDocument document;
    nox::GravityForceGenerator gravity;
    gravity.Load(Parse(document, "<ForceGen><Gravity>0 -9.5 1</Gravity><Active>0</Active><Mass>3</Mass></ForceGen>")
                     ->FirstChildElement());
    EXPECT_EQ(vec3(0, -9.5f, 1), gravity.mGravity);
    EXPECT_EQ(0, gravity.mActive);
    // Any nonzero number is stored as 1, here 7.
    gravity.Load(Parse(document, "<ForceGen><Active>7</Active></ForceGen>")->FirstChildElement());
    EXPECT_EQ(1, gravity.mActive);

    // Drag walks the siblings itself: a foreign third element is reported three times.
    nox::DragForceGenerator drag;
    drag.Load(Parse(document, "<ForceGen><k1>0.5</k1><k2>0.25</k2><k3>9</k3></ForceGen>")->FirstChildElement());
    EXPECT_EQ(0.5f, drag.mK1);
    EXPECT_EQ(0.25f, drag.mK2);
    // Text that is no number and an empty element both load as 0, replacing the 0.5 and 0.25 from
    // before.
    drag.Load(Parse(document, "<ForceGen><k1>fast</k1><k2/></ForceGen>")->FirstChildElement());
    EXPECT_EQ(0.0f, drag.mK1);
    EXPECT_EQ(0.0f, drag.mK2);
    gravity.Load(nullptr);
#if NOX_EDITOR
    EXPECT_EQ(1, Boxes("Incorrect data for grav force generator\n"));
    EXPECT_EQ(3, Boxes("Incorrect data for drag force generator\n"));
    EXPECT_EQ(1, Boxes("ForceGen::Load | Trying to load invalid element\n"));
#endif
}

TEST_F(ForceGeneratorTest, RecordsAgainstAMasterOrNone)
{
    nox::GravityForceGenerator master;
    master.mGravity = vec3(0, -10, 0);
    nox::GravityForceGenerator gravity;
    gravity.CopyFrom(master);
    // Only x now differs from the master, so a delta record needs just that one field.
    gravity.mGravity.x = 2.0f;
    nox::DragForceGenerator drag;
    drag.mK1 = 0.5f;

    const struct
    {
        const char* name;
        nox::ForceGenerator* generator;
        const nox::ForceGenerator* master;
        bool delta;
        // One mask byte plus the fields present: full gravity is 1 + 3 * 4 + 1 = 14, gravity's
        // delta 1 + 4 = 5, and full drag 1 + 2 * 4 = 9.
        size_t size;
        u8 mask;
    } cases[] = {
        {"full gravity", &gravity, &master, false, 14, 0x0F},
        {"delta gravity", &gravity, &master, true, 5, 0x01},
        {"delta gravity without a master is full", &gravity, nullptr, true, 14, 0x0F},
        {"full drag", &drag, nullptr, false, 9, 0x03},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        nox::MemoryPool pool(64);
        c.generator->SaveState(&pool, c.master, c.delta);
        const std::vector<u8> bytes = Written(pool);
        ASSERT_EQ(c.size, bytes.size());
        EXPECT_EQ(c.mask, bytes[0]);

        // Loaded into a generator of other values, then written again: the same bytes.
        nox::GravityForceGenerator otherGravity;
        otherGravity.mGravity = vec3(5, 5, 5);
        otherGravity.mActive = 0;
        nox::DragForceGenerator otherDrag;
        nox::ForceGenerator& target = c.generator->mType == NOX_FG_GRAVITY
                                          ? static_cast<nox::ForceGenerator&>(otherGravity)
                                          : static_cast<nox::ForceGenerator&>(otherDrag);
        // Fields absent from a delta must come from the master. Had y or z stayed at 5, the second
        // delta would carry extra fields and differ.
        target.LoadState(&pool, c.master);
        // Loading must consume exactly the bytes that saving produced.
        EXPECT_EQ(pool.mWritePos, pool.mReadPos);
        nox::MemoryPool again(64);
        target.SaveState(&again, c.master, c.delta);
        EXPECT_EQ(bytes, Written(again));
    }
    EXPECT_TRUE(test::Caught().asserts.empty());
}
