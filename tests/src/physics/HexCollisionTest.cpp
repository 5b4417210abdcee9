#include "physics/HexCollision.h"

#include "core/System.h"
#include "grid/GridManager.h"
#include "objects/GameObject.h"
#include "physics/NarrowPhase.h"
#include "support/PlacedShapes.h"
#include "support/TestSupport.h"

#include <algorithm>
#include <glm/gtc/quaternion.hpp>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>
#include <memory>
#include <vector>

namespace
{
using glm::vec3;
using nox::GridManager;
using nox::HexCellKey;

const glm::quat kUnturned(1.0f, 0.0f, 0.0f, 0.0f);
const float kCos30 = 0.8660254f;

using phystest::Place;

nox::CollisionSphere Sphere(vec3 centre, float radius, unsigned owner = 1)
{
    nox::CollisionSphere s;
    s.mRadius = radius;
    Place(s, centre, kUnturned, owner);
    return s;
}

nox::CollisionBox Box(vec3 centre, vec3 half, glm::quat orientation = kUnturned, unsigned owner = 1)
{
    nox::CollisionBox b;
    b.mHalfSize = half;
    Place(b, centre, orientation, owner);
    return b;
}

nox::CollisionCapsule Capsule(vec3 centre, float radius, float halfHeight, unsigned owner = 1)
{
    nox::CollisionCapsule c;
    c.mRadius = radius;
    c.mHalfHeight = halfHeight;
    Place(c, centre, kUnturned, owner);
    return c;
}

nox::CollisionHexagon Hexagon(vec3 centre, float side, float height, glm::quat orientation = kUnturned,
                              unsigned owner = 2)
{
    nox::CollisionHexagon h;
    h.mHexSide = side;
    h.mHexHeight = height;
    Place(h, centre, orientation, owner);
    return h;
}

HexCellKey Key(s32 column, s32 layer, s32 row)
{
    HexCellKey k;
    k.mColumn = column;
    k.mLayer = layer;
    k.mRow = row;
    return k;
}

void ExpectVecNear(vec3 expected, vec3 actual, float tolerance = 1e-4f)
{
    EXPECT_NEAR(expected.x, actual.x, tolerance);
    EXPECT_NEAR(expected.y, actual.y, tolerance);
    EXPECT_NEAR(expected.z, actual.z, tolerance);
}

bool Finite(vec3 v)
{
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// Every contact a call added, plus its result.
struct Outcome
{
    bool hit = false;
    std::vector<nox::Contact> contacts;
};

template <typename Call> Outcome Collect(Call call)
{
    nox::ContactRegistry registry;
    Outcome out;
    out.hit = call(&registry);
    for (const nox::Contact* c : registry.GetContacts())
        out.contacts.push_back(*c);
    return out;
}

template <typename A, typename B>
Outcome Pair(bool (*test)(const A&, const B&, nox::ContactRegistry*, bool, nox::Contact*), const A& a, const B& b)
{
    return Collect([&](nox::ContactRegistry* r) { return test(a, b, r, true, nullptr); });
}

template <typename S>
Outcome OnGrid(bool (*test)(const GridManager&, const S&, nox::ContactRegistry*, bool, nox::Contact*),
               const GridManager& grid, const S& shape)
{
    return Collect([&](nox::ContactRegistry* r) { return test(grid, shape, r, true, nullptr); });
}

// One expected contact, or none.
struct Expected
{
    const char* name;
    bool hit;
    vec3 normal;
    float penetration;
    vec3 point;
};

void CheckOne(const Expected& e, const Outcome& o)
{
    SCOPED_TRACE(e.name);
    EXPECT_EQ(e.hit, o.hit);
    ASSERT_EQ(e.hit ? 1u : 0u, o.contacts.size());
    if (!e.hit)
        return;
    ExpectVecNear(e.normal, o.contacts[0].mContactNormal);
    EXPECT_NEAR(e.penetration, o.contacts[0].mPenetration, 1e-4f);
    ExpectVecNear(e.point, o.contacts[0].mContactPoint);
}

// The default lattice: radius 12, origin (-4000, 0, -4000).
class HexTestsTest : public ::testing::Test
{
protected:
    void SetUp() override { test::Caught().Clear(); }
    void TearDown() override
    {
        if (nox::System::Exists())
            nox::System::Instance()->mGridManager = nullptr;
        nox::NOXDeleteSingletons();
    }

    // A flat floor of cells in layer 0, columns and rows -3..3.
    void Floor()
    {
        for (s32 c = -3; c <= 3; ++c)
            for (s32 q = -3; q <= 3; ++q)
                grid.AddCell(Key(c, 0, q));
    }

    float Top() const { return grid.GetHeight(); }
    vec3 TopCentre(const HexCellKey& key) const { return grid.CellCenter(key) + vec3(0, 0.5f * grid.GetHeight(), 0); }

    GridManager grid;
};
} // namespace

// ---------------------------------------------------------------------------------------
// Hexagon pair tests: a prism with side 1 and height 1 at the origin unless turned.

TEST_F(HexTestsTest, SphereAgainstHexagon)
{
    const nox::CollisionHexagon hex = Hexagon(vec3(0.0f), 1.0f, 1.0f);
    const struct
    {
        Expected e;
        vec3 centre;
        float radius;
    } cases[] = {
        {{"resting on the top", true, vec3(0, 1, 0), 0.5f, vec3(0, 0.5f, 0)}, vec3(0, 1.0f, 0), 1.0f},
        {{"touching the top", true, vec3(0, 1, 0), 0.0f, vec3(0, 0.5f, 0)}, vec3(0, 1.5f, 0), 1.0f},
        {{"apart above", false, vec3(0), 0, vec3(0)}, vec3(0, 1.6f, 0), 1.0f},
        {{"against the +x side", true, vec3(1, 0, 0), 0.5f - (1.0f - kCos30), vec3(kCos30, 0, 0)},
         vec3(1.0f, 0, 0),
         0.5f},
        {{"centre inside near the top", true, vec3(0, 1, 0), 0.3f, vec3(0, 0.5f, 0)}, vec3(0, 0.3f, 0), 0.5f},
        // Wholly inside: the nearest face's foot lies beyond the radius.
        {{"wholly inside", false, vec3(0), 0, vec3(0)}, vec3(0.0f), 0.25f},
        // Larger than the prism and holding its centre: the contact sits at the centre.
        {{"holding the centre", true, vec3(0, 1, 0), 2.8f, vec3(0.0f)}, vec3(0, 0.2f, 0), 3.0f},
        {{"straight above the top +x edge", true, vec3(0, 1, 0), 0.3f, vec3(kCos30, 0.5f, 0)},
         vec3(kCos30, 0.7f, 0),
         0.5f},
        // Only a face whose deepest point lies inside the prism counts; a shallow overlap
        // of an edge from the diagonal gives none.
        {{"diagonally past the top +x edge", false, vec3(0), 0, vec3(0)}, vec3(kCos30 + 0.2f, 0.7f, 0), 0.5f},
        // A point-sized sphere on the face: no direction from the geometry, so the face's.
        {{"zero radius on the top", true, vec3(0, 1, 0), 0.0f, vec3(0, 0.5f, 0)}, vec3(0, 0.5f, 0), 0.0f},
        {{"above a top corner", true, vec3(0, 1, 0), 0.25f, vec3(0, 0.5f, -1.0f)}, vec3(0, 0.75f, -1.0f), 0.5f},
    };
    for (const auto& c : cases)
    {
        const nox::CollisionSphere sphere = Sphere(c.centre, c.radius);
        CheckOne(c.e, Pair(nox::TestSphereHexagon, sphere, hex));
    }

    // The hexagon's own frame: turned a quarter about x, its top faces +z.
    const nox::CollisionHexagon turned =
        Hexagon(vec3(0.0f), 1.0f, 1.0f, glm::angleAxis(glm::radians(90.0f), vec3(1, 0, 0)));
    const nox::CollisionSphere front = Sphere(vec3(0, 0, 1.0f), 1.0f);
    CheckOne({"turned hexagon", true, vec3(0, 0, 1), 0.5f, vec3(0, 0, 0.5f)},
             Pair(nox::TestSphereHexagon, front, turned));
}

TEST_F(HexTestsTest, BoxAgainstHexagonFaces)
{
    const nox::CollisionHexagon hex = Hexagon(vec3(0.0f), 1.0f, 1.0f);
    const glm::quat quarterTurn = glm::angleAxis(glm::radians(45.0f), vec3(0, 1, 0));
    const float diagonal = 0.5f * std::sqrt(2.0f);
    const struct
    {
        Expected e;
        vec3 centre;
        glm::quat orientation;
    } cases[] = {
        // The box's up axis and the prism's top tie; the box's axis comes first and the
        // point is the prism's corner 3.
        {{"flat on the top", true, vec3(0, 1, 0), 0.1f, vec3(kCos30, 0.5f, 0.5f)}, vec3(0, 0.9f, 0), kUnturned},
        {{"apart above", false, vec3(0), 0, vec3(0)}, vec3(0, 1.01f, 0), kUnturned},
        {{"against the +x side", true, vec3(1, 0, 0), 0.1f, vec3(kCos30, 0.5f, 0.5f)},
         vec3(kCos30 + 0.4f, 0, 0),
         kUnturned},
        // A turned box pressing a corner into the +x side: the prism's face wins and the
        // point is the box's corner inside the prism, as deep as the penetration.
        {{"turned corner into the +x side", true, vec3(1, 0, 0), 0.1f, vec3(kCos30 - 0.1f, 0.5f, 0)},
         vec3(kCos30 + diagonal - 0.1f, 0, 0),
         quarterTurn},
        {{"centre inside", true, vec3(0, 1, 0), 0.5f + 0.5f - 0.2f, vec3(kCos30, 0.5f, 0.5f)},
         vec3(0, 0.2f, 0),
         kUnturned},
    };
    for (const auto& c : cases)
    {
        const nox::CollisionBox box = Box(c.centre, vec3(0.5f), c.orientation);
        const Outcome o = Pair(nox::TestBoxHexagon, box, hex);
        CheckOne(c.e, o);
        if (!o.contacts.empty())
        {
            EXPECT_EQ(1u, o.contacts[0].mBodies[0].GetID());
            EXPECT_EQ(2u, o.contacts[0].mBodies[1].GetID());
        }
    }
}

TEST_F(HexTestsTest, BoxEdgeAcrossAHexagonEdge)
{
    // A box whose edge along (1, -1, 1) faces the prism's top +x edge (along z) across the
    // direction n that both edges are perpendicular to. No face direction separates them,
    // only that edge-against-edge axis.
    const nox::CollisionHexagon hex = Hexagon(vec3(0.0f), 1.0f, 1.0f);
    const vec3 n = glm::normalize(vec3(1, 1, 0));
    const vec3 d = glm::normalize(vec3(1, -1, 1));
    const vec3 e = glm::cross(d, n);
    const glm::mat3 axes(d, (n - e) / std::sqrt(2.0f), (n + e) / std::sqrt(2.0f));
    ASSERT_NEAR(1.0f, glm::determinant(axes), 1e-5f);
    const glm::quat orientation = glm::quat_cast(axes);
    const vec3 edge(kCos30, 0.5f, 0.0f);
    const float boxReach = 0.5f * std::sqrt(2.0f);

    for (float gap : {0.05f, -0.05f})
    {
        SCOPED_TRACE(gap);
        const nox::CollisionBox box = Box(edge + n * (boxReach + gap), vec3(0.5f), orientation);
        const Outcome o = Pair(nox::TestBoxHexagon, box, hex);
        EXPECT_EQ(gap < 0.0f, o.hit);
        ASSERT_EQ(gap < 0.0f ? 1u : 0u, o.contacts.size());
        if (gap < 0.0f)
        {
            ExpectVecNear(n, o.contacts[0].mContactNormal);
            EXPECT_NEAR(-gap, o.contacts[0].mPenetration, 1e-4f);
            // Midway between the two edges' closest points.
            ExpectVecNear(edge + n * (0.5f * gap), o.contacts[0].mContactPoint);
        }
    }
}

TEST_F(HexTestsTest, CapsuleAgainstHexagonRunsAllThreeParts)
{
    // Upright on the top, sunk 0.1: only the bottom sphere reaches.
    const nox::CollisionHexagon hex = Hexagon(vec3(0.0f), 1.0f, 1.0f);
    const nox::CollisionCapsule standing = Capsule(vec3(0, 1.4f, 0), 0.5f, 0.5f);
    const Outcome one = Pair(nox::TestCapsuleHexagon, standing, hex);
    CheckOne({"standing on the top", true, vec3(0, 1, 0), 0.1f, vec3(0, 0.5f, 0)}, one);

    // Beside the +x side of a tall prism: core box and both end spheres.
    const nox::CollisionHexagon tall = Hexagon(vec3(0.0f), 1.0f, 3.0f);
    const nox::CollisionCapsule beside = Capsule(vec3(1.2f, 0, 0), 0.5f, 0.5f);
    const Outcome three = Pair(nox::TestCapsuleHexagon, beside, tall);
    EXPECT_TRUE(three.hit);
    ASSERT_EQ(3u, three.contacts.size());
    const float core = 0.5f * std::sqrt(0.5f) + kCos30 - 1.2f;
    const float cap = 0.5f - (1.2f - kCos30);
    const float expected[3] = {core, cap, cap};
    for (int i = 0; i < 3; ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_EQ(1u, three.contacts[i].mBodies[0].GetID());
        EXPECT_EQ(2u, three.contacts[i].mBodies[1].GetID());
        ExpectVecNear(vec3(1, 0, 0), three.contacts[i].mContactNormal);
        EXPECT_NEAR(expected[i], three.contacts[i].mPenetration, 1e-4f);
    }
}

TEST_F(HexTestsTest, HexagonPairsDispatchWithTheOtherShapeFirst)
{
    const nox::CollisionHexagon hex = Hexagon(vec3(0.0f), 1.0f, 1.0f, kUnturned, 20);
    const nox::CollisionSphere sphere = Sphere(vec3(0, 1.0f, 0), 1.0f, 21);
    const nox::CollisionBox box = Box(vec3(0, 0.9f, 0), vec3(0.5f), kUnturned, 22);
    const nox::CollisionCapsule capsule = Capsule(vec3(0, 1.4f, 0), 0.5f, 0.5f, 23);
    const nox::CollisionPrimitive* others[] = {&sphere, &box, &capsule};
    for (const nox::CollisionPrimitive* other : others)
    {
        for (bool hexagonFirst : {false, true})
        {
            SCOPED_TRACE(testing::Message() << other->GetType() << (hexagonFirst ? " second" : " first"));
            nox::ContactRegistry registry;
            const bool hit = hexagonFirst ? nox::TestPrimitivePair(hex, *other, &registry, true, nullptr)
                                          : nox::TestPrimitivePair(*other, hex, &registry, true, nullptr);
            EXPECT_TRUE(hit);
            ASSERT_EQ(1, registry.GetCount());
            EXPECT_EQ(other->mOwner.GetID(), registry.GetContact(0)->mBodies[0].GetID());
            EXPECT_EQ(20u, registry.GetContact(0)->mBodies[1].GetID());
            ExpectVecNear(vec3(0, 1, 0), registry.GetContact(0)->mContactNormal);
        }
    }
}

// ---------------------------------------------------------------------------------------
// Grid tests

TEST_F(HexTestsTest, SphereOnASingleCell)
{
    grid.AddCell(Key(0, 0, 0));
    const vec3 top = TopCentre(Key(0, 0, 0));
    ExpectVecNear(vec3(-4000.0f, 8.16372f, -4000.0f), top);

    const struct
    {
        Expected e;
        vec3 centre;
        float radius;
    } cases[] = {
        {{"0.5 above the top", true, vec3(0, 1, 0), 0.5f, top}, top + vec3(0, 0.5f, 0), 1.0f},
        {{"1.5 above the top", false, vec3(0), 0, vec3(0)}, top + vec3(0, 1.5f, 0), 1.0f},
        {{"under the bottom", true, vec3(0, -1, 0), 0.25f, top - vec3(0, Top(), 0)},
         top - vec3(0, Top() + 0.75f, 0),
         1.0f},
        // Bigger than the cell and holding its centre, no face support point inside.
        {{"holding the centre", true, vec3(0, 1, 0), 30.0f - 1.0f, grid.CellCenter(Key(0, 0, 0))},
         grid.CellCenter(Key(0, 0, 0)) + vec3(0, 1.0f, 0),
         30.0f},
    };
    for (const auto& c : cases)
    {
        const nox::CollisionSphere sphere = Sphere(c.centre, c.radius);
        const Outcome o = OnGrid(nox::TestSphereGrid, grid, sphere);
        CheckOne(c.e, o);
        if (!o.contacts.empty())
        {
            EXPECT_EQ(1u, o.contacts[0].mBodies[0].GetID());
            EXPECT_EQ(0u, o.contacts[0].mBodies[1].GetID());
            EXPECT_EQ(nullptr, o.contacts[0].mBodies[1].mObject);
        }
    }
}

TEST_F(HexTestsTest, SphereOnAFloorGivesOneContactPerTouchedCell)
{
    Floor();
    grid.AddCell(Key(1, 1, 0)); // a wall cell standing on (1, 0, 0)
    const float edgeX = -4000.0f + grid.GetHalfWidth();
    const float y = Top() + 0.5f;

    // Mid-cell: one contact.
    const nox::CollisionSphere middle = Sphere(TopCentre(Key(-1, 0, 0)) + vec3(0, 0.5f, 0), 1.0f);
    const Outcome mid = OnGrid(nox::TestSphereGrid, grid, middle);
    ASSERT_EQ(1u, mid.contacts.size());

    // Straddling the shared edge of (0, 0, 2) and (1, 0, 2): only the cell that holds the
    // sphere's lowest point gives a contact.
    const vec3 seam = TopCentre(Key(0, 0, 2)) + vec3(grid.GetHalfWidth() - 0.3f, 0, 0);
    const nox::CollisionSphere straddling = Sphere(seam + vec3(0, 0.5f, 0), 1.0f);
    CheckOne({"straddling a seam", true, vec3(0, 1, 0), 0.5f, seam}, OnGrid(nox::TestSphereGrid, grid, straddling));

    // Against the wall's -x face while resting on the floor: the floor below and the wall.
    const nox::CollisionSphere atWall = Sphere(vec3(edgeX - 0.5f, y, -4000.0f), 1.0f);
    const Outcome wall = OnGrid(nox::TestSphereGrid, grid, atWall);
    ASSERT_EQ(2u, wall.contacts.size());
    bool sawFloor = false;
    bool sawWall = false;
    for (const nox::Contact& c : wall.contacts)
    {
        EXPECT_NEAR(0.5f, c.mPenetration, 1e-3f);
        if (glm::length(c.mContactNormal - vec3(0, 1, 0)) < 1e-4f)
        {
            sawFloor = true;
            ExpectVecNear(vec3(edgeX - 0.5f, Top(), -4000.0f), c.mContactPoint, 1e-3f);
        }
        if (glm::length(c.mContactNormal - vec3(-1, 0, 0)) < 1e-4f)
        {
            sawWall = true;
            ExpectVecNear(vec3(edgeX, y, -4000.0f), c.mContactPoint, 1e-3f);
        }
    }
    EXPECT_TRUE(sawFloor);
    EXPECT_TRUE(sawWall);
}

TEST_F(HexTestsTest, SphereOverAHole)
{
    Floor();
    grid.RemoveCell(Key(0, 0, 0));
    const float edgeX = -4000.0f + grid.GetHalfWidth();

    // Falling through the middle of the hole: nothing near enough.
    const nox::CollisionSphere falling = Sphere(TopCentre(Key(0, 0, 0)), 1.0f);
    EXPECT_FALSE(nox::TestSphereGrid(grid, falling, nullptr, false, nullptr));

    // Sunk into the hole at its +x rim: the neighbour's side face pushes it back.
    const nox::CollisionSphere rim = Sphere(vec3(edgeX - 0.5f, Top() - 2.0f, -4000.0f), 1.0f);
    const Outcome o = OnGrid(nox::TestSphereGrid, grid, rim);
    CheckOne({"at the rim", true, vec3(-1, 0, 0), 0.5f, vec3(edgeX, Top() - 2.0f, -4000.0f)}, o);
}

TEST_F(HexTestsTest, BoxOnAFloor)
{
    Floor();
    grid.AddCell(Key(1, 1, 0));
    grid.RemoveCell(Key(-2, 0, 0));
    const vec3 corner3(grid.GetHalfWidth(), 0.5f * Top(), 0.5f * grid.GetRadius());

    // Flat on the top of (0, 0, 1): one contact at that cell's corner 3.
    const vec3 onTop = TopCentre(Key(0, 0, 1)) + vec3(0, 0.9f, 0);
    const nox::CollisionBox flat = Box(onTop, vec3(1.0f));
    CheckOne({"flat on a cell", true, vec3(0, 1, 0), 0.1f, grid.CellCenter(Key(0, 0, 1)) + corner3},
             OnGrid(nox::TestBoxGrid, grid, flat));

    // Across the shared edge of (0, 0, 2) and (1, 0, 2): one contact per cell, each at its
    // own corner 3.
    const vec3 edge = TopCentre(Key(0, 0, 2)) + vec3(grid.GetHalfWidth(), 0.9f, 0);
    const nox::CollisionBox across = Box(edge, vec3(1.0f));
    const Outcome two = OnGrid(nox::TestBoxGrid, grid, across);
    ASSERT_EQ(2u, two.contacts.size());
    const vec3 left = grid.CellCenter(Key(0, 0, 2)) + corner3;
    const vec3 right = grid.CellCenter(Key(1, 0, 2)) + corner3;
    const bool leftFirst = glm::length(two.contacts[0].mContactPoint - left) < 1e-3f;
    ExpectVecNear(leftFirst ? left : right, two.contacts[0].mContactPoint);
    ExpectVecNear(leftFirst ? right : left, two.contacts[1].mContactPoint);

    // Against the wall (1, 1, 0) while sunk 0.05 into the floor: both floor cells under it
    // push up, the wall pushes back along -x.
    const float edgeX = -4000.0f + grid.GetHalfWidth();
    const nox::CollisionBox atWall = Box(vec3(edgeX - 0.9f, Top() + 0.95f, -4000.0f), vec3(1.0f), kUnturned);
    const Outcome wall = OnGrid(nox::TestBoxGrid, grid, atWall);
    ASSERT_EQ(3u, wall.contacts.size());
    int up = 0;
    int back = 0;
    for (const nox::Contact& c : wall.contacts)
    {
        EXPECT_EQ(0u, c.mBodies[1].GetID());
        if (glm::length(c.mContactNormal - vec3(0, 1, 0)) < 1e-4f)
        {
            ++up;
            EXPECT_NEAR(0.05f, c.mPenetration, 1e-3f);
        }
        if (glm::length(c.mContactNormal - vec3(-1, 0, 0)) < 1e-4f)
        {
            ++back;
            EXPECT_NEAR(0.1f, c.mPenetration, 1e-3f);
        }
    }
    EXPECT_EQ(2, up);
    EXPECT_EQ(1, back);

    // Over the hole at (-2, 0, 0): nothing.
    const nox::CollisionBox overHole = Box(TopCentre(Key(-2, 0, 0)) + vec3(0, 0.5f, 0), vec3(1.0f));
    EXPECT_FALSE(nox::TestBoxGrid(grid, overHole, nullptr, false, nullptr));
}

TEST_F(HexTestsTest, CapsuleOnACellGetsOnlyItsBottomSphereContact)
{
    grid.AddCell(Key(0, 0, 0));
    // Radius 1, half height 1: the bottom sphere sinks 0.3 into the top, the core box
    // stays above it.
    const nox::CollisionCapsule capsule = Capsule(TopCentre(Key(0, 0, 0)) + vec3(0, 1.7f, 0), 1.0f, 1.0f);
    CheckOne({"upright", true, vec3(0, 1, 0), 0.3f, TopCentre(Key(0, 0, 0))},
             OnGrid(nox::TestCapsuleGrid, grid, capsule));

    // Sunk so deep that the core box reaches the top too: two parts, both the capsule's.
    const nox::CollisionCapsule sunk = Capsule(TopCentre(Key(0, 0, 0)) + vec3(0, 0.5f, 0), 1.0f, 1.0f);
    const Outcome o = OnGrid(nox::TestCapsuleGrid, grid, sunk);
    ASSERT_EQ(2u, o.contacts.size());
    for (const nox::Contact& c : o.contacts)
        EXPECT_EQ(1u, c.mBodies[0].GetID());
}

TEST_F(HexTestsTest, RecordHoldsTheLastCellsContact)
{
    Floor();
    const vec3 edge = TopCentre(Key(0, 0, 2)) + vec3(grid.GetHalfWidth(), 0.9f, 0);
    const nox::CollisionBox across = Box(edge, vec3(1.0f));
    nox::ContactRegistry registry;
    nox::Contact record;
    EXPECT_TRUE(nox::TestBoxGrid(grid, across, &registry, true, &record));
    ASSERT_EQ(2, registry.GetCount());
    EXPECT_EQ(registry.GetContact(1)->mContactPoint, record.mContactPoint);
    EXPECT_EQ(registry.GetContact(1)->mContactNormal, record.mContactNormal);

    // Without add, the registry stays empty and the record still fills.
    nox::ContactRegistry untouched;
    nox::Contact only;
    EXPECT_TRUE(nox::TestBoxGrid(grid, across, &untouched, false, &only));
    EXPECT_EQ(0, untouched.GetCount());
    EXPECT_EQ(record.mContactPoint, only.mContactPoint);
}

TEST_F(HexTestsTest, GridTestsReachTheSystemGridAndDispatchByShape)
{
    grid.AddCell(Key(0, 0, 0));
    const nox::CollisionSphere sphere = Sphere(TopCentre(Key(0, 0, 0)) + vec3(0, 0.5f, 0), 1.0f);
    const nox::CollisionBox box = Box(TopCentre(Key(0, 0, 0)) + vec3(0, 0.9f, 0), vec3(1.0f));
    nox::CollisionPlane plane;
    const nox::CollisionHexagon hexagon = Hexagon(TopCentre(Key(0, 0, 0)), 1.0f, 1.0f);

    // No System grid yet: nothing to collide with.
    EXPECT_FALSE(nox::TestSphereGrid(sphere, nullptr, false, nullptr));
    nox::System::Instance()->mGridManager = &grid;
    EXPECT_TRUE(nox::TestSphereGrid(sphere, nullptr, false, nullptr));
    EXPECT_TRUE(nox::TestBoxGrid(box, nullptr, false, nullptr));

    EXPECT_TRUE(nox::TestPrimitiveGrid(grid, sphere, nullptr, false, nullptr));
    EXPECT_TRUE(nox::TestPrimitiveGrid(grid, box, nullptr, false, nullptr));
    EXPECT_FALSE(nox::TestPrimitiveGrid(grid, plane, nullptr, false, nullptr));
    EXPECT_FALSE(nox::TestPrimitiveGrid(grid, hexagon, nullptr, false, nullptr));
}

// ---------------------------------------------------------------------------------------
// The search box

namespace
{
// The search as plainly written: every offset and sign, with a list check for repeats.
std::vector<const HexCellKey*> ReferenceSearch(const GridManager& grid, const HexCellKey& key, s32 m, s32 k)
{
    const int signs[8][3] = {{1, 1, 1},    {1, -1, -1}, {-1, 1, -1}, {-1, -1, 1},
                             {-1, -1, -1}, {-1, 1, 1},  {1, -1, 1},  {1, 1, -1}};
    std::vector<const HexCellKey*> cells;
    for (s32 i = 0; i <= m; ++i)
        for (s32 j = 0; j <= k; ++j)
            for (s32 t = 0; t <= m; ++t)
                for (const auto& s : signs)
                {
                    const HexCellKey* cell =
                        grid.FindCell(Key(key.mColumn + s[0] * i, key.mLayer + s[1] * j, key.mRow + s[2] * t));
                    if (cell && std::find(cells.begin(), cells.end(), cell) == cells.end())
                        cells.push_back(cell);
                }
    return cells;
}
} // namespace

TEST_F(HexTestsTest, SearchListsEachCellOnceInVisitOrder)
{
    // A column of three cells straight through the object's cell: each listed once, own
    // cell first, then above, then below.
    for (s32 layer : {-1, 0, 1})
        grid.AddCell(Key(0, layer, 0));
    std::vector<const HexCellKey*> cells;
    const std::size_t lookups = nox::GatherNearbyCells(grid, Key(0, 0, 0), 0, 1, cells);
    ASSERT_EQ(3u, cells.size());
    EXPECT_EQ(Key(0, 0, 0), *cells[0]);
    EXPECT_EQ(Key(0, 1, 0), *cells[1]);
    EXPECT_EQ(Key(0, -1, 0), *cells[2]);
    // Repeated sign combinations of zero offsets are not looked up again.
    EXPECT_EQ(3u, lookups);

    // A scattered grid: small boxes are probed key by key, big ones walk the cells; both
    // give the plain search's list.
    grid.Clear();
    for (s32 n = 0; n < 60; ++n)
        grid.AddCell(Key((n * 7) % 13 - 6, (n * 3) % 5 - 2, (n * 11) % 17 - 8));
    const struct
    {
        HexCellKey key;
        s32 range;
        s32 layers;
    } searches[] = {{Key(0, 0, 0), 1, 1},
                    {Key(2, -1, 3), 2, 1},
                    {Key(-3, 1, -4), 4, 2},
                    {Key(0, 0, 0), 9, 3},
                    {Key(5, 0, -6), 7, 5}};
    for (const auto& s : searches)
    {
        SCOPED_TRACE(testing::Message() << s.range << " " << s.layers);
        nox::GatherNearbyCells(grid, s.key, s.range, s.layers, cells);
        EXPECT_EQ(ReferenceSearch(grid, s.key, s.range, s.layers), cells);
    }

    // An empty grid lists nothing.
    grid.Clear();
    EXPECT_EQ(0u, nox::GatherNearbyCells(grid, Key(0, 0, 0), 3, 3, cells));
    EXPECT_TRUE(cells.empty());
}

TEST_F(HexTestsTest, HugeOrBrokenSizesStayBoundedAndFinite)
{
    Floor();
    const vec3 centre = TopCentre(Key(0, 0, 0));

    // A search box far larger than the grid costs no more than walking the grid.
    std::vector<const HexCellKey*> cells;
    const s32 range = nox::GridSearchRange(1e30f, grid.GetRadius());
    const s32 layers = nox::GridSearchRange(1e30f, grid.GetHeight());
    const std::size_t work = nox::GatherNearbyCells(grid, grid.WorldToCell(centre), range, layers, cells);
    EXPECT_EQ(grid.GetCellCount(), cells.size());
    EXPECT_LE(work, 10u * grid.GetCellCount());
    EXPECT_EQ(0, nox::GridSearchRange(std::nanf(""), 12.0f));
    EXPECT_EQ(0, nox::GridSearchRange(-5.0f, 12.0f));
    EXPECT_EQ(nox::GridSearchRange(std::numeric_limits<float>::infinity(), 12.0f), nox::GridSearchRange(1e30f, 12.0f));

    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::nanf("");
    // Huge sizes give finite contacts with a normal the resolver can use; sizes that are
    // not numbers, or negative, give none.
    const struct
    {
        const char* name;
        float radius;
        vec3 half;
        bool contacts;
    } sizes[] = {
        {"huge", 1e30f, vec3(1e30f), true},
        {"infinite", inf, vec3(inf), false},
        {"not a number", nan, vec3(nan), false},
        {"negative", -1.0f, vec3(-1.0f), false},
    };
    for (const auto& s : sizes)
    {
        SCOPED_TRACE(s.name);
        const nox::CollisionSphere sphere = Sphere(centre, s.radius);
        const nox::CollisionBox box = Box(centre, s.half);
        for (int kind = 0; kind < 2; ++kind)
        {
            nox::ContactRegistry registry;
            const bool hit = kind == 0 ? nox::TestSphereGrid(grid, sphere, &registry, true, nullptr)
                                       : nox::TestBoxGrid(grid, box, &registry, true, nullptr);
            EXPECT_EQ(s.contacts, hit);
            EXPECT_EQ(s.contacts, registry.GetCount() > 0);
            for (const nox::Contact* c : registry.GetContacts())
            {
                EXPECT_TRUE(Finite(c->mContactPoint));
                EXPECT_TRUE(Finite(c->mContactNormal));
                EXPECT_TRUE(std::isfinite(c->mPenetration));
                EXPECT_GT(glm::length(c->mContactNormal), 0.0f);
            }
        }
    }

    // Zero sizes or zero scale, just inside the top: finite contacts or none.
    nox::CollisionSphere flat = Sphere(centre, 1.0f);
    nox::OwnerPose pose;
    pose.position = centre - vec3(0, 0.01f, 0);
    pose.scale = vec3(0.0f);
    flat.UpdateTransform(pose);
    nox::CollisionBox point = Box(centre - vec3(0, 0.01f, 0), vec3(0.0f));
    nox::ContactRegistry registry;
    nox::TestSphereGrid(grid, flat, &registry, true, nullptr);
    nox::TestBoxGrid(grid, point, &registry, true, nullptr);
    for (const nox::Contact* c : registry.GetContacts())
    {
        EXPECT_TRUE(Finite(c->mContactPoint));
        EXPECT_GT(glm::length(c->mContactNormal), 0.0f);
        EXPECT_GE(c->mPenetration, 0.0f);
    }
    grid.SetHexRadius(0.0f);
    EXPECT_FALSE(nox::TestSphereGrid(grid, Sphere(centre, 1.0f), nullptr, false, nullptr));
    EXPECT_TRUE(test::Caught().asserts.empty());
}
