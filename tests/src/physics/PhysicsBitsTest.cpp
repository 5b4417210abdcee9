// Whole scenes stepped and queried, compared bit for bit with recorded fingerprints: a
// pile of every shape on a floor against a wall, a lattice of resting spheres, towers of
// crates, shapes on the hex grid, and ray casts, shape queries and pair tests with every
// filter over a scene that is moved, thinned, reshaped and stepped between rounds. The
// recorded values are those of the pair-by-pair loop and the group walks the broad phase
// and the collider tree stand in for; any change to a result changes a fingerprint.
#include "physics/ForceGenerator.h"
#include "physics/PhysicsManager.h"
#include "physics/Ray.h"
#include "support/PhysicsTestWorld.h"

#include <vector>

namespace
{
using glm::vec3;
using nox::GameObject;
using nox::GameObjectHandle;

// FNV-1a over the bytes given.
struct Hash
{
    // The running value carries over from call to call, so a digest depends on the order in which
    // values are fed as well as on the values. Reordering the calls below changes the recorded
    // fingerprints even when the physics is untouched.
    unsigned long long h = 1469598103934665603ull;
    void Bytes(const void* p, size_t n)
    {
        const unsigned char* b = static_cast<const unsigned char*>(p);
        for (size_t i = 0; i < n; ++i)
            h = (h ^ b[i]) * 1099511628211ull;
    }
    // Hashes the raw bits with no tolerance: 0.0f and -0.0f compare equal but hash differently,
    // and so does a change in the last bit of a result.
    void F(float f) { Bytes(&f, 4); }
    // Narrower integers are widened to eight bytes first, so a one-byte flag field and a 64-bit id
    // both feed the same number of bytes.
    void U(unsigned long long u) { Bytes(&u, 8); }
    void V(const vec3& v)
    {
        F(v.x);
        F(v.y);
        F(v.z);
    }
    // Components are fed one at a time by name, so the digest does not depend on how the
    // quaternion is laid out in memory.
    void Q(const glm::quat& q)
    {
        F(q.w);
        F(q.x);
        F(q.y);
        F(q.z);
    }
};

// A fixed sequence of numbers, the same on every run.
struct Lcg
{
    // Each draw advances this one state. Adding, dropping or moving a draw shifts all the later
    // ones and so changes the scene built from them.
    unsigned long long s = 12345;
    float Next()
    {
        // The multiplication wraps modulo 2^64 by design. The shift keeps the top 24 bits, which a
        // float holds exactly, so the result lies in [0, 1): 8388608 / 16777216 gives 0.5, and the
        // largest value stays just below 1.
        s = s * 6364136223846793005ull + 1442695040888963407ull;
        return static_cast<float>(s >> 40) / 16777216.0f;
    }
    float Range(float a, float b) { return a + (b - a) * Next(); }
    // Gives 0 to n - 1: with n = 5, a draw of 0.5 gives 2. n must be positive, because a remainder
    // by zero is undefined, so callers that pick from a member list need a group that is not
    // empty.
    int Int(int n) { return static_cast<int>(Next() * static_cast<float>(n)) % n; }
};

// A scenario builds its scene in mGroup, passes partial digests to Record, and compares mDigests
// once at the end. A mismatch therefore tells that something differed, not which step or query it
// was.
class PhysicsBitsTest : public phystest::PhysicsWorld
{
protected:
    // Dereferences without a check, so the object must have the component; StateDigest tests the
    // pointer before it calls this.
    static nox::PhysicsComponent& Body(GameObject* o) { return *o->mPhysicsComponent; }
    static nox::CollisionDetComponent& Collider(GameObject* o) { return *o->mCollisionDetComponent; }
    static GameObjectHandle H(GameObject* o) { return GameObjectHandle(o->GetID(), o); }

    // Every fingerprint a scenario takes, in order.
    void Record(unsigned long long value) { mDigests.U(value); }
    Hash mDigests;

    // Objects are taken in the order of the group's container and contacts in the order of the
    // registry, with no sorting. The same contacts found in another order therefore count as a
    // different result.
    unsigned long long StateDigest()
    {
        Hash h;
        for (const auto& e : mGroup.mHandles)
        {
            // Must come before mObject is dereferenced, since the group can hold handles that are
            // no longer valid.
            if (!e.second.IsValid())
                continue;
            GameObject* o = e.second.mObject;
            h.U(e.first);
            h.V(o->mPosition);
            h.V(o->mPrevPosition);
            h.Q(o->mOrientation);
            if (o->mPhysicsComponent)
            {
                h.V(Body(o).mVelocity);
                h.F(Body(o).mSleepMotion);
                h.U(Body(o).mFlags);
                h.V(Body(o).mLastVelocityChange);
            }
            if (o->mCollisionDetComponent)
                h.U(Collider(o).mFlags);
        }
        for (const nox::Contact* c : physics()->GetContactRegistry().GetContacts())
        {
            // The order within the pair matters too: a contact reported as B against A hashes
            // differently from A against B.
            h.U(c->mBodies[0].mID);
            h.U(c->mBodies[1].mID);
            h.V(c->mContactPoint);
            h.V(c->mContactNormal);
            h.F(c->mPenetration);
            h.V(c->mVelocityChanges[0]);
            h.V(c->mVelocityChanges[1]);
            h.F(c->mStaticFriction);
        }
        // Catches a resolver that reaches the same state in a different number of iterations.
        h.U(physics()->mContactResolver.mIterationsUsed);
        return h.h;
    }

    // Steps the scene, fingerprinting every step; records the fingerprint of them all.
    void RunSteps(int steps)
    {
        // Folds one digest per step into a single value, so a divergence that later evens out
        // still shows. For a given scene, the number of steps is part of the fingerprint.
        Hash all;
        for (int i = 0; i < steps; ++i)
        {
            Step();
            all.U(StateDigest());
        }
        Record(all.h);
    }

    // Fills the scene with a floor, a wall and count random bodies, varied in velocity, flags and
    // type mask. Everything comes from rng, so the same seed, count and spread rebuild the same
    // scene.
    void BuildMixed(int count, Lcg& rng, float spread)
    {
        Spawn("Floor.xml", vec3(0.0f));
        // One unit outside the square the bodies are scattered over: with a spread of 6 the wall
        // is at x = -7.
        Spawn("Wall.xml", vec3(-spread - 1.0f, 0, 0));
        // The crate is listed twice so that k can tell the two apart: those from index 4 are given
        // a random tilt, those from index 1 keep the orientation they spawned with.
        const char* kinds[] = {"Ball.xml", "Crate.xml", "Puck.xml", "Drifter.xml", "Crate.xml"};
        for (int i = 0; i < count; ++i)
        {
            const int k = rng.Int(5);
            GameObject* o =
                Spawn(kinds[k], vec3(rng.Range(-spread, spread), rng.Range(0.6f, 6.0f), rng.Range(-spread, spread)));
            // The fixed y of 1 keeps the axis from having zero length, which normalize could not
            // handle.
            if (k == 4)
                o->mOrientation = glm::angleAxis(rng.Range(0.0f, 3.0f),
                                                 glm::normalize(vec3(rng.Range(-1, 1), 1.0f, rng.Range(-1, 1))));
            // Drifters spawn with their gravity generator inactive, so it is switched on here to
            // let them fall. The result of FindForceGen is used unchecked, so the archetype must
            // keep that generator.
            if (k == 3)
            {
                Collider(o).SetFlag(nox::NOX_COLL_ETHEREAL, rng.Next() < 0.3f);
                Body(o).FindForceGen(NOX_FG_GRAVITY)->mActive = 1;
            }
            Body(o).mVelocity = vec3(rng.Range(-2, 2), rng.Range(-1, 1), rng.Range(-2, 2));
            if (rng.Next() < 0.2f)
                Collider(o).SetFlag(nox::NOX_COLL_FAKE_ANGULAR_VELOCITY, true);
            // 0x07 is the value the flags take when CanSleep is read as 1 from XML, so about three
            // bodies in ten may fall asleep.
            if (rng.Next() < 0.3f)
                Body(o).mFlags = 0x07;
            if (rng.Next() < 0.05f)
                Collider(o).SetFlag(nox::NOX_COLL_RESOLVE, false);
            if (rng.Next() < 0.03f)
                Collider(o).SetFlag(nox::NOX_COLL_ENABLED, false);
            // One of the bits 1, 2, 4 or 8, the same four values from which RayDigest draws its
            // mask filters.
            o->mTypeMask = 1u << rng.Int(4);
        }
        // Orientations were written straight into the objects after they spawned, so the
        // primitives have to be brought up to date before the first query or step.
        physics()->UpdatePrimitives(mGroup);
    }

    // Casts count random rays, each with at most one filter active, and hashes what comes back.
    // All rays look for the nearest hit; of every four, one also collects all hits and one also
    // tests a single object.
    unsigned long long RayDigest(Lcg& rng, int count, float spread, nox::GameObjectGroup* excludeGroup)
    {
        Hash h;
        std::vector<GameObjectHandle> members;
        for (const auto& e : mGroup.mHandles)
            members.push_back(e.second);
        for (int i = 0; i < count; ++i)
        {
            // Ends are drawn up to two units beyond the spread and from below the floor's height
            // to above the pile, so some rays start outside the scene or miss it.
            const vec3 a(rng.Range(-spread - 2, spread + 2), rng.Range(-1.0f, 8.0f),
                         rng.Range(-spread - 2, spread + 2));
            vec3 b(rng.Range(-spread - 2, spread + 2), rng.Range(-1.0f, 8.0f), rng.Range(-spread - 2, spread + 2));
            // Shapes 0 to 4 are special cases: zero length, almost zero length along z, vertical,
            // and a stated length that is double or half the real distance. Shapes 5 to 7 leave
            // the ray as drawn.
            const int shape = rng.Int(8);
            if (shape == 0)
                b = a;
            if (shape == 1)
                b = a + vec3(0, 0, rng.Range(-0.01f, 0.01f));
            if (shape == 2)
                b = vec3(a.x, rng.Range(-1.0f, 8.0f), a.z);
            // Length is handed to the ray separately from its end points, so it can disagree with
            // them: for points 6 apart, shape 3 passes 12 and shape 4 passes 3.
            float length = glm::length(b - a);
            if (shape == 3)
                length *= 2.0f;
            if (shape == 4)
                length *= 0.5f;
            // Zero is listed twice, so about a third of the rays have no thickness; a negative
            // radius is among the inputs on purpose, to pin its result down.
            const float radii[] = {0.0f, 0.0f, 0.1f, 0.5f, -0.3f, 2.0f};
            const float radius = radii[rng.Int(6)];
            const nox::Ray ray(a, b, length, radius);
            // Values 1 to 7 each switch on one filter below; 0 and 8 leave them all at their
            // neutral value, which is an empty handle, null, -1 or false.
            const int filter = rng.Int(9);
            GameObjectHandle excluded = filter == 1
                                            ? members[static_cast<size_t>(rng.Int(static_cast<int>(members.size())))]
                                            : GameObjectHandle();
            const nox::GameObjectGroup* exGroup = filter == 2 ? excludeGroup : nullptr;
            const int exPrim = filter == 3 ? rng.Int(5) : -1;
            const int exComp = filter == 4 ? NOX_CT_PHYSICS : -1;
            const int mask = filter == 5 ? static_cast<int>(1u << rng.Int(4)) : -1;
            const bool skipEthereal = filter == 6;
            const int exMask = filter == 7 ? static_cast<int>(1u << rng.Int(4)) : -1;
            // The outputs start from values that are easy to tell apart and are hashed even after
            // a miss, so the fingerprint also covers whether a call leaves them alone or writes to
            // them.
            float t = -5.0f;
            vec3 point(-9.0f);
            vec3 normal(-9.0f);
            const bool wantNormal = rng.Next() < 0.7f;
            GameObjectHandle hit =
                physics()->RayCastNearest(ray, mGroup, t, point, wantNormal ? &normal : nullptr, excluded, exGroup,
                                          exPrim, exComp, mask, skipEthereal, exMask);
            h.U(hit.mID);
            h.F(t);
            h.V(point);
            h.V(normal);
            // This call takes no exMask argument, so a ray drawn with filter 7 collects its hits
            // unfiltered.
            if (i % 4 == 0)
            {
                nox::GameObjectGroup hits;
                physics()->RayCastAll(ray, mGroup, hits, wantNormal, excluded, exGroup, exPrim, exComp, mask,
                                      skipEthereal);
                for (const auto& e : hits.mHandles)
                    h.U(e.first);
                h.U(hits.Size());
            }
            if (i % 4 == 1)
            {
                // The target may be any member, whether or not the ray goes near it, so misses are
                // covered as well. The excluded handle and group are not passed here.
                const GameObjectHandle one = members[static_cast<size_t>(rng.Int(static_cast<int>(members.size())))];
                float t2 = -1.0f;
                vec3 p2(-3.0f), n2(-3.0f);
                h.U(physics()->RayCastObject(ray, one, t2, p2, &n2, exPrim, exComp, mask, skipEthereal).mID);
                h.F(t2);
                h.V(p2);
                h.V(n2);
            }
        }
        return h.h;
    }

    // Places random primitives in the scene and hashes the contact each query returns, together
    // with a test between two random members for every probe.
    unsigned long long ProbeDigest(Lcg& rng, int count, float spread)
    {
        Hash h;
        // The probes need an owner, so one is made far from the scene and is not added to mGroup
        // here. Each call makes another.
        const GameObjectHandle hero = objects()->MakeInstanceAt("Block.xml", vec3(100.0f), glm::quat(1, 0, 0, 0));
        std::vector<GameObjectHandle> members;
        for (const auto& e : mGroup.mHandles)
            members.push_back(e.second);
        // One primitive of each kind is reused for all probes. The sizes are drawn again before
        // each use; the plane has none set and varies only by its pose.
        nox::CollisionSphere sphere;
        nox::CollisionBox box;
        nox::CollisionCapsule capsule;
        nox::CollisionHexagon hexagon;
        nox::CollisionPlane plane;
        for (int i = 0; i < count; ++i)
        {
            nox::OwnerPose pose;
            pose.position = vec3(rng.Range(-spread, spread), rng.Range(-0.5f, 5.0f), rng.Range(-spread, spread));
            pose.orientation =
                glm::angleAxis(rng.Range(0.0f, 3.0f), glm::normalize(vec3(rng.Range(-1, 1), 1.0f, 0.3f)));
            nox::CollisionPrimitive* probe = nullptr;
            switch (rng.Int(5))
            {
            case 0:
                sphere.mRadius = rng.Range(0.1f, 1.5f);
                probe = &sphere;
                break;
            case 1:
                box.mHalfSize = vec3(rng.Range(0.1f, 1.5f), rng.Range(0.1f, 1.5f), rng.Range(0.1f, 1.5f));
                probe = &box;
                break;
            case 2:
                capsule.mRadius = rng.Range(0.1f, 1.0f);
                capsule.mHalfHeight = rng.Range(0.1f, 1.0f);
                probe = &capsule;
                break;
            case 3:
                hexagon.mHexSide = rng.Range(0.3f, 1.5f);
                hexagon.mHexHeight = rng.Range(0.3f, 1.5f);
                probe = &hexagon;
                break;
            default:
                probe = &plane;
                break;
            }
            // The size, the owner and the transform must all be set before the query, or it would
            // run with what the previous probe left behind.
            probe->mOwner = hero;
            probe->UpdateTransform(pose);
            const GameObjectHandle excluded =
                rng.Next() < 0.3f ? members[static_cast<size_t>(rng.Int(static_cast<int>(members.size())))]
                                  : GameObjectHandle();
            const nox::Contact c = physics()->QueryPrimitive(*probe, mGroup, excluded);
            h.U(c.mBodies[0].mID);
            h.U(c.mBodies[1].mID);
            h.V(c.mContactPoint);
            h.V(c.mContactNormal);
            h.F(c.mPenetration);
            // Both picks come from the same list, so an object can be tested against itself.
            const GameObjectHandle a = members[static_cast<size_t>(rng.Int(static_cast<int>(members.size())))];
            const GameObjectHandle b = members[static_cast<size_t>(rng.Int(static_cast<int>(members.size())))];
            const nox::Contact d = physics()->TestObjects(a, b);
            h.U(d.mBodies[0].mID);
            h.V(d.mContactNormal);
            h.F(d.mPenetration);
        }
        // Hashes how many contacts the registry holds after the queries, so a query that leaves
        // contacts behind changes the fingerprint.
        h.U(static_cast<unsigned long long>(physics()->GetContactRegistry().GetCount()));
        return h.h;
    }

    // Moves, removes, adds, destroys and reshapes some members between query rounds.
    void Disturb(Lcg& rng)
    {
        // A copy is needed because the cases below change mGroup while the loop runs. It is not
        // refreshed, so an object spawned here cannot be picked in the same call, while one
        // already removed or destroyed can be.
        std::vector<GameObjectHandle> members;
        for (const auto& e : mGroup.mHandles)
            members.push_back(e.second);
        for (int i = 0; i < 6; ++i)
        {
            GameObjectHandle m = members[static_cast<size_t>(rng.Int(static_cast<int>(members.size())))];
            // An earlier turn of the loop may have destroyed this object. Skipping also skips the
            // draws that would follow, so handle validity affects the later sequence.
            if (!m.IsValid())
                continue;
            switch (rng.Int(6))
            {
            case 0:
                m->SetTransform(vec3(rng.Range(-5, 5), rng.Range(0, 4), rng.Range(-5, 5)), m->mOrientation);
                break;
            case 1:
                // Only takes the object out of the group; destroying it is the separate case
                // below, so the later queries meet both kinds of absence.
                mGroup.Remove(m);
                break;
            case 2:
                objects()->DestroyObject(m);
                break;
            case 3:
                if (m->mCollisionDetComponent)
                {
                    // Draws a type from 1 to 4. The primitive is updated straight after, so that
                    // queries made before the next step see the new shape.
                    m->mCollisionDetComponent->SetPrimitiveType(rng.Int(4) + 1);
                    m->mCollisionDetComponent->UpdatePrimitive();
                }
                break;
            case 4:
                m->SetScale(vec3(rng.Range(0.5f, 2.0f)));
                if (m->mCollisionDetComponent)
                    m->mCollisionDetComponent->UpdatePrimitive();
                break;
            default:
                Spawn("Crate.xml", vec3(rng.Range(-5, 5), rng.Range(0, 4), rng.Range(-5, 5)));
                break;
            }
        }
    }
};
} // namespace

TEST_F(PhysicsBitsTest, PileOfEveryShapeAgainstAFloorAndAWall)
{
    Lcg rng;
    BuildMixed(300, rng, 6.0f);
    RunSteps(400);
    EXPECT_EQ(0x698f51bfce7d9a85ull, mDigests.h);
}

TEST_F(PhysicsBitsTest, LatticeOfSpheresComingToRest)
{
    Spawn("Floor.xml", vec3(0.0f));
    // A 32 by 32 grid at 1.5 spacing. Start heights run from 1.00 to 1.96, so the spheres land at
    // different times: sphere 33 starts at (1.5, 1.33, 1.5).
    const int count = 1024;
    const int side = 32;
    for (int i = 0; i < count; ++i)
        Spawn("Ball.xml", vec3(static_cast<float>(i % side) * 1.5f, 1.0f + 0.01f * static_cast<float>(i % 97),
                               static_cast<float>(i / side) * 1.5f));
    RunSteps(160);
    EXPECT_EQ(0xe4ef5bf970a098f3ull, mDigests.h);
}

TEST_F(PhysicsBitsTest, TowersOfCratesAndBalls)
{
    Spawn("Floor.xml", vec3(0.0f));
    Lcg rng;
    // Eight towers, four along x and two along z, three units apart. Tower 5 stands near (3, 3),
    // and its top item, k = 14, starts at a height of 14.78. Every third item from the bottom up
    // is a ball.
    for (int t = 0; t < 8; ++t)
        for (int k = 0; k < 15; ++k)
        {
            GameObject* o = Spawn(k % 3 == 0 ? "Ball.xml" : "Crate.xml",
                                  vec3(static_cast<float>(t % 4) * 3.0f + rng.Range(-0.1f, 0.1f), 0.5f + 1.02f * k,
                                       static_cast<float>(t / 4) * 3.0f + rng.Range(-0.1f, 0.1f)));
            (void)o;
        }
    RunSteps(300);
    EXPECT_EQ(0xf6646d3137a28b66ull, mDigests.h);
}

TEST_F(PhysicsBitsTest, ShapesOnTheHexGridAndQueriesThere)
{
    // Has to be in place before cells are added. No floor is spawned in this scene; the grid's 49
    // cells, 7 columns by 7 rows, are there instead.
    nox::System::Instance()->mGridManager = new nox::GridManager();
    nox::GridManager& grid = *nox::System::Instance()->mGridManager;
    for (s32 c = -3; c <= 3; ++c)
        for (s32 r = -3; r <= 3; ++r)
        {
            nox::HexCellKey key;
            key.mColumn = c;
            key.mRow = r;
            grid.AddCell(key);
        }
    // Half the grid height above a cell's centre; the shapes are spawned from this level upwards.
    const float top = grid.CellCenter(nox::HexCellKey()).y + 0.5f * grid.GetHeight();
    Lcg rng;
    const char* kinds[] = {"Ball.xml", "Crate.xml", "Drifter.xml"};
    for (int i = 0; i < 120; ++i)
    {
        const int k = rng.Int(3);
        GameObject* o = Spawn(kinds[k], vec3(rng.Range(-8, 8), top + rng.Range(0.5f, 5.0f), rng.Range(-8, 8)));
        if (k == 2)
        {
            Collider(o).SetFlag(nox::NOX_COLL_ETHEREAL, false);
            Body(o).FindForceGen(NOX_FG_GRAVITY)->mActive = 1;
        }
    }
    for (int i = 0; i < 6; ++i)
    {
        GameObject* hex = Spawn("Puck.xml", vec3(rng.Range(-6, 6), top + 0.5f, rng.Range(-6, 6)));
        Collider(hex).SetPrimitiveType(NOX_PR_HEXAGON);
        // The cast holds only because SetPrimitiveType has just made the primitive a hexagon.
        // UpdatePrimitive comes last, once both sizes are set.
        static_cast<nox::CollisionHexagon*>(Collider(hex).mPrimitive)->mHexSide = 0.8f;
        static_cast<nox::CollisionHexagon*>(Collider(hex).mPrimitive)->mHexHeight = 0.6f;
        Body(hex).SetMass(0.0f);
        Collider(hex).UpdatePrimitive();
    }
    RunSteps(250);
    // A fresh sequence for the queries keeps them independent of how many draws building the scene
    // took.
    Lcg q;
    Record(RayDigest(q, 1500, 9.0f, nullptr));
    Record(ProbeDigest(q, 600, 9.0f));
    EXPECT_EQ(0x4a0f5f64c26a81cbull, mDigests.h);
}

TEST_F(PhysicsBitsTest, QueriesWithEveryFilterWhileTheSceneChanges)
{
    Lcg rng;
    BuildMixed(400, rng, 8.0f);
    // A few hexagons and odd shapes.
    for (int i = 0; i < 8; ++i)
    {
        GameObject* o = Spawn("Block.xml", vec3(rng.Range(-8, 8), rng.Range(0, 4), rng.Range(-8, 8)));
        if (i % 2 == 0)
        {
            Collider(o).SetPrimitiveType(NOX_PR_HEXAGON);
            static_cast<nox::CollisionHexagon*>(Collider(o).mPrimitive)->mHexSide = 1.0f;
            static_cast<nox::CollisionHexagon*>(Collider(o).mPrimitive)->mHexHeight = 0.8f;
        }
        else
        {
            Collider(o).SetPrimitiveType(NOX_PR_CAPSULE);
            o->mOrientation = glm::angleAxis(0.6f, vec3(0, 1, 0));
        }
        Collider(o).UpdatePrimitive();
    }
    // Takes the 7th, 14th, 21st handle and so on. The group is filled once and not rebuilt, though
    // later rounds remove and destroy objects.
    nox::GameObjectGroup excluded;
    int n = 0;
    for (const auto& e : mGroup.mHandles)
        if (++n % 7 == 0)
            excluded.Add(e.second);
    Lcg q;
    Record(RayDigest(q, 3000, 9.0f, &excluded));
    Record(ProbeDigest(q, 800, 9.0f));
    RunSteps(100);
    // The order matters: the first casts after Disturb run before any step, so moved and reshaped
    // members must be found without one; the last casts then see the scene stepped.
    for (int round = 1; round <= 12; ++round)
    {
        Record(RayDigest(q, 400, 9.0f, &excluded));
        Record(ProbeDigest(q, 100, 9.0f));
        Disturb(q);
        objects()->RecycleDestroyedObjects();
        Record(RayDigest(q, 300, 9.0f, &excluded));
        Step();
        Record(RayDigest(q, 300, 9.0f, &excluded));
    }
    EXPECT_EQ(0x14df56e1ee39d694ull, mDigests.h);
}

TEST_F(PhysicsBitsTest, NearestHitsAmongThousandsOfColliders)
{
    Lcg rng;
    const int count = 4096;
    // The cube root of 4096 is 16, so the side is 32 and each collider has 8 cubic units on
    // average.
    const float side = 2.0f * std::cbrt(static_cast<float>(count));
    for (int i = 0; i < count; ++i)
    {
        GameObject* o = objects()
                            ->MakeInstanceAt("Block.xml", vec3(rng.Next() * side, rng.Next() * side, rng.Next() * side),
                                             glm::quat(1, 0, 0, 0))
                            .mObject;
        // MakeInstanceAt does not put the object in the group, so it is added here; otherwise the
        // rays would not consider it.
        mGroup.Add(H(o));
        if (i % 2 == 0)
            Collider(o).SetPrimitiveType(NOX_PR_SPHERE);
        else
            static_cast<nox::CollisionBox*>(Collider(o).mPrimitive)->mHalfSize = vec3(0.5f);
        Collider(o).UpdatePrimitive();
    }
    Hash h;
    for (int i = 0; i < 3000; ++i)
    {
        // Rays run from x = -1 to x = 33, through the whole block, so many have several colliders
        // along their path and the nearest must be picked.
        const vec3 a(-1.0f, rng.Next() * side, rng.Next() * side);
        const vec3 b(side + 1.0f, rng.Next() * side, rng.Next() * side);
        const nox::Ray ray(a, b, glm::length(b - a), 0.0f);
        float t = 0;
        vec3 p(0), n(0);
        h.U(physics()->RayCastNearest(ray, mGroup, t, p, &n).mID);
        h.F(t);
        h.V(p);
        h.V(n);
    }
    Record(h.h);
    EXPECT_EQ(0xbd48170c00db385cull, mDigests.h);
}
