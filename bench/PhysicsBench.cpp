// One physics step (1/60 s) over N spheres resting on one static plane without touching
// each other; N = 64 to 16,384. Both worlds are stepped 120 times (two seconds: every
// sphere has landed and settled) before timing. Reported per step.
//
// The same scene runs in Bullet for comparison: one substep of 1/60 s, linear motion only
// (no rotation), restitution and friction 0, sleeping off on both sides. PhysicsVsBullet
// steps both worlds in turn (see SideBySide.h) and reports our step time, Bullet's
// (bullet_us), our time divided by Bullet's (ratio) and our time per body (ns_per_unit).
// scripts/bench-physics.sh prints these as a table.
#include "core/System.h"
#include "objects/GameObject.h"
#include "objects/GameObjectCollection.h"
#include "objects/GameObjectManager.h"
#include "physics/PhysicsComponent.h"
#include "physics/PhysicsManager.h"
#include "support/PhysicsManagers.h"

#include <benchmark/benchmark.h>
#include <glm/gtc/quaternion.hpp>

#include <btBulletDynamicsCommon.h>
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
constexpr float kStep = 1.0f / 60.0f;
constexpr int kSettlingSteps = 120;
constexpr float kRadius = 0.5f;
constexpr float kSpacing = 1.5f;

// Where sphere i starts: a square lattice wide enough that no two spheres touch, each a
// little higher than the last so they land over a few dozen steps.
glm::vec3 StartPosition(int i, int count)
{
    const int side = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(count))));
    const float x = static_cast<float>(i % side) * kSpacing;
    const float z = static_cast<float>(i / side) * kSpacing;
    return glm::vec3(x, 1.0f + 0.01f * static_cast<float>(i % 97), z);
}

// Our world: the engine's managers, the archetypes in a scratch folder and the group. A
// scene made while another lives shares that one's managers (ownsManagers false).
class EngineScene
{
public:
    explicit EngineScene(int count, bool ownsManagers = true)
        : mScratch("/tmp/nox_physics_bench_XXXXXX"), mOwnsManagers(ownsManagers)
    {
        mScratch.Write("Sphere.xml",
                       "<Object><Component Type=\"NOX_CT_PHYSICS\"><Mass>1</Mass><CanSleep>0</CanSleep>"
                       "<ForceGen Type=\"NOX_FG_GRAVITY\"><Gravity>0 -10 0</Gravity></ForceGen></Component>"
                       "<Component Type=\"NOX_CT_COLLISION\"><Primitive Type=\"NOX_PR_SPHERE\">"
                       "<Radius>0.5</Radius></Primitive></Component></Object>");
        mScratch.Write("Ground.xml",
                       "<Object><Component Type=\"NOX_CT_COLLISION\"><Resolve>0</Resolve>"
                       "<Primitive Type=\"NOX_PR_PLANE\"><Normal>0 1 0</Normal></Primitive></Component></Object>");
        if (mOwnsManagers)
            phystest::MakePhysicsManagers();
        nox::System* system = nox::System::Instance();

        const glm::quat unturned(1.0f, 0.0f, 0.0f, 0.0f);
        mGroup.Add(system->mObjectManager->MakeInstanceAt("Ground.xml", glm::vec3(0.0f), unturned));
        for (int i = 0; i < count; ++i)
            mGroup.Add(system->mObjectManager->MakeInstanceAt("Sphere.xml", StartPosition(i, count), unturned));
    }

    ~EngineScene()
    {
        mGroup.Clear();
        if (mOwnsManagers)
            phystest::DeletePhysicsManagers();
    }

    void Step() { Step(*nox::System::Instance()->mPhysicsManager); }
    void Step(nox::PhysicsManager& physics) { physics.Update(mGroup); }

    int Contacts() const { return nox::System::Instance()->mPhysicsManager->GetContactRegistry().GetCount(); }

private:
    // Declared first: the working directory outlives the managers and the group.
    bench::ScratchAssets mScratch;
    nox::GameObjectGroup mGroup;
    bool mOwnsManagers;
};

// The same scene in Bullet.
class BulletScene
{
public:
    explicit BulletScene(int count)
        : mDispatcher(&mConfiguration), mWorld(&mDispatcher, &mBroadphase, &mSolver, &mConfiguration),
          mPlane(btVector3(0, 1, 0), 0), mSphere(kRadius)
    {
        mWorld.setGravity(btVector3(0, -10, 0));
        Add(&mPlane, 0.0f, btVector3(0, 0, 0));
        for (int i = 0; i < count; ++i)
        {
            const glm::vec3 p = StartPosition(i, count);
            Add(&mSphere, 1.0f, btVector3(p.x, p.y, p.z));
        }
    }

    ~BulletScene()
    {
        for (auto& body : mBodies)
            mWorld.removeRigidBody(body.get());
    }

    void Step() { mWorld.stepSimulation(kStep, 1, kStep); }

private:
    void Add(btCollisionShape* shape, float mass, const btVector3& position)
    {
        btVector3 inertia(0, 0, 0);
        if (mass > 0.0f)
            shape->calculateLocalInertia(mass, inertia);
        mStates.emplace_back(new btDefaultMotionState(btTransform(btQuaternion::getIdentity(), position)));
        btRigidBody::btRigidBodyConstructionInfo info(mass, mStates.back().get(), shape, inertia);
        info.m_restitution = 0.0f;
        info.m_friction = 0.0f;
        mBodies.emplace_back(new btRigidBody(info));
        btRigidBody* body = mBodies.back().get();
        body->setAngularFactor(0.0f);
        body->setActivationState(DISABLE_DEACTIVATION);
        mWorld.addRigidBody(body);
    }

    btDefaultCollisionConfiguration mConfiguration;
    btCollisionDispatcher mDispatcher;
    btDbvtBroadphase mBroadphase;
    btSequentialImpulseConstraintSolver mSolver;
    btDiscreteDynamicsWorld mWorld;
    btStaticPlaneShape mPlane;
    btSphereShape mSphere;
    std::vector<std::unique_ptr<btDefaultMotionState>> mStates;
    std::vector<std::unique_ptr<btRigidBody>> mBodies;
};

void PhysicsStep(benchmark::State& state)
{
    EngineScene scene(static_cast<int>(state.range(0)));
    for (int i = 0; i < kSettlingSteps; ++i)
        scene.Step();
    for (auto _ : state)
        scene.Step();
    state.counters["contacts"] = scene.Contacts();
}
BENCHMARK(PhysicsStep)->RangeMultiplier(4)->Range(64, 16384)->Unit(benchmark::kMicrosecond);

void BulletStep(benchmark::State& state)
{
    BulletScene scene(static_cast<int>(state.range(0)));
    for (int i = 0; i < kSettlingSteps; ++i)
        scene.Step();
    for (auto _ : state)
        scene.Step();
}
BENCHMARK(BulletStep)->RangeMultiplier(4)->Range(64, 16384)->Unit(benchmark::kMicrosecond);

void PhysicsVsBullet(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    EngineScene ours(count);
    BulletScene bullet(count);
    for (int i = 0; i < kSettlingSteps; ++i)
    {
        ours.Step();
        bullet.Step();
    }
    // About a millisecond of our steps per batch at every size.
    const int batch = count < 16384 ? 16384 / count : 1;
    bench::RunSideBySide(
        state, count, batch, [&ours] { ours.Step(); }, [&bullet] { bullet.Step(); });
    state.counters["contacts"] = ours.Contacts();
}
// Our cost per body at 16,384 bodies over that at 64, both scenes stepped in turn (256
// steps of the small one, one of the large) so both meet the same state of the machine.
void PhysicsPerBodyGrowth(benchmark::State& state)
{
    constexpr int kSmall = 64;
    constexpr int kLarge = 16384;
    EngineScene small(kSmall);
    EngineScene large(kLarge, false);
    // Each scene has a physics manager of its own, as a game state steps one group.
    nox::PhysicsManager largePhysics;
    for (int i = 0; i < kSettlingSteps; ++i)
    {
        small.Step();
        large.Step(largePhysics);
    }
    bench::RunSideBySide(
        state, kLarge, 1, [&] { large.Step(largePhysics); },
        [&small]
        {
            for (int i = 0; i < kLarge / kSmall; ++i)
                small.Step();
        });
    // Bullet's side here is the small scene: the ratio is the growth of the cost per body.
    state.counters["growth"] = state.counters["ratio"];
    state.counters.erase("ratio");
    state.counters.erase("bullet_us");
}
BENCHMARK(PhysicsPerBodyGrowth)->UseManualTime()->Unit(benchmark::kMicrosecond);

BENCHMARK(PhysicsVsBullet)->RangeMultiplier(4)->Range(64, 16384)->UseManualTime()->Unit(benchmark::kMicrosecond);
} // namespace
