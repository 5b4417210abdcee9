// The ray casts and shape queries answered through the colliders' tree against the same
// questions put to every collider in group order, on shapes and rays chosen to sit on the
// edges of the tests' tolerances.
#include "physics/NarrowPhase.h"
#include "physics/PhysicsManager.h"
#include "physics/Ray.h"
#include "support/PhysicsTestWorld.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

namespace
{
using glm::vec3;
using nox::GameObject;
using nox::GameObjectHandle;

// A fixed sequence of numbers in [0, 1).
class Sequence
{
public:
    // The unsigned multiplication wraps modulo 2^64 by definition. The shift by 40 keeps the top
    // 24 bits, which a float holds exactly, and dividing by 2^24 gives at most 16777215/16777216,
    // so 1 is never returned.
    float Next()
    {
        mState = mState * 6364136223846793005ull + 1442695040888963407ull;
        return static_cast<float>(mState >> 40) / 16777216.0f;
    }
    // Uses up one number of the sequence: a Next of 0.75 makes In(-10, 10) return 5.
    float In(float low, float high) { return low + (high - low) * Next(); }
    vec3 Point(float spread) { return vec3(In(-spread, spread), In(-spread, spread), In(-spread, spread)); }
    // The z part of the axis starts at 0.1, so the vector cannot have zero length and normalize
    // never divides by zero. The angle is in radians and stays just short of a full turn.
    glm::quat Turn() { return glm::angleAxis(In(0.0f, 6.0f), glm::normalize(vec3(In(-1, 1), In(-1, 1), In(0.1f, 1)))); }

private:
    // Every Sequence starts from this state, so each run builds the same scene and the same rays.
    unsigned long long mState = 0x243F6A8885A308D3ull;
};

// Stricter than ==: 0 and -0 differ, and a NaN equals a NaN with the same bits. The tree must
// therefore reach its answer by the same arithmetic as the reference, not merely come close.
bool SameBits(float a, float b)
{
    return std::memcmp(&a, &b, sizeof(float)) == 0;
}

bool SameBits(const vec3& a, const vec3& b)
{
    return SameBits(a.x, b.x) && SameBits(a.y, b.y) && SameBits(a.z, b.z);
}

class ColliderTreeTest : public phystest::PhysicsWorld
{
protected:
    static nox::CollisionDetComponent& Collider(GameObject* object) { return *object->mCollisionDetComponent; }

    // The order matters: the primitive is sized after the type is set, and UpdatePrimitive comes
    // last so that it sees the final sizes. The third extent is the mean of the other two, so a =
    // 1 and b = 0.5 give 0.75.
    GameObject* Shape(int type, const vec3& position, const glm::quat& orientation, float a, float b)
    {
        GameObject* object = objects()->MakeInstanceAt("Block.xml", position, orientation).mObject;
        mGroup.Add(GameObjectHandle(object->GetID(), object));
        nox::CollisionDetComponent& collider = Collider(object);
        collider.SetPrimitiveType(type);
        phystest::SizePrimitive(*collider.mPrimitive, a, b, vec3(a, b, 0.5f * (a + b)));
        collider.UpdatePrimitive();
        return object;
    }

    // Every kind, turned, scaled, tiny, huge, thin and far away; a plane; a box whose
    // turn is not a unit quaternion; a few Ethereal and disabled colliders.
    void BuildScene()
    {
        Sequence random;
        for (int i = 0; i < 160; ++i)
        {
            // Cycles through four consecutive type constants; the plane is added after the loop.
            // The periods used below are odd primes, so each special case meets all four types. At
            // i = 62, for example, the far-away offset falls on the third type.
            const int type = NOX_PR_SPHERE + i % 4;
            float size = random.In(0.2f, 1.5f);
            if (i % 23 == 0)
                size = 0.01f;
            // Comes after the tiny size and wins where both apply: at i = 0 the size is 12, not
            // 0.01.
            if (i % 29 == 0)
                size = 12.0f;
            vec3 at = random.Point(10.0f);
            if (i % 31 == 0)
                at += vec3(4e4f, -3e4f, 2e4f);
            GameObject* object = Shape(type, at, random.Turn(), size, i % 17 == 0 ? 0.001f : random.In(0.2f, 1.5f));
            if (i % 11 == 0)
            {
                object->SetScale(vec3(random.In(0.5f, 2.0f), random.In(0.5f, 2.0f), random.In(0.5f, 2.0f)));
                // Shape has already updated the primitive with the old scale, so it is updated
                // again after the change.
                Collider(object).UpdatePrimitive();
            }
            if (i % 7 == 0)
                Collider(object).SetFlag(nox::NOX_COLL_ETHEREAL, true);
            if (i % 13 == 0)
                Collider(object).SetFlag(nox::NOX_COLL_ENABLED, false);
            // Gives the masks 1, 2 and 4 in turn. A cast with type mask 2 shares a bit with those
            // where i % 3 is 1, and a cast with -1 shares one with all three.
            object->mTypeMask = 1u << (i % 3);
        }
        Shape(NOX_PR_PLANE, vec3(0, -12, 0), glm::quat(1, 0, 0, 0), 0.0f, 0.0f);
        // The quaternion is given as w, x, y, z, and its length is about 2.02.
        Shape(NOX_PR_BOX, vec3(2, 3, 4), glm::quat(2.0f, 0.0f, 0.3f, 0.0f), 1.0f, 1.0f);
    }

    // Rays through the scene, and rays made to graze each shape: tangent to spheres (at
    // the radius and a hair either side), along and almost along box faces, starting
    // inside, of zero length, with a wrong length, thick, and with a negative radius.
    std::vector<nox::Ray> Rays()
    {
        // The shapes are read from mGroup, so BuildScene has to run first; with an empty group
        // only the 300 random rays would remain.
        std::vector<nox::Ray> rays;
        Sequence random;
        // The length is passed apart from the end points, so a factor other than 1 makes the two
        // disagree: ends 10 apart with a factor of 0.5 give a ray that claims length 5.
        const auto add = [&rays](const vec3& start, const vec3& end, float lengthFactor, float radius)
        { rays.emplace_back(start, end, glm::length(end - start) * lengthFactor, radius); };
        for (int i = 0; i < 300; ++i)
        {
            const float factors[] = {1.0f, 1.0f, 1.0f, 2.0f, 0.5f, 1.0001f};
            const float radii[] = {0.0f, 0.0f, 0.25f, -0.3f, 3.0f};
            // Six factors and five radii have no common divisor, so the 30 index pairs each come
            // up ten times in 300 rays.
            add(random.Point(14.0f), random.Point(14.0f), factors[i % 6], radii[i % 5]);
        }
        for (const auto& entry : mGroup.mHandles)
        {
            const nox::CollisionPrimitive& p = *entry.second.mObject->mCollisionDetComponent->mPrimitive;
            const vec3 c = p.GetWorldPosition();
            if (p.GetType() == NOX_PR_SPHERE)
            {
                const float r = static_cast<const nox::CollisionSphere&>(p).mWorldRadius;
                // The second argument of nextafter only sets the direction: towards 0 gives the
                // float just below r, and towards 2r + 1, which lies above any radius, the float
                // just above it.
                for (float offset : {r, std::nextafter(r, 0.0f), std::nextafter(r, 2 * r + 1), r + 1e-4f})
                {
                    // Starts 3r + 1 from the centre along x, outside the sphere even when r is
                    // tiny: for r = 1 the ray runs from -4 to 4.
                    add(c + vec3(-3 * r - 1, offset, 0), c + vec3(3 * r + 1, offset, 0), 1.0f, 0.0f);
                    add(c + vec3(0, -offset, -40), c + vec3(0, -offset, 40), 1.0f, 0.0f);
                }
                add(c, c + vec3(0, 0, 5), 1.0f, 0.0f);
                // Start and end coincide halfway out from the centre, so the ray has length 0 and
                // lies inside the sphere.
                add(c + vec3(0.5f * r, 0, 0), c + vec3(0.5f * r, 0, 0), 1.0f, 0.0f);
            }
            else
            {
                // Half the world size, turned by the shape's axes, leads from the centre to a
                // corner. A ray through it along the first axis follows a box's edge, where two
                // faces meet.
                const vec3 corner = c + p.mAxes * (0.5f * p.GetWorldSize());
                const vec3 across = p.mAxes * vec3(4, 0, 0);
                // A shift along the second axis so small that the ray is almost, but not exactly,
                // parallel to the face.
                const vec3 slight = p.mAxes * vec3(0, 0.0009f, 0);
                add(corner - across, corner + across, 1.0f, 0.0f);
                add(corner - across, corner + across + slight, 1.0f, 0.0f);
                add(corner - across - slight, corner + across, 1.0f, 0.1f);
                add(c - 100.0f * across, c + 100.0f * across, 1.0f, 0.0f);
            }
        }
        return rays;
    }

    // The nearest hit as walking the group in order would find it, from the one-object
    // cast and the filters the caller applies itself.
    GameObjectHandle ReferenceNearest(const nox::Ray& ray, float& t, vec3& point, vec3& normal, int typeMask,
                                      bool skipEthereal)
    {
        // Stays at the largest float on a miss. The caller compares t even then, so RayCastNearest
        // has to report a miss with the same value.
        t = std::numeric_limits<float>::max();
        GameObjectHandle nearest;
        for (const auto& entry : mGroup.mHandles)
        {
            float hitT = 0.0f;
            vec3 hitPoint(0.0f);
            vec3 hitNormal(0.0f);
            if (!physics()
                     ->RayCastObject(ray, entry.second, hitT, hitPoint, &hitNormal, -1, -1, typeMask, skipEthereal)
                     .IsValid())
                continue;
            // Strictly nearer, so of two equal hits the first in group order is kept. Written as a
            // negation, it also skips a NaN distance, which hitT >= t would let through.
            if (!(hitT < t))
                continue;
            t = hitT;
            point = hitPoint;
            normal = hitNormal;
            nearest = entry.second;
        }
        return nearest;
    }
};
} // namespace

TEST_F(ColliderTreeTest, RayCastsFindWhatEveryColliderInTurnWould)
{
    BuildScene();
    // Built once and used in both rounds, so the second round repeats the questions of the first
    // exactly.
    const std::vector<nox::Ray> rays = Rays();
    int hits = 0;
    // Twice over: the group is asked about unchanged again and again, so all but the
    // first few casts go through the tree.
    for (int round = 0; round < 2; ++round)
        for (size_t i = 0; i < rays.size(); ++i)
        {
            SCOPED_TRACE(testing::Message() << "round " << round << " ray " << i);
            const nox::Ray& ray = rays[i];
            // Periods 5 and 3 cover the casts with neither filter, with either one and, at every
            // 15th ray, with both.
            const int typeMask = i % 5 == 0 ? 2 : -1;
            const bool skipEthereal = i % 3 == 0;
            float t = 0.0f;
            vec3 point(-1.0f);
            vec3 normal(-1.0f);
            const GameObjectHandle hit = physics()->RayCastNearest(ray, mGroup, t, point, &normal, GameObjectHandle(),
                                                                   nullptr, -1, -1, typeMask, skipEthereal);
            float expectedT = 0.0f;
            vec3 expectedPoint(-1.0f);
            vec3 expectedNormal(-1.0f);
            const GameObjectHandle expected =
                ReferenceNearest(ray, expectedT, expectedPoint, expectedNormal, typeMask, skipEthereal);
            ASSERT_EQ(expected.mID, hit.mID);
            ASSERT_TRUE(SameBits(expectedT, t));
            // On a miss there is no point or normal to compare; the ID and t were already checked
            // above.
            if (expected.mID != 0)
            {
                // Counts both rounds, which hit alike, so the bound of 400 asks for more than 200
                // hitting rays among those built.
                ++hits;
                ASSERT_TRUE(SameBits(expectedPoint, point));
                ASSERT_TRUE(SameBits(expectedNormal, normal));
            }

            // A new group for each ray, so that hits of the previous one cannot linger in it.
            nox::GameObjectGroup all;
            physics()->RayCastAll(ray, mGroup, all, true, GameObjectHandle(), nullptr, -1, -1, typeMask, skipEthereal);
            std::vector<u32> expectedAll;
            for (const auto& entry : mGroup.mHandles)
            {
                float hitT = 0.0f;
                vec3 hitPoint(0.0f);
                if (physics()
                        ->RayCastObject(ray, entry.second, hitT, hitPoint, nullptr, -1, -1, typeMask, skipEthereal)
                        .IsValid())
                    expectedAll.push_back(entry.first);
            }
            std::vector<u32> found;
            for (const auto& entry : all.mHandles)
                found.push_back(entry.first);
            // Both lists are filled in the iteration order of their group's handles, so this
            // compares the order as well as the members.
            ASSERT_EQ(expectedAll, found);
        }
    // The rays are not all misses.
    EXPECT_GT(hits, 400);
}

TEST_F(ColliderTreeTest, ShapeQueriesFindTheFirstColliderInGroupOrder)
{
    BuildScene();
    // Owns the probes without being in mGroup, so it is never one of the colliders searched.
    const GameObjectHandle hero = objects()->MakeInstanceAt("Block.xml", vec3(500.0f), glm::quat(1, 0, 0, 0));
    nox::CollisionSphere sphere;
    nox::CollisionBox box;
    nox::CollisionCapsule capsule;
    nox::CollisionHexagon hexagon;
    nox::CollisionPrimitive* probes[] = {&sphere, &box, &capsule, &hexagon};
    Sequence random;
    int touches = 0;
    for (int i = 0; i < 600; ++i)
    {
        SCOPED_TRACE(i);
        nox::CollisionPrimitive& probe = *probes[i % 4];
        // All four probes are resized on every pass though one is used, so each pass takes the
        // same count of numbers whatever the type.
        sphere.mRadius = random.In(0.1f, 2.0f);
        box.mHalfSize = vec3(random.In(0.1f, 2.0f), random.In(0.1f, 2.0f), random.In(0.1f, 2.0f));
        capsule.mRadius = random.In(0.1f, 1.0f);
        hexagon.mHexSide = random.In(0.2f, 1.5f);
        probe.mOwner = hero;
        nox::OwnerPose pose;
        pose.position = random.Point(11.0f);
        pose.orientation = random.Turn();
        // Comes after the size and the owner are set, so that the transform is worked out from
        // this pass's values.
        probe.UpdateTransform(pose);

        const nox::Contact contact = physics()->QueryPrimitive(probe, mGroup);
        nox::Contact expected;
        // The expected contact is that of the first touching collider in group order, not the
        // deepest, hence the break. Disabled and Ethereal colliders are passed over, as the query
        // must do by itself.
        for (const auto& entry : mGroup.mHandles)
        {
            const nox::CollisionDetComponent& collider = *entry.second.mObject->mCollisionDetComponent;
            if (!collider.IsEnabled() || collider.IsEthereal())
                continue;
            if (nox::TestPrimitivePair(probe, *collider.mPrimitive, nullptr, false, &expected))
                break;
        }
        ASSERT_EQ(expected.mBodies[0].mID, contact.mBodies[0].mID);
        ASSERT_EQ(expected.mBodies[1].mID, contact.mBodies[1].mID);
        ASSERT_TRUE(SameBits(expected.mContactNormal, contact.mContactNormal));
        ASSERT_TRUE(SameBits(expected.mPenetration, contact.mPenetration));
        // The comparison adds 1 for a contact and 0 otherwise, since body ID 0 means that nothing
        // was touched.
        touches += contact.mBodies[0].mID != 0;
    }
    EXPECT_GT(touches, 100);
}

TEST_F(ColliderTreeTest, AnswersFollowMovedAddedRemovedAndReshapedColliders)
{
    BuildScene();
    GameObject* target = Shape(NOX_PR_SPHERE, vec3(0, 30, 0), glm::quat(1, 0, 0, 0), 1.0f, 0.0f);
    const nox::Ray ray(vec3(-50, 30, 0), vec3(50, 30, 0), 100.0f, 0.0f);
    // Returns the ID from the last of twelve casts, or 0 for a miss. Each call follows a change to
    // the scene, so an answer kept from before the change would show up as a wrong ID.
    const auto nearest = [&]
    {
        float t = 0.0f;
        vec3 point(0.0f);
        // Asked often enough unchanged that the tree answers.
        GameObjectHandle hit;
        for (int i = 0; i < 12; ++i)
            hit = physics()->RayCastNearest(ray, mGroup, t, point, nullptr);
        return hit.mID;
    };
    EXPECT_EQ(target->GetID(), nearest());

    // Moved out of the way and back, through the object.
    target->SetTransform(vec3(0, 60, 0), target->mOrientation);
    // The sphere of radius 1 is now 30 above the ray.
    EXPECT_EQ(0u, nearest());
    target->SetTransform(vec3(0, 30, 0), target->mOrientation);
    EXPECT_EQ(target->GetID(), nearest());

    // Grown and shrunk in place, through the primitive.
    static_cast<nox::CollisionSphere*>(Collider(target).mPrimitive)->mRadius = 0.001f;
    // The radius was written directly into the primitive, so the update is what carries it into
    // the world values.
    Collider(target).UpdatePrimitive();
    GameObject* wide = Shape(NOX_PR_BOX, vec3(20, 30.5f, 0), glm::quat(1, 0, 0, 0), 1.0f, 1.0f);
    // The box is on the ray's path too, but the ray comes from x = -50 and meets the tiny sphere
    // at x = 0 before the box near x = 20.
    EXPECT_EQ(target->GetID(), nearest());
    // At 0.1 above the ray, a radius of 0.001 no longer reaches it, which leaves the box as the
    // nearest hit.
    target->SetTransform(vec3(0, 30.1f, 0), target->mOrientation);
    EXPECT_EQ(wide->GetID(), nearest());

    // Removed from the group, destroyed, given another shape.
    mGroup.Remove(GameObjectHandle(wide->GetID(), wide));
    EXPECT_EQ(0u, nearest());
    mGroup.Add(GameObjectHandle(wide->GetID(), wide));
    EXPECT_EQ(wide->GetID(), nearest());
    Collider(wide).SetPrimitiveType(NOX_PR_SPHERE);
    // The primitive is fetched again after the type change. A sphere of radius 0.2 centred at y =
    // 30.5 ends at 30.3, above the ray at 30, so neither object is hit.
    static_cast<nox::CollisionSphere*>(Collider(wide).mPrimitive)->mRadius = 0.2f;
    Collider(wide).UpdatePrimitive();
    EXPECT_EQ(0u, nearest());
    // Destroyed while still in mGroup, unlike the removal above, so later casts have to cope with
    // the entry of an object that is gone.
    objects()->DestroyObject(GameObjectHandle(wide->GetID(), wide));
    target->SetTransform(vec3(0, 30, 0), target->mOrientation);
    EXPECT_EQ(target->GetID(), nearest());
    // The handle is built before the object is destroyed; target must not be used after this call.
    objects()->DestroyObject(GameObjectHandle(target->GetID(), target));
    EXPECT_EQ(0u, nearest());
}
