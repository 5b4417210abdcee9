#include "physics/NarrowPhase.h"

#include "core/Singleton.h"
#include "objects/GameObject.h"
#include "support/PlacedShapes.h"
#include "support/TestSupport.h"

#include <glm/gtc/quaternion.hpp>
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>
#include <utility>

namespace
{
using glm::vec3;

const glm::quat kUnturned(1.0f, 0.0f, 0.0f, 0.0f);

// Shapes placed by an owner pose, with owner IDs 1 for the first and 2 for the second
// unless given.
using phystest::Place;

nox::CollisionSphere Sphere(vec3 centre, float radius, unsigned owner = 0)
{
    nox::CollisionSphere s;
    s.mRadius = radius;
    Place(s, centre, kUnturned, owner);
    return s;
}

nox::CollisionBox Box(vec3 centre, vec3 half, glm::quat orientation = kUnturned, unsigned owner = 0)
{
    nox::CollisionBox b;
    b.mHalfSize = half;
    Place(b, centre, orientation, owner);
    return b;
}

nox::CollisionPlane Plane(vec3 normal, vec3 through, unsigned owner = 0)
{
    nox::CollisionPlane p;
    p.mNormal = normal;
    Place(p, through, kUnturned, owner);
    return p;
}

nox::CollisionCapsule Capsule(vec3 centre, float radius, float halfHeight, unsigned owner = 0)
{
    nox::CollisionCapsule c;
    c.mRadius = radius;
    c.mHalfHeight = halfHeight;
    Place(c, centre, kUnturned, owner);
    return c;
}

nox::CollisionHexagon Hexagon(vec3 centre, float side, float height, unsigned owner = 0)
{
    nox::CollisionHexagon h;
    h.mHexSide = side;
    h.mHexHeight = height;
    Place(h, centre, kUnturned, owner);
    return h;
}

void ExpectVecNear(vec3 expected, vec3 actual, float tolerance = 1e-5f)
{
    EXPECT_NEAR(expected.x, actual.x, tolerance);
    EXPECT_NEAR(expected.y, actual.y, tolerance);
    EXPECT_NEAR(expected.z, actual.z, tolerance);
}

bool Finite(vec3 v)
{
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// What one test call found: its result and the contacts it added.
struct Outcome
{
    bool hit = false;
    int added = 0;
    nox::Contact first;
};

template <typename A, typename B>
Outcome RunPair(bool (*test)(const A&, const B&, nox::ContactRegistry*, bool, nox::Contact*), const A& a, const B& b)
{
    nox::ContactRegistry registry;
    Outcome out;
    out.hit = test(a, b, &registry, true, nullptr);
    out.added = registry.GetCount();
    if (out.added > 0)
        out.first = *registry.GetContact(0);
    return out;
}

// One pair case: expected contact, or none.
struct Expected
{
    const char* name;
    bool hit;
    vec3 normal;
    float penetration;
    vec3 point;
};

void Check(const Expected& e, const Outcome& o, float tolerance = 1e-5f)
{
    SCOPED_TRACE(e.name);
    EXPECT_EQ(e.hit, o.hit);
    EXPECT_EQ(e.hit ? 1 : 0, o.added);
    if (!e.hit || o.added == 0)
        return;
    ExpectVecNear(e.normal, o.first.mContactNormal, tolerance);
    EXPECT_NEAR(e.penetration, o.first.mPenetration, tolerance);
    ExpectVecNear(e.point, o.first.mContactPoint, tolerance);
}

class PairTestsTest : public ::testing::Test
{
protected:
    void SetUp() override { test::Caught().Clear(); }
    void TearDown() override { nox::NOXDeleteSingletons(); }
};
} // namespace

TEST_F(PairTestsTest, SpherePlaneWorkedExamplesAndEdges)
{
    const nox::CollisionPlane ground = Plane(vec3(0, 1, 0), vec3(0.0f), 2);
    const struct
    {
        vec3 centre;
        Expected e;
    } cases[] = {
        {vec3(3, 0.5f, -2), {"overlapping", true, vec3(0, 1, 0), 0.5f, vec3(3, 0, -2)}},
        {vec3(0, 1, 0), {"exactly touching", false, vec3(0.0f), 0, vec3(0.0f)}},
        {vec3(0, 2, 0), {"apart", false, vec3(0.0f), 0, vec3(0.0f)}},
        {vec3(1, 0, 1), {"centre on the plane", true, vec3(0, 1, 0), 1.0f, vec3(1, 0, 1)}},
        {vec3(1, -0.5f, 1), {"centre under", true, vec3(0, 1, 0), 1.5f, vec3(1, 0, 1)}},
    };
    for (const auto& c : cases)
    {
        const nox::CollisionSphere s = Sphere(c.centre, 1.0f, 1);
        Check(c.e, RunPair(nox::TestSpherePlane, s, ground));
    }
    // A raised plane: the offset follows its centre.
    const nox::CollisionPlane raised = Plane(vec3(0, 1, 0), vec3(5, 2, 5));
    Check({"raised plane", true, vec3(0, 1, 0), 0.25f, vec3(0, 2, 0)},
          RunPair(nox::TestSpherePlane, Sphere(vec3(0, 2.75f, 0), 1.0f), raised));
}

TEST_F(PairTestsTest, SphereSphereWorkedExamplesAndEdges)
{
    const nox::CollisionSphere b = Sphere(vec3(0.0f), 1.0f, 2);
    const struct
    {
        vec3 centre;
        Expected e;
    } cases[] = {
        // The point is the first centre moved half the distance away from the second.
        {vec3(0, 1.5f, 0), {"overlapping", true, vec3(0, 1, 0), 0.5f, vec3(0, 2.25f, 0)}},
        {vec3(0, 0, -1), {"deep", true, vec3(0, 0, -1), 1.0f, vec3(0, 0, -1.5f)}},
        {vec3(2, 0, 0), {"exactly touching", false, vec3(0.0f), 0, vec3(0.0f)}},
        {vec3(0, 3, 0), {"apart", false, vec3(0.0f), 0, vec3(0.0f)}},
        {vec3(0.0f), {"concentric", false, vec3(0.0f), 0, vec3(0.0f)}},
        {vec3(0.0009f, 0, 0), {"nearly concentric", false, vec3(0.0f), 0, vec3(0.0f)}},
    };
    for (const auto& c : cases)
        Check(c.e, RunPair(nox::TestSphereSphere, Sphere(c.centre, 1.0f, 1), b));

    // Exact values where the text fixes them.
    const Outcome o = RunPair(nox::TestSphereSphere, Sphere(vec3(0, 1.5f, 0), 1.0f, 1), b);
    EXPECT_EQ(vec3(0, 1, 0), o.first.mContactNormal);
    EXPECT_EQ(0.5f, o.first.mPenetration);
    EXPECT_EQ(vec3(0, 2.25f, 0), o.first.mContactPoint);
    EXPECT_EQ(1u, o.first.mBodies[0].GetID());
    EXPECT_EQ(2u, o.first.mBodies[1].GetID());
}

TEST_F(PairTestsTest, BoxPlaneTakesTheFirstCornerOnOrUnderThePlane)
{
    const nox::CollisionPlane ground = Plane(vec3(0, 1, 0), vec3(0.0f));
    const vec3 unit(1.0f);
    const struct
    {
        vec3 centre;
        Expected e;
    } cases[] = {
        // Third corner of the order (+,-,+), moved a further 0.1 against the normal.
        {vec3(0, 0.9f, 0), {"overlapping", true, vec3(0, 1, 0), 0.1f, vec3(1, -0.2f, 1)}},
        {vec3(0, 1, 0), {"corner exactly on", true, vec3(0, 1, 0), 0.0f, vec3(1, 0, 1)}},
        {vec3(0, 1.5f, 0), {"apart", false, vec3(0.0f), 0, vec3(0.0f)}},
        {vec3(0, -5, 0), {"sunk", true, vec3(0, 1, 0), 4.0f, vec3(1, -8, 1)}},
    };
    for (const auto& c : cases)
        Check(c.e, RunPair(nox::TestBoxPlane, Box(c.centre, unit), ground));

    // A slanted plane on which corners (-,+,+) and (+,-,+) lie equally deep: the order of
    // the corners decides, and (-,+,+) comes first.
    const vec3 n = glm::normalize(vec3(1, 1, 0));
    const nox::CollisionPlane slant = Plane(n, vec3(0.0f));
    const vec3 centre = n * -0.2f;
    Check({"tie between corners", true, n, 0.2f, vec3(-1, 1, 1) + 2.0f * centre},
          RunPair(nox::TestBoxPlane, Box(centre, unit), slant));

    // A box on its edge: the lowest corner is found whatever the order.
    const glm::quat onEdge = glm::angleAxis(glm::radians(45.0f), vec3(0, 0, 1));
    const float reach = std::sqrt(2.0f);
    const Outcome o = RunPair(nox::TestBoxPlane, Box(vec3(0, reach - 0.25f, 0), unit, onEdge), ground);
    ASSERT_TRUE(o.hit);
    EXPECT_NEAR(0.25f, o.first.mPenetration, 1e-5f);
    EXPECT_NEAR(0.0f, o.first.mContactPoint.x, 1e-5f);
}

TEST_F(PairTestsTest, CapsulePlaneUsesTheAxisAgainstThePlane)
{
    const nox::CollisionPlane ground = Plane(vec3(0, 1, 0), vec3(0.0f));
    const struct
    {
        float centreY;
        Expected e;
    } cases[] = {
        // Radius 0.5, half height 1: the bottom end is centreY - 1.
        {1.2f, {"overlapping", true, vec3(0, 1, 0), 0.3f, vec3(2, 0, 3)}},
        {1.5f, {"exactly touching", true, vec3(0, 1, 0), 0.0f, vec3(2, 0, 3)}},
        {1.6f, {"apart", false, vec3(0.0f), 0, vec3(0.0f)}},
        {0.0f, {"axis through the plane", true, vec3(0, 1, 0), 0.5f, vec3(2, 0, 3)}},
        {-3.0f, {"sunk past the plane", false, vec3(0.0f), 0, vec3(0.0f)}},
    };
    for (const auto& c : cases)
        Check(c.e, RunPair(nox::TestCapsulePlane, Capsule(vec3(2, c.centreY, 3), 0.5f, 1.0f), ground));

    // A wall parallel to the (always vertical) axis: no contact.
    const nox::CollisionPlane wall = Plane(vec3(1, 0, 0), vec3(0.0f));
    EXPECT_FALSE(RunPair(nox::TestCapsulePlane, Capsule(vec3(0.2f, 0, 0), 0.5f, 1.0f), wall).hit);
}

TEST_F(PairTestsTest, BoxSphereNormalsPointFromTheSphereToTheBox)
{
    const nox::CollisionBox box = Box(vec3(0.0f), vec3(1.0f), kUnturned, 1);
    const float h = 1.0f - std::sqrt(0.5f);
    const struct
    {
        vec3 centre;
        Expected e;
    } cases[] = {
        {vec3(0, 1.5f, 0), {"over a face", true, vec3(0, -1, 0), 0.5f, vec3(0, 1, 0)}},
        {vec3(1.5f, 1.5f, 0), {"over an edge", true, glm::normalize(vec3(-1, -1, 0)), h, vec3(1, 1, 0)}},
        {vec3(0, 2, 0), {"exactly touching", true, vec3(0, -1, 0), 0.0f, vec3(0, 1, 0)}},
        {vec3(0, 2.5f, 0), {"apart", false, vec3(0.0f), 0, vec3(0.0f)}},
        {vec3(1.8f, 1.8f, 0), {"apart past an edge", false, vec3(0.0f), 0, vec3(0.0f)}},
        // Centre inside: the smallest signed component of box centre - sphere centre.
        {vec3(0.1f, 0.2f, -0.3f), {"centre inside", true, vec3(0, -1, 0), 1.0f, vec3(0.1f, 0.2f, -0.3f)}},
    };
    for (const auto& c : cases)
        Check(c.e, RunPair(nox::TestBoxSphere, box, Sphere(c.centre, 1.0f, 2)));

    // A turned box meets the sphere with its edge.
    const glm::quat turned = glm::angleAxis(glm::radians(45.0f), vec3(0, 1, 0));
    const float corner = std::sqrt(2.0f);
    Check({"turned box", true, vec3(-1, 0, 0), 1.0f - (2.0f - corner), vec3(corner, 0, 0)},
          RunPair(nox::TestBoxSphere, Box(vec3(0.0f), vec3(1.0f), turned), Sphere(vec3(2, 0, 0), 1.0f)));

    const Outcome o = RunPair(nox::TestBoxSphere, box, Sphere(vec3(0, 1.5f, 0), 1.0f, 2));
    EXPECT_EQ(1u, o.first.mBodies[0].GetID());
    EXPECT_EQ(2u, o.first.mBodies[1].GetID());
}

TEST_F(PairTestsTest, BoxSphereWithoutADirectionFallsBackToABoxAxis)
{
    const nox::CollisionBox box = Box(vec3(0.0f), vec3(1.0f));
    // Coincident centres: the box's first axis.
    Check({"coincident", true, vec3(1, 0, 0), 1.0f, vec3(0.0f)},
          RunPair(nox::TestBoxSphere, box, Sphere(vec3(0.0f), 1.0f)));
    // The smallest signed component is zero: the box axis of the largest component.
    Check({"zero smallest", true, vec3(0, 1, 0), 1.0f, vec3(0, -0.5f, -0.2f)},
          RunPair(nox::TestBoxSphere, box, Sphere(vec3(0, -0.5f, -0.2f), 1.0f)));
    // Turned box: the fallback follows the box's own axes.
    const glm::quat turned = glm::angleAxis(glm::radians(90.0f), vec3(0, 0, 1));
    Check({"zero smallest, turned box", true, vec3(0, 1, 0), 1.0f, vec3(0, -0.5f, -0.2f)},
          RunPair(nox::TestBoxSphere, Box(vec3(0.0f), vec3(1.0f), turned), Sphere(vec3(0, -0.5f, -0.2f), 1.0f)));
}

TEST_F(PairTestsTest, CapsuleSphereUsesTheClosestPointOnTheAxis)
{
    const nox::CollisionCapsule capsule = Capsule(vec3(0.0f), 0.5f, 1.0f, 1);
    const struct
    {
        vec3 centre;
        Expected e;
    } cases[] = {
        {vec3(0.8f, 0.3f, 0), {"beside", true, vec3(-1, 0, 0), 0.2f, vec3(0, 0.3f, 0)}},
        {vec3(0, 1.8f, 0), {"over the top", true, vec3(0, -1, 0), 0.2f, vec3(0, 1, 0)}},
        {vec3(0, -1.6f, 0), {"under the bottom", true, vec3(0, 1, 0), 0.4f, vec3(0, -1, 0)}},
        {vec3(0, 0, 1), {"exactly touching", true, vec3(0, 0, -1), 0.0f, vec3(0.0f)}},
        {vec3(1.5f, 0, 0), {"apart", false, vec3(0.0f), 0, vec3(0.0f)}},
        // On the axis: the capsule moves away from the sphere along the axis.
        {vec3(0, 0.3f, 0), {"on the axis, upper half", true, vec3(0, -1, 0), 1.0f, vec3(0, 0.3f, 0)}},
        {vec3(0, -0.3f, 0), {"on the axis, lower half", true, vec3(0, 1, 0), 1.0f, vec3(0, -0.3f, 0)}},
    };
    for (const auto& c : cases)
        Check(c.e, RunPair(nox::TestCapsuleSphere, capsule, Sphere(c.centre, 0.5f, 2)));

    // A capsule of zero height behaves as a sphere at its centre.
    const nox::CollisionCapsule flat = Capsule(vec3(0.0f), 0.5f, 0.0f);
    Check({"zero height", true, vec3(0, -1, 0), 0.5f, vec3(0.0f)},
          RunPair(nox::TestCapsuleSphere, flat, Sphere(vec3(0, 0.5f, 0), 0.5f)));
    Check({"zero height, centred", true, vec3(0, -1, 0), 1.0f, vec3(0.0f)},
          RunPair(nox::TestCapsuleSphere, flat, Sphere(vec3(0.0f), 0.5f)));
}

TEST_F(PairTestsTest, BoxBoxFaceContacts)
{
    const vec3 unit(1.0f);
    const nox::CollisionBox a = Box(vec3(0.0f), unit, kUnturned, 1);
    // First box's face: normal from the second toward the first, deepest corner of the second.
    Check({"face of the first", true, vec3(-1, 0, 0), 0.5f, vec3(0.5f, 1, 1)},
          RunPair(nox::TestBoxBox, a, Box(vec3(1.5f, 0, 0), unit, kUnturned, 2)));
    Check({"exactly touching", true, vec3(-1, 0, 0), 0.0f, vec3(1, 1, 1)},
          RunPair(nox::TestBoxBox, a, Box(vec3(2, 0, 0), unit, kUnturned, 2)));
    Check({"apart", false, vec3(0.0f), 0, vec3(0.0f)},
          RunPair(nox::TestBoxBox, a, Box(vec3(2.5f, 0, 0), unit, kUnturned, 2)));
    Check({"apart diagonally", false, vec3(0.0f), 0, vec3(0.0f)},
          RunPair(nox::TestBoxBox, a, Box(vec3(2.1f, 2.1f, 0), unit, kUnturned, 2)));
    // Coincident centres: the first axis wins the tie.
    Check({"coincident", true, vec3(1, 0, 0), 2.0f, vec3(1, 1, 1)},
          RunPair(nox::TestBoxBox, a, Box(vec3(0.0f), unit, kUnturned, 2)));

    // The second box's face gives the least overlap: the second box's owner becomes the
    // first body and the normal points toward it.
    const glm::quat turned = glm::angleAxis(glm::radians(45.0f), vec3(0, 1, 0));
    const nox::CollisionBox diamond = Box(vec3(0.0f), unit, turned, 1);
    const Outcome o = RunPair(nox::TestBoxBox, diamond, Box(vec3(2.2f, 0, 0), unit, kUnturned, 2));
    ASSERT_TRUE(o.hit);
    ASSERT_EQ(1, o.added);
    EXPECT_EQ(2u, o.first.mBodies[0].GetID());
    EXPECT_EQ(1u, o.first.mBodies[1].GetID());
    ExpectVecNear(vec3(1, 0, 0), o.first.mContactNormal);
    EXPECT_NEAR(std::sqrt(2.0f) + 1.0f - 2.2f, o.first.mPenetration, 1e-5f);
    ExpectVecNear(vec3(std::sqrt(2.0f), 1, 0), o.first.mContactPoint);
}

TEST_F(PairTestsTest, BoxBoxFacePointUsesTheOwnerPositionNotTheOffsetCentre)
{
    nox::CollisionBox a = Box(vec3(0.0f), vec3(1.0f), kUnturned, 1);
    nox::CollisionBox b;
    b.mHalfSize = vec3(1.0f);
    b.mOffsetMatrix[3] = glm::vec4(0.25f, 0, 0, 1); // centre 0.5 along x from its owner
    Place(b, vec3(1.0f, 0, 0), kUnturned, 2);
    ASSERT_EQ(vec3(1.5f, 0, 0), b.GetWorldPosition());
    const Outcome o = RunPair(nox::TestBoxBox, a, b);
    ASSERT_TRUE(o.hit);
    ExpectVecNear(vec3(0, 1, 1), o.first.mContactPoint);
}

TEST_F(PairTestsTest, BoxBoxEdgeContact)
{
    // Two boxes on their edges, crossing: A's top edge runs along x, B's bottom edge along z.
    const float r2 = std::sqrt(2.0f);
    const glm::quat alongX = glm::angleAxis(glm::radians(45.0f), vec3(1, 0, 0));
    const glm::quat alongZ = glm::angleAxis(glm::radians(45.0f), vec3(0, 0, 1));
    const nox::CollisionBox a = Box(vec3(0.0f), vec3(1.0f), alongX, 1);
    const nox::CollisionBox b = Box(vec3(0, 2 * r2 - 0.1f, 0), vec3(1.0f), alongZ, 2);
    const Outcome o = RunPair(nox::TestBoxBox, a, b);
    ASSERT_TRUE(o.hit);
    ASSERT_EQ(1, o.added);
    ExpectVecNear(vec3(0, -1, 0), o.first.mContactNormal);
    EXPECT_NEAR(0.1f, o.first.mPenetration, 1e-5f);
    ExpectVecNear(vec3(0, r2 - 0.05f, 0), o.first.mContactPoint);
    EXPECT_EQ(1u, o.first.mBodies[0].GetID());
}

TEST_F(PairTestsTest, CapsuleBoxCanAddThreeContacts)
{
    // A capsule sunk into a large box: its core, its top sphere and its bottom sphere all
    // overlap the box.
    const nox::CollisionBox box = Box(vec3(0.0f), vec3(2.0f), kUnturned, 2);
    const nox::CollisionCapsule capsule = Capsule(vec3(0, 1.4f, 0), 0.5f, 1.0f, 1);
    nox::ContactRegistry registry;
    nox::Contact record;
    EXPECT_TRUE(nox::TestCapsuleBox(capsule, box, &registry, true, &record));
    ASSERT_EQ(3, registry.GetCount());
    // The core: capsule first.
    EXPECT_EQ(1u, registry.GetContact(0)->mBodies[0].GetID());
    // The spheres: box first.
    EXPECT_EQ(2u, registry.GetContact(1)->mBodies[0].GetID());
    EXPECT_EQ(1u, registry.GetContact(1)->mBodies[1].GetID());
    ExpectVecNear(vec3(0, -1, 0), registry.GetContact(1)->mContactNormal);
    EXPECT_NEAR(0.1f, registry.GetContact(1)->mPenetration, 1e-5f);
    EXPECT_EQ(2u, registry.GetContact(2)->mBodies[0].GetID());
    ExpectVecNear(vec3(0, -1, 0), registry.GetContact(2)->mContactNormal);
    ExpectVecNear(vec3(0, 0.4f, 0), registry.GetContact(2)->mContactPoint);
    // The record holds the last part that overlapped.
    EXPECT_EQ(registry.GetContact(2)->mContactPoint, record.mContactPoint);

    // Standing on the box: only the bottom sphere reaches it.
    nox::ContactRegistry standing;
    EXPECT_TRUE(nox::TestCapsuleBox(Capsule(vec3(0, 3.4f, 0), 0.5f, 1.0f), box, &standing, true, nullptr));
    ASSERT_EQ(1, standing.GetCount());
    EXPECT_NEAR(0.1f, standing.GetContact(0)->mPenetration, 1e-5f);
    nox::ContactRegistry apart;
    EXPECT_FALSE(nox::TestCapsuleBox(Capsule(vec3(0, 4, 0), 0.5f, 1.0f), box, &apart, true, nullptr));
    EXPECT_EQ(0, apart.GetCount());
}

TEST_F(PairTestsTest, CapsuleCapsuleReportsOverlapWithoutContact)
{
    const nox::CollisionCapsule a = Capsule(vec3(0.0f), 0.5f, 1.0f);
    const struct
    {
        vec3 centre;
        bool overlap;
    } cases[] = {
        {vec3(0.9f, 0, 0), true}, {vec3(1, 0, 0), true},     {vec3(1.1f, 0, 0), false},   {vec3(0.0f), true},
        {vec3(0, 2.9f, 0), true}, {vec3(0, 3.1f, 0), false}, {vec3(0.5f, 2.5f, 0), true},
    };
    for (const auto& c : cases)
    {
        nox::ContactRegistry registry;
        nox::Contact record;
        record.mPenetration = 9.0f;
        EXPECT_EQ(c.overlap, nox::TestCapsuleCapsule(a, Capsule(c.centre, 0.5f, 1.0f), &registry, true, &record))
            << c.centre.x << "," << c.centre.y;
        EXPECT_EQ(0, registry.GetCount());
        EXPECT_EQ(9.0f, record.mPenetration);
    }
    // Zero heights: two spheres in effect.
    EXPECT_TRUE(nox::TestCapsuleCapsule(Capsule(vec3(0.0f), 0.5f, 0.0f), Capsule(vec3(0.9f, 0, 0), 0.5f, 0.0f), nullptr,
                                        false, nullptr));
}

TEST_F(PairTestsTest, RecordAndRegistryGetTheSameContact)
{
    const nox::CollisionSphere a = Sphere(vec3(0, 1.5f, 0), 1.0f, 1);
    const nox::CollisionSphere b = Sphere(vec3(0.0f), 1.0f, 2);

    // Record only, no registry.
    nox::Contact record;
    record.mCorrectionFlags = 3;
    EXPECT_TRUE(nox::TestSphereSphere(a, b, nullptr, false, &record));
    EXPECT_EQ(vec3(0, 1, 0), record.mContactNormal);
    EXPECT_EQ(1u, record.mBodies[0].GetID());
    EXPECT_EQ(3u, record.mCorrectionFlags);

    // Both.
    nox::ContactRegistry registry;
    nox::Contact both;
    EXPECT_TRUE(nox::TestSphereSphere(a, b, &registry, true, &both));
    ASSERT_EQ(1, registry.GetCount());
    const nox::Contact& added = *registry.GetContact(0);
    EXPECT_EQ(added.mContactPoint, both.mContactPoint);
    EXPECT_EQ(added.mContactNormal, both.mContactNormal);
    EXPECT_EQ(added.mPenetration, both.mPenetration);
    EXPECT_EQ(added.mBodies[1].GetID(), both.mBodies[1].GetID());

    // A miss writes nothing.
    nox::Contact untouched;
    untouched.mPenetration = 7.0f;
    EXPECT_FALSE(nox::TestSphereSphere(Sphere(vec3(0, 5, 0), 1.0f), b, &registry, true, &untouched));
    EXPECT_EQ(7.0f, untouched.mPenetration);
    EXPECT_EQ(1, registry.GetCount());

    // Add without a registry to take from: no contact.
    EXPECT_FALSE(nox::TestSphereSphere(a, b, nullptr, true, nullptr));
}

TEST_F(PairTestsTest, DispatchPutsShapesInTheOrderOfTheTest)
{
    const nox::CollisionPlane plane = Plane(vec3(0, 1, 0), vec3(0.0f), 10);
    const nox::CollisionSphere sphere = Sphere(vec3(0, 0.5f, 0), 1.0f, 11);
    const nox::CollisionBox box = Box(vec3(0.5f, 0.5f, 0), vec3(0.5f), kUnturned, 12);
    const nox::CollisionCapsule capsule = Capsule(vec3(0, 0.9f, 0.5f), 0.5f, 0.5f, 13);
    const nox::CollisionHexagon hexagon = Hexagon(vec3(0.0f), 1.0f, 1.0f, 14);
    const nox::CollisionPrimitive* shapes[] = {&plane, &sphere, &box, &capsule, &hexagon};

    // Owner of the first body per (first, second) type, as the test's name orders them;
    // 0 where the pair is not tested here.
    const unsigned firstBody[5][5] = {
        {0, 11, 12, 13, 0}, {11, 0, 12, 13, 0}, {12, 12, 0, 13, 0}, {13, 13, 13, 0, 0}, {0, 0, 0, 0, 0},
    };
    for (int i = 0; i < 5; ++i)
    {
        for (int j = 0; j < 5; ++j)
        {
            SCOPED_TRACE(testing::Message() << i << " against " << j);
            const bool tested = nox::GetPairTest(i, j) != nullptr;
            const bool neverTested =
                (i == NOX_PR_PLANE || i == NOX_PR_HEXAGON) && (j == NOX_PR_PLANE || j == NOX_PR_HEXAGON);
            if (neverTested)
            {
                EXPECT_FALSE(tested);
            }
            if (firstBody[i][j] == 0)
                continue;
            ASSERT_TRUE(tested);
            nox::ContactRegistry registry;
            nox::Contact record;
            EXPECT_TRUE(nox::TestPrimitivePair(*shapes[i], *shapes[j], &registry, true, &record));
            ASSERT_GE(registry.GetCount(), 1);
            EXPECT_EQ(firstBody[i][j], registry.GetContact(0)->mBodies[0].GetID());
        }
    }
    // Two shapes of the same type: the caller's first shape goes first.
    const nox::CollisionSphere other = Sphere(vec3(0, 1.5f, 0), 1.0f, 21);
    const nox::CollisionBox otherBox = Box(vec3(0.5f, 1.2f, 0), vec3(0.5f), kUnturned, 22);
    const std::pair<const nox::CollisionPrimitive*, const nox::CollisionPrimitive*> sameType[] = {
        {&sphere, &other}, {&other, &sphere}, {&box, &otherBox}, {&otherBox, &box}};
    for (const auto& pair : sameType)
    {
        nox::ContactRegistry registry;
        EXPECT_TRUE(nox::TestPrimitivePair(*pair.first, *pair.second, &registry, true, nullptr));
        ASSERT_EQ(1, registry.GetCount());
        EXPECT_EQ(pair.first->mOwner.GetID(), registry.GetContact(0)->mBodies[0].GetID());
        // The normal moves the first shape away from the second.
        const vec3 apart = pair.first->GetWorldPosition() - pair.second->GetWorldPosition();
        EXPECT_GT(glm::dot(apart, registry.GetContact(0)->mContactNormal), 0.0f);
    }

    // Capsule against capsule overlaps but adds nothing.
    nox::ContactRegistry registry;
    EXPECT_TRUE(nox::TestPrimitivePair(capsule, capsule, &registry, true, nullptr));
    EXPECT_EQ(0, registry.GetCount());
    EXPECT_FALSE(nox::TestPrimitivePair(plane, plane, &registry, true, nullptr));
    EXPECT_EQ(nullptr, nox::GetPairTest(-1, 0));
    EXPECT_EQ(nullptr, nox::GetPairTest(0, NOX_PR_NUM));
}

TEST_F(PairTestsTest, DegenerateShapesGiveFiniteMovableContacts)
{
    // Every kind at zero size, zero scale or with coincident centres against every other:
    // whatever contacts come out have finite values and a normal the resolver can use.
    std::vector<std::unique_ptr<nox::CollisionPrimitive>> shapes;
    const vec3 centres[] = {vec3(0.0f), vec3(0.0f, 0.0005f, 0.0f)};
    for (const vec3& centre : centres)
    {
        for (float size : {0.0f, 1.0f})
        {
            auto plane = std::make_unique<nox::CollisionPlane>();
            auto sphere = std::make_unique<nox::CollisionSphere>();
            sphere->mRadius = size;
            auto box = std::make_unique<nox::CollisionBox>();
            box->mHalfSize = vec3(size);
            auto capsule = std::make_unique<nox::CollisionCapsule>();
            capsule->mRadius = size;
            capsule->mHalfHeight = 0.0f;
            auto hexagon = std::make_unique<nox::CollisionHexagon>();
            hexagon->mHexSide = size;
            shapes.push_back(std::move(plane));
            shapes.push_back(std::move(sphere));
            shapes.push_back(std::move(box));
            shapes.push_back(std::move(capsule));
            shapes.push_back(std::move(hexagon));
        }
        for (float scale : {0.0f, 1.0f})
        {
            for (size_t k = shapes.size() - 10; k < shapes.size(); ++k)
            {
                nox::OwnerPose pose;
                pose.position = centre;
                pose.scale = vec3(scale);
                shapes[k]->UpdateTransform(pose);
            }
            for (const auto& a : shapes)
            {
                for (const auto& b : shapes)
                {
                    nox::ContactRegistry registry;
                    nox::TestPrimitivePair(*a, *b, &registry, true, nullptr);
                    for (const nox::Contact* c : registry.GetContacts())
                    {
                        SCOPED_TRACE(testing::Message() << a->GetType() << " against " << b->GetType());
                        EXPECT_TRUE(Finite(c->mContactPoint));
                        EXPECT_TRUE(Finite(c->mContactNormal));
                        EXPECT_TRUE(std::isfinite(c->mPenetration));
                        EXPECT_GT(glm::length(c->mContactNormal), 0.0f);
                        EXPECT_GE(c->mPenetration, 0.0f);
                    }
                }
            }
        }
    }
    EXPECT_TRUE(test::Caught().asserts.empty());
}

TEST_F(PairTestsTest, RayTests)
{
    // Start inside the sphere grown by the ray's radius: fraction 0 at the start.
    const nox::CollisionSphere sphere = Sphere(vec3(0.0f), 1.0f);
    float t = -1.0f;
    vec3 point(9.0f);
    const vec3 start(0, 1.2f, 0);
    EXPECT_TRUE(nox::RayTestSphere(nox::Ray(start, vec3(0, 5, 0), 3.8f, 0.5f), sphere, t, point));
    EXPECT_EQ(0.0f, t);
    EXPECT_EQ(start, point);
    // From outside, straight at it.
    EXPECT_TRUE(nox::RayTestSphere(nox::Ray(vec3(0, 5, 0), vec3(0, -5, 0), 10.0f, 0.0f), sphere, t, point));
    EXPECT_NEAR(0.4f, t, 1e-6f);
    ExpectVecNear(vec3(0, 1, 0), point);
    EXPECT_FALSE(nox::RayTestSphere(nox::Ray(vec3(3, 5, 0), vec3(3, -5, 0), 10.0f, 0.0f), sphere, t, point));

    // A thick ray straight down onto a box: the point lies 0.5 above the grown box's top.
    const nox::CollisionBox box = Box(vec3(0.0f), vec3(1.0f));
    vec3 normal(0.0f);
    EXPECT_TRUE(nox::RayTestBox(nox::Ray(vec3(0, 5, 0), vec3(0, -5, 0), 10.0f, 0.5f), box, t, point, &normal));
    EXPECT_EQ(vec3(0, 1, 0), normal);
    ExpectVecNear(vec3(0, 2, 0), point);
    EXPECT_NEAR(0.35f, t, 1e-6f);
    EXPECT_FALSE(nox::RayTestBox(nox::Ray(vec3(3, 5, 0), vec3(3, -5, 0), 10.0f, 0.5f), box, t, point, nullptr));

    // Plane: hit on the plane itself; a parallel ray misses.
    const nox::CollisionPlane ground = Plane(vec3(0, 1, 0), vec3(0.0f));
    EXPECT_TRUE(nox::RayTestPlane(nox::Ray(vec3(1, 4, 0), vec3(1, -4, 0), 8.0f, 1.0f), ground, t, point));
    EXPECT_NEAR(0.375f, t, 1e-6f);
    ExpectVecNear(vec3(1, 0, 0), point);
    EXPECT_FALSE(nox::RayTestPlane(nox::Ray(vec3(0, 1, 0), vec3(5, 1, 0), 5.0f, 0.0f), ground, t, point));

    // Hexagon: the top slab is hit from above; a side slab from the side.
    const nox::CollisionHexagon hexagon = Hexagon(vec3(0.0f), 1.0f, 2.0f);
    EXPECT_TRUE(nox::RayTestHexagon(nox::Ray(vec3(0, 5, 0), vec3(0, -5, 0), 10.0f, 0.0f), hexagon, t, point, &normal));
    EXPECT_EQ(vec3(0, 1, 0), normal);
    ExpectVecNear(vec3(0, 1, 0), point);
    EXPECT_TRUE(nox::RayTestHexagon(nox::Ray(vec3(-5, 0, 0), vec3(5, 0, 0), 10.0f, 0.0f), hexagon, t, point, &normal));
    EXPECT_EQ(vec3(-1, 0, 0), normal);
    ExpectVecNear(vec3(-0.8660254f, 0, 0), point);
    EXPECT_FALSE(
        nox::RayTestHexagon(nox::Ray(vec3(-5, 0, 1.05f), vec3(5, 0, 1.05f), 10.0f, 0.0f), hexagon, t, point, nullptr));
}

TEST_F(PairTestsTest, SegmentHelpers)
{
    const vec3 a(0, 0, 0);
    const vec3 b(0, 2, 0);
    const struct
    {
        vec3 p;
        float distSq;
        vec3 closest;
    } cases[] = {
        {vec3(1, 1, 0), 1.0f, vec3(0, 1, 0)},
        {vec3(0, -1, 0), 1.0f, a},
        {vec3(0, 5, 0), 9.0f, b},
        {vec3(0, 1, 0), 0.0f, vec3(0, 1, 0)},
    };
    for (const auto& c : cases)
    {
        EXPECT_FLOAT_EQ(c.distSq, nox::PointSegmentDistSq(a, b, c.p));
        EXPECT_EQ(c.closest, nox::ClosestOnSegment(c.p, a, b));
    }
    // A segment of zero length is its start.
    float t = -1.0f;
    EXPECT_EQ(a, nox::ClosestOnSegment(vec3(3, 4, 5), a, a, &t));
    EXPECT_EQ(0.0f, t);
    EXPECT_EQ(50.0f, nox::PointSegmentDistSq(a, a, vec3(3, 4, 5)));

    // Crossing segments meet; parallel ones keep their distance; points are handled.
    nox::SegmentClosestPoints s =
        nox::ClosestSegmentPoints(vec3(-1, 0, 0), vec3(1, 0, 0), vec3(0, 1, -1), vec3(0, 1, 1));
    EXPECT_FLOAT_EQ(1.0f, s.distanceSq);
    EXPECT_EQ(vec3(0, 0, 0), s.c1);
    EXPECT_EQ(vec3(0, 1, 0), s.c2);
    s = nox::ClosestSegmentPoints(vec3(0, 0, 0), vec3(0, 2, 0), vec3(1, 0, 0), vec3(1, 2, 0));
    EXPECT_FLOAT_EQ(1.0f, s.distanceSq);
    s = nox::ClosestSegmentPoints(a, a, vec3(3, 4, 0), vec3(3, 4, 0));
    EXPECT_EQ(25.0f, s.distanceSq);

    // Edge point: midpoint of the closest points; an end given back when they lie outside.
    EXPECT_EQ(vec3(0, 0.5f, 0),
              nox::EdgeEdgePoint(vec3(0, 0, 0), vec3(1, 0, 0), 1.0f, vec3(0, 1, 0), vec3(0, 0, 1), 1.0f, true));
    EXPECT_EQ(vec3(5, 0, 0),
              nox::EdgeEdgePoint(vec3(5, 0, 0), vec3(1, 0, 0), 1.0f, vec3(0, 1, 0), vec3(0, 0, 1), 1.0f, true));
    EXPECT_EQ(vec3(0, 1, 0),
              nox::EdgeEdgePoint(vec3(0, 0, 0), vec3(1, 0, 0), 1.0f, vec3(0, 1, 0), vec3(1, 0, 0), 1.0f, false));
}
