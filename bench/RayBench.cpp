// 1,000 thin rays, each asking for its nearest hit, across a cube of N colliders (half
// spheres, half boxes, all 1 unit across, scattered by a fixed sequence); N = 64 to
// 16,384. Reported per batch of 1,000 rays; the scene is built (and, for Bullet, its
// bounds updated) before timing.
//
// The same scene and rays go through Bullet's collision world (rayTest with its closest-hit
// callback over its default dynamic-tree broad phase). RayCastVsBullet runs both batches in
// turn and reports our time (the benchmark's time), Bullet's (bullet_us), our time divided
// by Bullet's (ratio) and how many rays hit something on each side (hits, bullet_hits),
// which should agree for the comparison to mean anything. They may differ by a few rays that
// pass within a thousandth of a unit of a box's edge: the slab test here is exact, while
// Bullet's convex ray cast counts such near misses as hits.
#include "core/System.h"
#include "objects/GameObject.h"
#include "objects/GameObjectCollection.h"
#include "objects/GameObjectManager.h"
#include "physics/PhysicsManager.h"
#include "physics/Ray.h"
#include "support/PhysicsManagers.h"

#include <benchmark/benchmark.h>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <btBulletCollisionCommon.h>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

#include "ScratchAssets.h"
#include "SideBySide.h"

namespace
{
constexpr int kRays = 1000;
constexpr float kHalf = 0.5f;

// A fixed sequence of numbers in [0, 1), the same on every run and platform.
class Sequence
{
public:
    float Next()
    {
        mState = mState * 6364136223846793005ull + 1442695040888963407ull;
        return static_cast<float>(mState >> 40) / 16777216.0f;
    }

private:
    unsigned long long mState = 0x2545F4914F6CDD1Dull;
};

struct Scene
{
    // Centres; even indices are spheres, odd ones boxes.
    std::vector<glm::vec3> centres;
    std::vector<glm::vec3> starts;
    std::vector<glm::vec3> ends;
};

// Colliders fill a cube whose side grows with N so the density stays the same; every ray
// crosses the cube from its -x face to its +x face.
Scene MakeScene(int count)
{
    Scene scene;
    Sequence sequence;
    const float side = 2.0f * std::cbrt(static_cast<float>(count));
    for (int i = 0; i < count; ++i)
    {
        const float x = sequence.Next() * side;
        const float y = sequence.Next() * side;
        const float z = sequence.Next() * side;
        scene.centres.emplace_back(x, y, z);
    }
    for (int i = 0; i < kRays; ++i)
    {
        const float y0 = sequence.Next() * side;
        const float z0 = sequence.Next() * side;
        const float y1 = sequence.Next() * side;
        const float z1 = sequence.Next() * side;
        scene.starts.emplace_back(-1.0f, y0, z0);
        scene.ends.emplace_back(side + 1.0f, y1, z1);
    }
    return scene;
}

// Our world: the engine's managers, the archetypes in a scratch folder and the group.
class EngineScene
{
public:
    explicit EngineScene(const Scene& scene) : mScratch("/tmp/nox_ray_bench_XXXXXX")
    {
        mScratch.Write("Ball.xml",
                       "<Object><Component Type=\"NOX_CT_COLLISION\"><Resolve>0</Resolve>"
                       "<Primitive Type=\"NOX_PR_SPHERE\"><Radius>0.5</Radius></Primitive></Component></Object>");
        mScratch.Write("Cube.xml", "<Object><Component Type=\"NOX_CT_COLLISION\"><Resolve>0</Resolve>"
                                   "<Primitive Type=\"NOX_PR_BOX\"><HalfSize>0.5 0.5 0.5</HalfSize></Primitive>"
                                   "</Component></Object>");
        phystest::MakePhysicsManagers();
        nox::System* system = nox::System::Instance();

        const glm::quat unturned(1.0f, 0.0f, 0.0f, 0.0f);
        for (size_t i = 0; i < scene.centres.size(); ++i)
            mGroup.Add(system->mObjectManager->MakeInstanceAt(i % 2 == 0 ? "Ball.xml" : "Cube.xml", scene.centres[i],
                                                              unturned));
        for (size_t i = 0; i < scene.starts.size(); ++i)
            mRays.emplace_back(scene.starts[i], scene.ends[i], glm::length(scene.ends[i] - scene.starts[i]), 0.0f);
    }

    ~EngineScene()
    {
        mGroup.Clear();
        phystest::DeletePhysicsManagers();
    }

    // Casts every ray; returns how many hit something.
    int CastAll()
    {
        const nox::PhysicsManager* physics = nox::System::Instance()->mPhysicsManager;
        int hits = 0;
        for (const nox::Ray& ray : mRays)
        {
            float t = 0.0f;
            glm::vec3 point(0.0f);
            glm::vec3 normal(0.0f);
            const nox::GameObjectHandle hit = physics->RayCastNearest(ray, mGroup, t, point, &normal);
            hits += hit.mID != 0 ? 1 : 0;
            benchmark::DoNotOptimize(t);
        }
        return hits;
    }

private:
    // Declared first: the working directory outlives the managers and the group.
    bench::ScratchAssets mScratch;
    nox::GameObjectGroup mGroup;
    std::vector<nox::Ray> mRays;
};

// The same colliders and rays in Bullet's collision world.
class BulletScene
{
public:
    explicit BulletScene(const Scene& scene)
        : mDispatcher(&mConfiguration), mWorld(&mDispatcher, &mBroadphase, &mConfiguration), mSphere(kHalf),
          mBox(btVector3(kHalf, kHalf, kHalf)), mStarts(scene.starts), mEnds(scene.ends)
    {
        // Exact shapes: no collision margin around the box.
        mBox.setMargin(0.0f);
        for (size_t i = 0; i < scene.centres.size(); ++i)
        {
            mObjects.emplace_back(new btCollisionObject());
            btCollisionObject* object = mObjects.back().get();
            object->setCollisionShape(i % 2 == 0 ? static_cast<btCollisionShape*>(&mSphere) : &mBox);
            const glm::vec3& c = scene.centres[i];
            object->setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(c.x, c.y, c.z)));
            mWorld.addCollisionObject(object);
        }
        mWorld.updateAabbs();
    }

    ~BulletScene()
    {
        for (auto& object : mObjects)
            mWorld.removeCollisionObject(object.get());
    }

    int CastAll()
    {
        int hits = 0;
        for (size_t i = 0; i < mStarts.size(); ++i)
        {
            const btVector3 from(mStarts[i].x, mStarts[i].y, mStarts[i].z);
            const btVector3 to(mEnds[i].x, mEnds[i].y, mEnds[i].z);
            btCollisionWorld::ClosestRayResultCallback callback(from, to);
            mWorld.rayTest(from, to, callback);
            hits += callback.hasHit() ? 1 : 0;
            benchmark::DoNotOptimize(callback.m_closestHitFraction);
        }
        return hits;
    }

private:
    btDefaultCollisionConfiguration mConfiguration;
    btCollisionDispatcher mDispatcher;
    btDbvtBroadphase mBroadphase;
    btCollisionWorld mWorld;
    btSphereShape mSphere;
    btBoxShape mBox;
    std::vector<glm::vec3> mStarts;
    std::vector<glm::vec3> mEnds;
    std::vector<std::unique_ptr<btCollisionObject>> mObjects;
};

void RayCastNearest(benchmark::State& state)
{
    const Scene scene = MakeScene(static_cast<int>(state.range(0)));
    EngineScene ours(scene);
    int hits = 0;
    for (auto _ : state)
        hits = ours.CastAll();
    state.counters["hits"] = hits;
}
BENCHMARK(RayCastNearest)->RangeMultiplier(4)->Range(64, 16384)->Unit(benchmark::kMicrosecond);

void BulletRayTest(benchmark::State& state)
{
    const Scene scene = MakeScene(static_cast<int>(state.range(0)));
    BulletScene bullet(scene);
    int hits = 0;
    for (auto _ : state)
        hits = bullet.CastAll();
    state.counters["hits"] = hits;
}
BENCHMARK(BulletRayTest)->RangeMultiplier(4)->Range(64, 16384)->Unit(benchmark::kMicrosecond);

void RayCastVsBullet(benchmark::State& state)
{
    const Scene scene = MakeScene(static_cast<int>(state.range(0)));
    EngineScene ours(scene);
    BulletScene bullet(scene);
    int oursHits = 0;
    int bulletHits = 0;
    bench::RunSideBySide(
        state, kRays, 1, [&] { oursHits = ours.CastAll(); }, [&] { bulletHits = bullet.CastAll(); });
    state.counters["hits"] = oursHits;
    state.counters["bullet_hits"] = bulletHits;
}
BENCHMARK(RayCastVsBullet)->RangeMultiplier(4)->Range(64, 16384)->UseManualTime()->Unit(benchmark::kMicrosecond);
} // namespace
