// Ray casts and shape queries over a group of colliders.
#include "physics/PhysicsManager.h"
#include "physics/Ray.h"
#include "support/PhysicsTestWorld.h"

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace
{
using glm::vec3;
using nox::GameObject;
using nox::GameObjectHandle;

// RayCastNearest sets the fraction to this value when nothing is hit, so the tests compare with it
// exactly.
constexpr float kFar = std::numeric_limits<float>::max();
// Written into point and normal before a cast. No hit in these tests gives it, so finding it
// afterwards proves that the output was not touched.
const vec3 kUnset(-7.0f, -7.0f, -7.0f);

// Measures the length because the constructor takes it as given. A fraction of 1 is then the end
// point: over 20 units, a hit after 4.5 has the fraction 0.225.
nox::Ray Segment(const vec3& start, const vec3& end, float radius = 0.0f)
{
    return nox::Ray(start, end, glm::length(end - start), radius);
}

void ExpectVecNear(const vec3& expected, const vec3& actual, float tolerance = 1e-5f)
{
    EXPECT_NEAR(expected.x, actual.x, tolerance);
    EXPECT_NEAR(expected.y, actual.y, tolerance);
    EXPECT_NEAR(expected.z, actual.z, tolerance);
}

// An ID of 0 stands for no object. The comparisons are exact because an empty contact holds plain
// zeros, not calculated values.
void ExpectEmpty(const nox::Contact& contact)
{
    EXPECT_EQ(0u, contact.mBodies[0].mID);
    EXPECT_EQ(0u, contact.mBodies[1].mID);
    EXPECT_EQ(0.0f, contact.mPenetration);
    EXPECT_EQ(vec3(0.0f), contact.mContactNormal);
}

// Shapes are real objects entered in a group, mGroup unless told otherwise, which the casts and
// queries walk. Probes are primitives on the stack that only borrow an object's identity.
class RayQueriesTest : public phystest::PhysicsWorld
{
protected:
    // Reads the ID from the object, so a test that needs a stale handle has to make it before
    // DestroyObject.
    static GameObjectHandle HandleOf(GameObject* object) { return GameObjectHandle(object->GetID(), object); }
    static nox::CollisionDetComponent& Collider(GameObject* object) { return *object->mCollisionDetComponent; }

    // A collider without a body at `position`: sizes a and b are the radius, half size,
    // side or half height as the kind has them. Entered in `group` (the scene by default).
    GameObject* Shape(int type, const vec3& position, float a, float b = 0.0f, nox::GameObjectGroup* group = nullptr)
    {
        GameObject* object =
            objects()->MakeInstanceAt(type == NOX_PR_PLANE ? "Floor.xml" : "Block.xml", position, Unturned()).mObject;
        (group ? *group : mGroup).Add(HandleOf(object));
        nox::CollisionDetComponent& collider = Collider(object);
        if (collider.mPrimitive->GetType() != type)
            collider.SetPrimitiveType(type);
        // The sizes go in once the type is settled and before UpdatePrimitive, which has to see
        // the final values. mPrimitive is read afresh because SetPrimitiveType may have replaced
        // it.
        phystest::SizePrimitive(*collider.mPrimitive, a, b, vec3(a));
        collider.UpdatePrimitive();
        return object;
    }

    // glm takes w first, so this is the identity rotation; the expected faces and normals rely on
    // it.
    static glm::quat Unturned() { return glm::quat(1.0f, 0.0f, 0.0f, 0.0f); }

    // An object outside every group that owns the free-standing probes.
    GameObjectHandle Hero() { return objects()->MakeInstanceAt("Block.xml", vec3(100.0f), Unturned()); }

    // A contact names the owner as the probe's body. The position takes effect through
    // UpdateTransform, so a moved probe needs another call.
    static void Place(nox::CollisionPrimitive& probe, const GameObjectHandle& owner, const vec3& position)
    {
        probe.mOwner = owner;
        nox::OwnerPose pose;
        pose.position = position;
        probe.UpdateTransform(pose);
    }
};
} // namespace

// Only the length passed in decides: the end points are one unit apart each time, yet 0, 0.001 and
// -4 all count as too short and log one line each. The radius is kept.
TEST_F(RayQueriesTest, DegenerateRayGetsTheSmallestLengthAndNoDirection)
{
    // Counted from here: the log may already hold lines of earlier tests.
    const std::string zeroLine = "UpdateInternalData | Ray has a magnitude of zero, setting it to 0.001f";
    const int before = LogLines(zeroLine);
    const int beforeAny = LogLines("Ray has a magnitude of zero");
    const vec3 p(1, 2, 3);
    for (float length : {0.0f, 0.001f, -4.0f})
    {
        const nox::Ray ray(p, p + vec3(0, 0, 1), length, 0.25f);
        EXPECT_EQ(0.001f, ray.mLength);
        EXPECT_EQ(vec3(0.0f), ray.mDirection);
        EXPECT_EQ(0.25f, ray.mRadius);
    }
    EXPECT_EQ(before + 3, LogLines(zeroLine));

    // The length is taken as given, not measured.
    const nox::Ray given(p, p + vec3(4, 0, 0), 2.0f, 0.0f);
    // The offset is divided by the given length, (4, 0, 0) / 2, so the direction need not be a
    // unit vector.
    EXPECT_EQ(vec3(2, 0, 0), given.mDirection);
    EXPECT_EQ(beforeAny + 3, LogLines("Ray has a magnitude of zero"));
}

// The ray stays the same, but each hit joins the excluded group, so the next cast meets the next
// shape. The table must therefore run from near to far.
TEST_F(RayQueriesTest, NearestHitOfEachKindWithItsFractionAndNormal)
{
    // Lined up along +x, each kind's near face crossed by the ray in turn.
    GameObject* sphere = Shape(NOX_PR_SPHERE, vec3(5, 0, 0), 0.5f);
    GameObject* box = Shape(NOX_PR_BOX, vec3(8, 0, 0), 0.5f);
    GameObject* capsule = Shape(NOX_PR_CAPSULE, vec3(11, 0, 0), 0.5f, 1.0f);
    GameObject* hexagon = Shape(NOX_PR_HEXAGON, vec3(14, 0, 0), 1.0f, 2.0f);
    const nox::Ray ray = Segment(vec3(0.0f), vec3(20, 0, 0));

    const struct
    {
        GameObject* object;
        // The x at which the ray enters. The capsule's core box reaches 0.5 * 0.7071 = 0.3536 to
        // the side, giving 10.6464; a hexagon of side 1 has its face sqrt(3) / 2 from the axis,
        // giving 13.1340.
        float faceX;
    } expected[] = {
        {sphere, 4.5f},
        {box, 7.5f},
        // The capsule is met at its core box, inscribed in the round part.
        {capsule, 11.0f - 0.5f * 0.70710678f},
        {hexagon, 14.0f - 0.8660254f},
    };
    nox::GameObjectGroup passed;
    for (const auto& e : expected)
    {
        SCOPED_TRACE(e.faceX);
        float t = 0.0f;
        vec3 point(kUnset);
        vec3 normal(kUnset);
        const GameObjectHandle hit =
            physics()->RayCastNearest(ray, mGroup, t, point, &normal, GameObjectHandle(), &passed);
        EXPECT_EQ(e.object->GetID(), hit.mID);
        EXPECT_NEAR(e.faceX / 20.0f, t, 1e-6f);
        ExpectVecNear(vec3(e.faceX, 0, 0), point, 1e-4f);
        ExpectVecNear(vec3(-1, 0, 0), normal);
        passed.Add(hit);
    }

    // Without a normal output the rest is the same.
    float t = 0.0f;
    vec3 point(kUnset);
    EXPECT_EQ(sphere->GetID(), physics()->RayCastNearest(ray, mGroup, t, point, nullptr).mID);
    EXPECT_NEAR(4.5f / 20.0f, t, 1e-6f);
}

// The sphere is nearer, so it wins unless a filter drops it. A value of -1 switches off a type or
// mask filter. For the excluded mask that is a special case, since -1 read as bits would match
// both objects.
TEST_F(RayQueriesTest, FiltersSkipTheNearestObject)
{
    // The sphere has a body and is Ethereal; the box behind it has neither.
    GameObject* sphere = Spawn("Puck.xml", vec3(5, 0, 0));
    // The sphere's mask is 5. A type mask of 2 drops it as 5 & 2 is 0, 8 drops both objects, and
    // the excluded mask 4 drops the sphere because that bit is set.
    sphere->mTypeMask = 1u | 4u;
    Collider(sphere).SetFlag(nox::NOX_COLL_ETHEREAL, true);
    GameObject* box = Shape(NOX_PR_BOX, vec3(8, 0, 0), 0.5f);
    box->mTypeMask = 2u;
    nox::GameObjectGroup sphereOnly;
    sphereOnly.Add(HandleOf(sphere));
    nox::GameObjectGroup boxOnly;
    boxOnly.Add(HandleOf(box));

    const struct
    {
        const char* name;
        GameObjectHandle excludedObject;
        const nox::GameObjectGroup* excludedGroup;
        int excludedPrimType;
        int excludedCompType;
        int typeMask;
        bool skipEthereal;
        int excludedTypeMask;
        GameObject* expected;
    } cases[] = {
        {"no filter (Ethereal is hit)", {}, nullptr, -1, -1, -1, false, -1, sphere},
        {"excluded object", HandleOf(sphere), nullptr, -1, -1, -1, false, -1, box},
        {"excluded group", {}, &sphereOnly, -1, -1, -1, false, -1, box},
        {"excluded group of the other", {}, &boxOnly, -1, -1, -1, false, -1, sphere},
        {"excluded primitive type", {}, nullptr, NOX_PR_SPHERE, -1, -1, false, -1, box},
        {"excluded component type", {}, nullptr, -1, NOX_CT_PHYSICS, -1, false, -1, box},
        {"type mask of the farther", {}, nullptr, -1, -1, 2, false, -1, box},
        {"type mask of neither", {}, nullptr, -1, -1, 8, false, -1, nullptr},
        {"excluded type mask", {}, nullptr, -1, -1, -1, false, 4, box},
        {"skip Ethereal", {}, nullptr, -1, -1, -1, true, -1, box},
        {"everything excluded", {}, nullptr, -1, -1, -1, true, 2, nullptr},
    };
    const nox::Ray ray = Segment(vec3(0.0f), vec3(20, 0, 0));
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        float t = 0.0f;
        vec3 point(kUnset);
        const GameObjectHandle hit = physics()->RayCastNearest(ray, mGroup, t, point, nullptr, c.excludedObject,
                                                               c.excludedGroup, c.excludedPrimType, c.excludedCompType,
                                                               c.typeMask, c.skipEthereal, c.excludedTypeMask);
        EXPECT_EQ(c.expected ? c.expected->GetID() : 0u, hit.mID);
        // In the last row skipEthereal drops the sphere and the excluded mask 2 the box, which
        // leaves the largest float.
        EXPECT_EQ(c.expected == sphere ? 4.5f / 20.0f : c.expected == box ? 7.5f / 20.0f : kFar, t);
    }

    // A disabled collider is still in the way of a ray.
    Collider(sphere).SetFlag(nox::NOX_COLL_ENABLED, false);
    float t = 0.0f;
    vec3 point(kUnset);
    EXPECT_EQ(sphere->GetID(), physics()->RayCastNearest(ray, mGroup, t, point, nullptr).mID);
}

// The rays miss in three ways: through the places of the destroyed sphere and the object without a
// collider, past the box at y = 2, and towards the box but only to x = 7 when its face is at 7.5.
TEST_F(RayQueriesTest, MissAndStaleHandlesLeaveTheLargestFractionAndTheOutputs)
{
    Shape(NOX_PR_BOX, vec3(8, 0, 0), 0.5f);
    GameObject* doomed = Shape(NOX_PR_SPHERE, vec3(-5, 0, 0), 0.5f);
    // An object without a collider is passed over.
    GameObject* bare = Shape(NOX_PR_SPHERE, vec3(-8, 0, 0), 0.5f);
    bare->RemoveComponent(NOX_CT_COLLISION);
    objects()->DestroyObject(HandleOf(doomed));
    // Counted after the destruction, so the last check measures only what the casts do to the
    // group.
    const size_t members = mGroup.Size();

    for (const nox::Ray& ray : {Segment(vec3(0.0f), vec3(-20, 0, 0)), Segment(vec3(0, 2, 0), vec3(20, 2, 0)),
                                Segment(vec3(0.0f), vec3(7, 0, 0))})
    {
        float t = 0.0f;
        vec3 point(kUnset);
        vec3 normal(kUnset);
        EXPECT_EQ(0u, physics()->RayCastNearest(ray, mGroup, t, point, &normal).mID);
        // The fraction is overwritten even on a miss, unlike the point and the normal, so a caller
        // must check for a hit before using those two.
        EXPECT_EQ(kFar, t);
        EXPECT_EQ(kUnset, point);
        EXPECT_EQ(kUnset, normal);
    }
    // The walk does not purge the caller's group.
    EXPECT_EQ(members, mGroup.Size());
}

// The boxes cover y from -0.25 to 0.75 and from -0.75 to 0.25. The ray at y = 0 meets both at x =
// 7.5, so both fractions are 0.375 and only a strictly nearer hit may replace the first.
TEST_F(RayQueriesTest, EqualFractionsKeepTheEarlierObject)
{
    GameObject* first = Shape(NOX_PR_BOX, vec3(8, 0.25f, 0), 0.5f);
    GameObject* second = Shape(NOX_PR_BOX, vec3(8, -0.25f, 0), 0.5f);
    // The group lists its objects by ID, so the earlier box must have the smaller one for the
    // check to mean anything.
    ASSERT_LT(first->GetID(), second->GetID());
    float t = 0.0f;
    vec3 point(kUnset);
    EXPECT_EQ(first->GetID(),
              physics()->RayCastNearest(Segment(vec3(0.0f), vec3(20, 0, 0)), mGroup, t, point, nullptr).mID);
    EXPECT_EQ(7.5f / 20.0f, t);
}

// Each row casts at one named object, so the overlap of the shapes at the origin does not matter.
// Touching counts as a hit, and a start inside gives the fraction 0.
TEST_F(RayQueriesTest, GrazingInsideZeroLengthAndThickRays)
{
    GameObject* sphere = Shape(NOX_PR_SPHERE, vec3(0.0f), 0.5f);
    GameObject* box = Shape(NOX_PR_BOX, vec3(0.0f), 0.5f);
    GameObject* capsule = Shape(NOX_PR_CAPSULE, vec3(0.0f), 0.5f, 1.0f);
    GameObject* floor = Shape(NOX_PR_PLANE, vec3(0, -3, 0), 0.0f);

    const vec3 inside(0.1f, 0, 0);
    const struct
    {
        const char* name;
        GameObject* object;
        nox::Ray ray;
        bool hit;
        // Not read for a miss. The tangent touches the sphere after 2 of 4 units; the box is
        // entered at x = -0.5, so 1.5 / 4 = 0.375. The thick ray acts on a sphere of radius 0.5 +
        // 0.5 = 1: at y = 0.9 it enters at x = -sqrt(1 - 0.81) = -0.436, about 0.391. With 0.3 the
        // sum is 0.8, short of 0.9. The plane is met after 4 of 8 units.
        float t;
    } cases[] = {
        {"sphere touched by a tangent", sphere, Segment(vec3(-2, 0.5f, 0), vec3(2, 0.5f, 0)), true, 0.5f},
        {"sphere just missed", sphere, Segment(vec3(-2, 0.5001f, 0), vec3(2, 0.5001f, 0)), false, 0},
        {"box face grazed", box, Segment(vec3(-2, 0.5f, 0), vec3(2, 0.5f, 0)), true, 0.375f},
        {"box face just missed", box, Segment(vec3(-2, 0.5001f, 0), vec3(2, 0.5001f, 0)), false, 0},
        {"sphere from inside", sphere, Segment(inside, vec3(3, 0, 0)), true, 0.0f},
        {"box from inside", box, Segment(inside, vec3(3, 0, 0)), true, 0.0f},
        {"zero length inside the sphere", sphere, nox::Ray(inside, inside, 0.0f, 0.0f), true, 0.0f},
        {"zero length inside the box", box, nox::Ray(inside, inside, 0.0f, 0.0f), true, 0.0f},
        {"zero length outside the sphere", sphere, nox::Ray(vec3(2, 0, 0), vec3(2, 0, 0), 0.0f, 0.0f), false, 0},
        {"zero length outside the box", box, nox::Ray(vec3(2, 0, 0), vec3(2, 0, 0), 0.0f, 0.0f), false, 0},
        {"ray ending short of the sphere", sphere, Segment(vec3(-4, 0, 0), vec3(-0.6f, 0, 0)), false, 0},
        {"thick ray grows the sphere", sphere, Segment(vec3(-2, 0.9f, 0), vec3(2, 0.9f, 0), 0.5f), true,
         (2.0f - std::sqrt(0.19f)) / 4.0f},
        {"thinner ray misses it", sphere, Segment(vec3(-2, 0.9f, 0), vec3(2, 0.9f, 0), 0.3f), false, 0},
        {"capsule core", capsule, Segment(vec3(-2, 0, 0), vec3(2, 0, 0)), true, (2.0f - 0.35355339f) / 4.0f},
        {"capsule end sphere only", capsule, Segment(vec3(-2, 1.2f, 0), vec3(2, 1.2f, 0)), false, 0},
        {"plane from above", floor, Segment(vec3(1, 1, 0), vec3(1, -7, 0)), true, 0.5f},
        {"plane out of reach", floor, Segment(vec3(1, 1, 0), vec3(1, -2, 0)), false, 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // No hit can have this fraction, so it shows that a miss leaves the output alone, where
        // RayCastNearest writes the largest float.
        float t = -1.0f;
        vec3 point(kUnset);
        vec3 normal(kUnset);
        const GameObjectHandle hit = physics()->RayCastObject(c.ray, HandleOf(c.object), t, point, &normal);
        EXPECT_EQ(c.hit ? c.object->GetID() : 0u, hit.mID);
        if (c.hit)
        {
            EXPECT_NEAR(c.t, t, 1e-5f);
            // Matters for rows with a zero direction or a start inside, where normalising a zero
            // vector would give NaN.
            EXPECT_TRUE(phystest::Finite(normal));
        }
        else
        {
            EXPECT_EQ(-1.0f, t);
        }
    }

    // A ray from the sphere's very centre hits at once with a usable normal.
    float t = -1.0f;
    vec3 point(kUnset);
    vec3 normal(kUnset);
    ASSERT_EQ(sphere->GetID(),
              physics()->RayCastObject(Segment(vec3(0.0f), vec3(3, 0, 0)), HandleOf(sphere), t, point, &normal).mID);
    EXPECT_EQ(0.0f, t);
    // At the centre there is no offset to make a normal from; the expected one points back against
    // the ray.
    EXPECT_EQ(vec3(-1, 0, 0), normal);
    // The plane reports its own normal.
    physics()->RayCastObject(Segment(vec3(1, 1, 0), vec3(1, -7, 0)), HandleOf(floor), t, point, &normal);
    EXPECT_EQ(vec3(0, 1, 0), normal);
    ExpectVecNear(vec3(1, -3, 0), point);
}

// Every rejection, whatever its cause, must look the same to the caller: an invalid handle, with
// the fraction and point left as they were.
TEST_F(RayQueriesTest, RayCastObjectFilters)
{
    GameObject* puck = Spawn("Puck.xml", vec3(5, 0, 0));
    puck->mTypeMask = 2u;
    const nox::Ray ray = Segment(vec3(0.0f), vec3(10, 0, 0));
    auto cast =
        [&](const GameObjectHandle& object, int excludedPrimType, int excludedCompType, int typeMask, bool skipEthereal)
    {
        float t = -1.0f;
        vec3 point(kUnset);
        const GameObjectHandle hit = physics()->RayCastObject(ray, object, t, point, nullptr, excludedPrimType,
                                                              excludedCompType, typeMask, skipEthereal);
        if (!hit.IsValid())
        {
            EXPECT_EQ(-1.0f, t);
            EXPECT_EQ(kUnset, point);
        }
        return hit.mID;
    };
    const u32 id = puck->GetID();
    EXPECT_EQ(id, cast(HandleOf(puck), -1, -1, -1, false));
    // Four filters are set, yet none rejects the puck: it is a sphere, one shared bit of 2 | 8
    // satisfies the type mask, and it is not Ethereal yet.
    EXPECT_EQ(id, cast(HandleOf(puck), NOX_PR_BOX, NOX_CT_GRAPHICS, 2 | 8, true));
    EXPECT_EQ(0u, cast(HandleOf(puck), NOX_PR_SPHERE, -1, -1, false));
    EXPECT_EQ(0u, cast(HandleOf(puck), -1, NOX_CT_PHYSICS, -1, false));
    EXPECT_EQ(0u, cast(HandleOf(puck), -1, -1, 1, false));
    Collider(puck).SetFlag(nox::NOX_COLL_ETHEREAL, true);
    EXPECT_EQ(id, cast(HandleOf(puck), -1, -1, -1, false));
    EXPECT_EQ(0u, cast(HandleOf(puck), -1, -1, -1, true));
    EXPECT_EQ(0u, cast(GameObjectHandle(), -1, -1, -1, false));
    // Taken before the destruction, as HandleOf reads the object.
    const GameObjectHandle stale = HandleOf(puck);
    objects()->DestroyObject(stale);
    EXPECT_EQ(0u, cast(stale, -1, -1, -1, false));
}

// Hits are added to what the caller's group already holds. Both casts of a row fill the same
// group, so the second must find the same objects and leave no duplicates.
TEST_F(RayQueriesTest, RayCastAllAddsEveryHitWhateverItsDistance)
{
    GameObject* near = Spawn("Puck.xml", vec3(3, 0, 0));
    near->mTypeMask = 1u;
    GameObject* ghost = Shape(NOX_PR_SPHERE, vec3(6, 0, 0), 0.5f);
    Collider(ghost).SetFlag(nox::NOX_COLL_ETHEREAL, true);
    ghost->mTypeMask = 2u;
    GameObject* far = Shape(NOX_PR_BOX, vec3(9, 0, 0), 0.5f);
    far->mTypeMask = 2u;
    Shape(NOX_PR_BOX, vec3(9, 5, 0), 0.5f);
    const nox::Ray ray = Segment(vec3(0.0f), vec3(20, 0, 0));

    auto ids = [](const nox::GameObjectGroup& group)
    {
        std::vector<u32> list;
        for (const auto& entry : group.mHandles)
            list.push_back(entry.first);
        return list;
    };
    // Added to hits first but expected last: it is created after the shapes, so its ID is the
    // largest, and groups list by ID.
    GameObjectHandle kept = objects()->MakeInstanceAt("Block.xml", vec3(-50.0f), Unturned());
    const struct
    {
        const char* name;
        GameObjectHandle excludedObject;
        int excludedCompType;
        int typeMask;
        bool skipEthereal;
        // In the last row the far box is excluded by handle and the puck because it has a body,
        // leaving the ghost.
        std::vector<u32> expected;
    } cases[] = {
        {"every hit", {}, -1, -1, false, {near->GetID(), ghost->GetID(), far->GetID()}},
        {"skip Ethereal", {}, -1, -1, true, {near->GetID(), far->GetID()}},
        {"type mask", {}, -1, 2, false, {ghost->GetID(), far->GetID()}},
        {"excluded object and component", HandleOf(far), NOX_CT_PHYSICS, -1, false, {ghost->GetID()}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        nox::GameObjectGroup hits;
        hits.Add(kept);
        for (bool wantNormal : {false, true})
            physics()->RayCastAll(ray, mGroup, hits, wantNormal, c.excludedObject, nullptr, -1, c.excludedCompType,
                                  c.typeMask, c.skipEthereal);
        std::vector<u32> expected = c.expected;
        expected.push_back(kept.mID);
        EXPECT_EQ(expected, ids(hits));
    }
}

TEST_F(RayQueriesTest, SphereProbeMeetsEveryKindAsTheStepWould)
{
    // The probe (radius 0.5) presses 0.1 into each shape in turn; each contact has the
    // bodies and normal of the pair test for the two kinds.
    const GameObjectHandle hero = Hero();
    nox::CollisionSphere probe;
    probe.mRadius = 0.5f;
    const struct
    {
        const char* name;
        int type;
        float a;
        float b;
        // Each place leaves 0.1 of overlap: 0.5 - 0.4 for the plane, 0.5 + 0.5 - 0.9 for sphere,
        // box and capsule, and 1 + 0.5 - 1.4 for the hexagon, whose top is at half its height of
        // 2.
        vec3 probeAt;
        // The two kinds decide which body comes first, and the normal points towards that body: up
        // to the probe over a plane, down to the box under it.
        bool probeFirst;
        vec3 normal;
    } cases[] = {
        {"plane", NOX_PR_PLANE, 0.0f, 0.0f, vec3(0, 0.4f, 0), true, vec3(0, 1, 0)},
        {"sphere", NOX_PR_SPHERE, 0.5f, 0.0f, vec3(0, 0.9f, 0), true, vec3(0, 1, 0)},
        {"box", NOX_PR_BOX, 0.5f, 0.0f, vec3(0, 0.9f, 0), false, vec3(0, -1, 0)},
        {"capsule", NOX_PR_CAPSULE, 0.5f, 1.0f, vec3(0.9f, 0, 0), false, vec3(-1, 0, 0)},
        {"hexagon", NOX_PR_HEXAGON, 1.0f, 2.0f, vec3(0, 1.4f, 0), true, vec3(0, 1, 0)},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // A fresh group per row, because the shapes of earlier rows still stand at the origin.
        nox::GameObjectGroup group;
        GameObject* shape = Shape(c.type, vec3(0.0f), c.a, c.b, &group);
        Place(probe, hero, c.probeAt);
        const nox::Contact contact = physics()->QueryPrimitive(probe, group, GameObjectHandle());
        EXPECT_EQ(c.probeFirst ? hero.mID : shape->GetID(), contact.mBodies[0].mID);
        EXPECT_EQ(c.probeFirst ? shape->GetID() : hero.mID, contact.mBodies[1].mID);
        ExpectVecNear(c.normal, contact.mContactNormal);
        EXPECT_NEAR(0.1f, contact.mPenetration, 1e-5f);

        // Moved clear, nothing.
        Place(probe, hero, c.probeAt + 0.2f * (c.probeFirst ? c.normal : -c.normal));
        // The move of 0.2 turns the overlap of 0.1 into a gap. Its sign depends on the order of
        // bodies, since the normal points into a shape that comes first.
        ExpectEmpty(physics()->QueryPrimitive(probe, group, GameObjectHandle()));
    }
    EXPECT_EQ(0, physics()->GetContactRegistry().GetCount());
}

TEST_F(RayQueriesTest, QueryEndsAtTheFirstUsableColliderInGroupOrder)
{
    const GameObjectHandle hero = Hero();
    GameObject* capsule = Shape(NOX_PR_CAPSULE, vec3(0.0f), 0.5f, 1.0f);
    // Its near face is at 1.3 and the capsule's surface at 0.5. The probe spans 0.4 to 1.4 and
    // overlaps both by 0.1, so depth cannot decide between them, only order.
    GameObject* box = Shape(NOX_PR_BOX, vec3(1.8f, 0, 0), 0.5f);
    nox::CollisionSphere probe;
    probe.mRadius = 0.5f;
    Place(probe, hero, vec3(0.9f, 0, 0));

    // The capsule comes first and its contact is handed back.
    nox::Contact contact = physics()->QueryPrimitive(probe, mGroup);
    EXPECT_EQ(capsule->GetID(), contact.mBodies[0].mID);
    EXPECT_NEAR(0.1f, contact.mPenetration, 1e-5f);

    // A capsule that is excluded, disabled, Ethereal or gone leaves the box.
    const struct
    {
        const char* name;
        u8 clearFlag;
        u8 setFlag;
        bool exclude;
    } cases[] = {
        {"excluded", 0, 0, true},
        {"disabled", nox::NOX_COLL_ENABLED, 0, false},
        {"Ethereal", 0, nox::NOX_COLL_ETHEREAL, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Put back after the row, so that each row rules out the capsule by one cause alone.
        const u8 saved = Collider(capsule).mFlags;
        if (c.clearFlag)
            Collider(capsule).SetFlag(c.clearFlag, false);
        if (c.setFlag)
            Collider(capsule).SetFlag(c.setFlag, true);
        contact = physics()->QueryPrimitive(probe, mGroup, c.exclude ? HandleOf(capsule) : GameObjectHandle());
        EXPECT_EQ(box->GetID(), contact.mBodies[0].mID);
        EXPECT_EQ(hero.mID, contact.mBodies[1].mID);
        EXPECT_NEAR(0.1f, contact.mPenetration, 1e-5f);
        Collider(capsule).mFlags = saved;
    }
    // Resolve flags are not looked at.
    Collider(capsule).SetFlag(nox::NOX_COLL_RESOLVE, false);
    EXPECT_EQ(capsule->GetID(), physics()->QueryPrimitive(probe, mGroup).mBodies[0].mID);

    // Comes last as it cannot be undone like the flags; the capsule pointer must not be used
    // afterwards.
    objects()->DestroyObject(HandleOf(capsule));
    EXPECT_EQ(box->GetID(), physics()->QueryPrimitive(probe, mGroup).mBodies[0].mID);
}

TEST_F(RayQueriesTest, HexagonQueryMeetsShapesButNeitherPlanesNorHexagons)
{
    const GameObjectHandle hero = Hero();
    Shape(NOX_PR_PLANE, vec3(0.0f), 0.0f);
    // Stands only 0.5 from a probe of the same size, and the plane runs through the probe's
    // middle. The empty result thus comes from the kinds, not from distance.
    Shape(NOX_PR_HEXAGON, vec3(0.5f, 0, 0), 1.0f, 2.0f);
    nox::CollisionHexagon probe;
    probe.mHexSide = 1.0f;
    probe.mHexHeight = 2.0f;
    Place(probe, hero, vec3(0.0f));
    ExpectEmpty(physics()->QueryPrimitive(probe, mGroup));

    // Shapes go first, the probe second.
    GameObject* ball = Shape(NOX_PR_SPHERE, vec3(0, 1.4f, 0), 0.5f);
    // The plane and the other hexagon are still in the group, so the query has to go on past them
    // to reach the ball.
    const nox::Contact contact = physics()->QueryPrimitive(probe, mGroup);
    EXPECT_EQ(ball->GetID(), contact.mBodies[0].mID);
    EXPECT_EQ(hero.mID, contact.mBodies[1].mID);
    ExpectVecNear(vec3(0, 1, 0), contact.mContactNormal);
}

TEST_F(RayQueriesTest, GridIsAskedBeforeTheColliders)
{
    nox::System::Instance()->mGridManager = new nox::GridManager();
    nox::GridManager& grid = *nox::System::Instance()->mGridManager;
    const GameObjectHandle hero = Hero();
    // Top face of the cell added later. The probe's centre goes 0.4 above it, pressing 0.1 into
    // the cell, while the box's underside is at 0.9 - 0.5 = 0.4. The probe meets both, so the
    // bodies show which answered.
    const vec3 top = grid.CellCenter(nox::HexCellKey()) + vec3(0, 0.5f * grid.GetHeight(), 0);
    GameObject* box = Shape(NOX_PR_BOX, top + vec3(0, 0.9f, 0), 0.5f);
    nox::CollisionSphere probe;
    probe.mRadius = 0.5f;
    Place(probe, hero, top + vec3(0, 0.4f, 0));

    // An empty grid is not asked.
    EXPECT_EQ(box->GetID(), physics()->QueryPrimitive(probe, mGroup).mBodies[0].mID);

    grid.AddCell(nox::HexCellKey());
    const nox::Contact contact = physics()->QueryPrimitive(probe, mGroup);
    // A cell is not an object, so the second body stays empty, and the normal points up to the
    // probe.
    EXPECT_EQ(hero.mID, contact.mBodies[0].mID);
    EXPECT_EQ(0u, contact.mBodies[1].mID);
    ExpectVecNear(vec3(0, 1, 0), contact.mContactNormal);
    EXPECT_NEAR(0.1f, contact.mPenetration, 1e-4f);

    // A plane probe never meets the grid.
    nox::CollisionPlane plane;
    // At 0.5 above the cell's top the plane cuts the box, whose underside is at 0.4.
    Place(plane, hero, top + vec3(0, 0.5f, 0));
    EXPECT_EQ(box->GetID(), physics()->QueryPrimitive(plane, mGroup).mBodies[0].mID);
    EXPECT_EQ(0, physics()->GetContactRegistry().GetCount());
}

// The kinds of the two colliders, not the order of the arguments, decide which body comes first
// and so which way the normal points.
TEST_F(RayQueriesTest, TestObjectsPairsTwoColliders)
{
    GameObject* box = Shape(NOX_PR_BOX, vec3(0.0f), 0.5f);
    GameObject* ball = Shape(NOX_PR_SPHERE, vec3(0, 0.9f, 0), 0.5f);
    GameObject* capsule = Shape(NOX_PR_CAPSULE, vec3(0.9f, 0.9f, 0), 0.5f, 1.0f);
    GameObject* hexagon = Shape(NOX_PR_HEXAGON, vec3(0.0f), 1.0f, 1.0f);
    GameObject* floor = Shape(NOX_PR_PLANE, vec3(0.0f), 0.0f);
    GameObject* otherFloor = Shape(NOX_PR_PLANE, vec3(0.0f), 0.0f);

    // Shapes in the order of the test's name, whichever object is named first.
    for (auto pair : {std::make_pair(box, ball), std::make_pair(ball, box)})
    {
        const nox::Contact contact = physics()->TestObjects(HandleOf(pair.first), HandleOf(pair.second));
        EXPECT_EQ(box->GetID(), contact.mBodies[0].mID);
        EXPECT_EQ(ball->GetID(), contact.mBodies[1].mID);
        ExpectVecNear(vec3(0, -1, 0), contact.mContactNormal);
        EXPECT_NEAR(0.1f, contact.mPenetration, 1e-5f);
    }
    // A sphere against a capsule gives the capsule's contact in either order.
    for (auto pair : {std::make_pair(ball, capsule), std::make_pair(capsule, ball)})
    {
        const nox::Contact contact = physics()->TestObjects(HandleOf(pair.first), HandleOf(pair.second));
        EXPECT_EQ(capsule->GetID(), contact.mBodies[0].mID);
        EXPECT_EQ(ball->GetID(), contact.mBodies[1].mID);
        ExpectVecNear(vec3(1, 0, 0), contact.mContactNormal);
    }

    ExpectEmpty(physics()->TestObjects(HandleOf(floor), HandleOf(otherFloor)));
    // These two do overlap, with the hexagon's top at 0.5 and the ball's lowest point at 0.4.
    // QueryPrimitive pairs a sphere with a hexagon, but TestObjects gives an empty contact.
    ExpectEmpty(physics()->TestObjects(HandleOf(hexagon), HandleOf(ball)));
    ExpectEmpty(physics()->TestObjects(HandleOf(box), GameObjectHandle()));
    // Comes after the checks that need the ball. This pair gave a contact above, so only the flag
    // explains the empty one.
    Collider(ball).SetFlag(nox::NOX_COLL_ENABLED, false);
    ExpectEmpty(physics()->TestObjects(HandleOf(box), HandleOf(ball)));
    EXPECT_EQ(0, physics()->GetContactRegistry().GetCount());
}
