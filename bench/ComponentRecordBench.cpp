// The component records of the rewind's walk alone, made with the classes' plans and field
// by field, side by side in the same process over the same objects.
//
// ComponentRecordSave/N/kinds and ComponentRecordLoad/N/kinds: N crates as the game's
// rewindable objects are (graphics, a body with gravity, a box collider, a time
// component), moved by hand every step (position, orientation, velocity), write the
// records of their components against their archetype's at plain positions, and read them
// back; `kinds` picks the components (1 graphics, 2 body with its generator's record,
// 4 collider, 8 time; 15 all). Each step times one pass with the plans (ns_per_object) and
// one walked field by field (walk_ns_per_object), taking turns at going first; the
// counters are medians over the steps, and ratio is the plans' time over the walk's. On a
// processor without the plans' instructions both passes walk.
#include "core/FrameRateController.h"
#include "core/System.h"
#include "game/Registration.h"
#include "game/rewind/RewindRecords.h"
#include "game/rewind/TimeRewindComponent.h"
#include "graphics/GraphicsComponent.h"
#include "objects/GameObject.h"
#include "objects/GameObjectCollection.h"
#include "objects/GameObjectManager.h"
#include "objects/RecordPlan.h"
#include "physics/CollisionDetComponent.h"
#include "physics/PhysicsComponent.h"
#include "support/PhysicsManagers.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <glm/gtc/quaternion.hpp>

#include <chrono>
#include <vector>

#include "ScratchAssets.h"

namespace
{
const char kCrate[] = "<Object><Type>GAME_GOT_CAN_REWIND</Type><Component Type=\"NOX_CT_GRAPHICS\"/>"
                      "<Component Type=\"NOX_CT_PHYSICS\"><Mass>2</Mass><ForceGen Type=\"NOX_FG_GRAVITY\">"
                      "<Gravity>0 -10 0</Gravity></ForceGen></Component><Component Type=\"NOX_CT_COLLISION\">"
                      "<Primitive Type=\"NOX_PR_BOX\"><HalfSize>0.5 0.5 0.5</HalfSize></Primitive></Component>"
                      "<Component Type=\"GAME_CT_TIMEREWIND\"/></Object>";

// More than the four records of a crate.
constexpr std::size_t kRoomPerObject = 256;

class CrateScene
{
public:
    explicit CrateScene(int count) : mScratch("/tmp/nox_record_plan_bench_XXXXXX")
    {
        mScratch.Write("Crate.xml", kCrate);
        phystest::MakePhysicsManagers();
        nox::System* system = nox::System::Instance();
        AddGameEnumTables(*system->mStringToEnum);
        RegisterGameComponents();
        system->mFrameRateController = new nox::FrameRateController(60.0f);
        nox::GameObjectCollectionManager::Instance()->PushStack();
        nox::GameObjectManager& objects = *system->mObjectManager;
        const glm::quat unturned(1.0f, 0.0f, 0.0f, 0.0f);
        for (int i = 0; i < count; ++i)
        {
            const glm::vec3 at(float(i % 100) * 1.5f, 1.0f, float(i / 100) * 2.0f);
            nox::GameObject* crate = objects.MakeInstanceAt("Crate.xml", at, unturned).mObject;
            mCrates.push_back(crate);
        }
        mMaster = objects.FindMaster(mCrates.front()->mArchetypeHash);
        mRecords.resize(mCrates.size() * kRoomPerObject);
    }

    ~CrateScene()
    {
        nox::GameObjectManager& objects = *nox::System::Instance()->mObjectManager;
        for (nox::GameObject* crate : mCrates)
            objects.DestroyObject(crate);
        objects.RecycleDestroyedObjects();
        nox::System* system = nox::System::Instance();
        delete system->mFrameRateController;
        system->mFrameRateController = nullptr;
        phystest::DeletePhysicsManagers();
        nox::System::DeleteInstance();
        nox::NOXDeleteSingletons();
    }

    CrateScene(const CrateScene&) = delete;
    CrateScene& operator=(const CrateScene&) = delete;

    void Move()
    {
        const glm::quat turn = glm::angleAxis(0.01f, glm::vec3(0.0f, 1.0f, 0.0f));
        for (nox::GameObject* crate : mCrates)
        {
            crate->mPosition += glm::vec3(0.01f, 0.02f, -0.01f);
            crate->mOrientation = glm::normalize(turn * crate->mOrientation);
            crate->mPhysicsComponent->mVelocity += glm::vec3(0.0f, -0.1f, 0.0f);
        }
    }

    // The components recorded (the benchmark's second argument).
    int mKinds = 15;

    void Save()
    {
        u8* at = mRecords.data();
        const nox::GameObject& m = *mMaster;
        TimeRewindComponent* masterTime = FindTimeRewindComponent(m);
        for (nox::GameObject* crate : mCrates)
        {
            if (mKinds & 1)
                at = crate->mGraphicsComponent->SaveStateAt(at, m.mGraphicsComponent, true);
            if (mKinds & 2)
                at = crate->mPhysicsComponent->SaveStateAt(at, m.mPhysicsComponent, true);
            if (mKinds & 4)
                at = crate->mCollisionDetComponent->SaveStateAt(at, m.mCollisionDetComponent, true);
            if (mKinds & 8)
                at = FindTimeRewindComponent(*crate)->SaveStateAt(at, masterTime, true);
        }
        benchmark::DoNotOptimize(at);
        benchmark::ClobberMemory();
    }

    void Load()
    {
        const u8* at = mRecords.data();
        const nox::GameObject& m = *mMaster;
        TimeRewindComponent* masterTime = FindTimeRewindComponent(m);
        for (nox::GameObject* crate : mCrates)
        {
            if (mKinds & 1)
                at = crate->mGraphicsComponent->LoadStateAt(at, m.mGraphicsComponent);
            if (mKinds & 2)
                at = crate->mPhysicsComponent->LoadStateAt(at, m.mPhysicsComponent);
            if (mKinds & 4)
                at = crate->mCollisionDetComponent->LoadStateAt(at, m.mCollisionDetComponent);
            if (mKinds & 8)
                at = FindTimeRewindComponent(*crate)->LoadStateAt(at, masterTime);
        }
        benchmark::DoNotOptimize(at);
        benchmark::ClobberMemory();
    }

private:
    bench::ScratchAssets mScratch;
    std::vector<nox::GameObject*> mCrates;
    const nox::GameObject* mMaster = nullptr;
    std::vector<u8> mRecords;
};

double Seconds()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

double Median(std::vector<double>& samples)
{
    std::nth_element(samples.begin(), samples.begin() + samples.size() / 2, samples.end());
    return samples[samples.size() / 2];
}

template <class Pass> double TimedPass(bool wide, Pass pass)
{
    nox::UseWideRecords(wide);
    const double start = Seconds();
    pass();
    return Seconds() - start;
}

void SideBySide(benchmark::State& state, bool loading)
{
    const int count = static_cast<int>(state.range(0));
    CrateScene scene(count);
    scene.mKinds = static_cast<int>(state.range(1));
    const bool was = nox::UseWideRecords(true);
    std::vector<double> wide;
    std::vector<double> walked;
    // The pass that goes first meets colder caches: the two take turns.
    bool wideFirst = true;
    for (auto _ : state)
    {
        scene.Move();
        if (loading)
            scene.Save();
        auto pass = [&scene, loading] { loading ? scene.Load() : scene.Save(); };
        if (wideFirst)
        {
            wide.push_back(TimedPass(true, pass));
            walked.push_back(TimedPass(false, pass));
        }
        else
        {
            walked.push_back(TimedPass(false, pass));
            wide.push_back(TimedPass(true, pass));
        }
        wideFirst = !wideFirst;
        state.SetIterationTime(wide.back());
    }
    nox::UseWideRecords(was);
    const double wideNs = Median(wide) / count * 1e9;
    const double walkedNs = Median(walked) / count * 1e9;
    state.counters["ns_per_object"] = wideNs;
    state.counters["walk_ns_per_object"] = walkedNs;
    state.counters["ratio"] = walkedNs > 0.0 ? wideNs / walkedNs : 0.0;
}

void ComponentRecordSave(benchmark::State& state)
{
    SideBySide(state, false);
}
BENCHMARK(ComponentRecordSave)
    ->ArgsProduct({{100, 1000, 10000}, {15, 1, 2, 4, 8}})
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

void ComponentRecordLoad(benchmark::State& state)
{
    SideBySide(state, true);
}
BENCHMARK(ComponentRecordLoad)
    ->ArgsProduct({{100, 1000, 10000}, {15, 1, 2, 4, 8}})
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);
} // namespace
