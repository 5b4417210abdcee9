// The time rewind's per-step work over N rewindable objects (N = 100, 1,000, 10,000), a
// tenth of them moving: recording a step (RewindSaving) and setting the world to a
// recorded step (LoadSnapshot). Reported per object: time; per step: the bytes the step
// takes in the main pool and the bookkeeping bytes per object and step (the record's
// position entry plus the step's share of its snapshot). Both are measured on a full
// history, whose pages have been touched once already. RewindHistoryMemory records a
// full history of 10,800 steps at 1,000 objects and reports the resident memory it took,
// against the pools reserved.
//
// Goals: under 50 ns per object to record and to load.
#include "core/System.h"
#include "game/GameEnums.h"
#include "game/Registration.h"
#include "game/rewind/TimeRewindManager.h"
#include "objects/GameObject.h"
#include "objects/GameObjectCollection.h"
#include "objects/GameObjectManager.h"
#include "physics/PhysicsComponent.h"
#include "support/PhysicsManagers.h"

#include "platform/Memory.h"

#include <benchmark/benchmark.h>
#include <glm/gtc/quaternion.hpp>

#include <memory>
#include <vector>

#include "ScratchAssets.h"

namespace
{
constexpr double kMiB = 1024.0 * 1024.0;

// N crates as the game's rewindable objects are made (transform, graphics, body, collider,
// attachment and time component), recorded by a rewind manager with the game's pools.
class RewindScene
{
public:
    explicit RewindScene(int count) : mScratch("/tmp/nox_rewind_bench_XXXXXX")
    {
        mScratch.Write("Crate.xml",
                       "<Object><Type>GAME_GOT_CAN_REWIND</Type><Component Type=\"NOX_CT_GRAPHICS\"/>"
                       "<Component Type=\"NOX_CT_PHYSICS\"><Mass>2</Mass><ForceGen Type=\"NOX_FG_GRAVITY\">"
                       "<Gravity>0 -10 0</Gravity></ForceGen></Component><Component Type=\"NOX_CT_COLLISION\">"
                       "<Primitive Type=\"NOX_PR_BOX\"><HalfSize>0.5 0.5 0.5</HalfSize></Primitive></Component>"
                       "<Component Type=\"GAME_CT_TIMEREWIND\"/></Object>");
        phystest::MakePhysicsManagers();
        nox::System* system = nox::System::Instance();
        AddGameEnumTables(*system->mStringToEnum);
        RegisterGameComponents();
        nox::GameObjectCollectionManager::Instance()->PushStack();
        mResidentBefore = plat::ResidentBytes();
        mRewind = std::make_unique<TimeRewindManager>();
        mRewind->Load();
        mRewind->Init();

        const glm::quat unturned(1.0f, 0.0f, 0.0f, 0.0f);
        for (int i = 0; i < count; ++i)
        {
            nox::GameObjectHandle crate = system->mObjectManager->MakeInstanceAt(
                "Crate.xml", glm::vec3(float(i % 100) * 2.0f, 1.0f, float(i / 100) * 2.0f), unturned);
            if (i % 10 == 0)
                mMoving.push_back(crate.mObject);
        }
    }

    ~RewindScene()
    {
        mRewind->UnInit();
        mRewind->Unload();
        mRewind.reset();
        phystest::DeletePhysicsManagers();
        nox::System::DeleteInstance();
        nox::NOXDeleteSingletons();
    }

    // A tenth of the objects move as bodies do in a step.
    void Move()
    {
        for (nox::GameObject* object : mMoving)
        {
            object->mPosition += glm::vec3(0.01f, 0.02f, -0.01f);
            object->mPhysicsComponent->mVelocity += glm::vec3(0.0f, -0.1f, 0.0f);
        }
    }

    TimeRewindManager& Rewind() { return *mRewind; }

    // Records until the history is full or the main pool has wrapped, so that the
    // measured steps write to pages the history has touched before, as in a level played
    // for a while (a page's first touch is the price of reserving the pools lazily).
    void FillHistory()
    {
        const RewindHistory& history = mRewind->GetHistory();
        u32 before = 0;
        do
        {
            before = history.Count();
            Move();
            mRewind->RewindSaving();
        } while (history.Count() > before && history.Count() < TimeRewindManager::kHistoryLimit);
    }

    void Report(benchmark::State& state, int count) const
    {
        const RewindHistory& history = mRewind->GetHistory();
        const RewindSnapshot& newest = history.Newest();
        state.counters["bytes_per_step"] = newest.mByteCount;
        state.counters["bookkeeping_bytes_per_object_step"] =
            (sizeof(u32) * double(newest.mRecordCount) + sizeof(RewindSnapshot)) / double(count);
    }

    std::size_t mResidentBefore;

private:
    // Declared first: the working directory outlives the managers.
    bench::ScratchAssets mScratch;
    std::unique_ptr<TimeRewindManager> mRewind;
    std::vector<nox::GameObject*> mMoving;
};

void RewindSaving(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    RewindScene scene(count);
    scene.FillHistory();
    for (auto _ : state)
    {
        scene.Move();
        scene.Rewind().RewindSaving();
    }
    state.counters["ns_per_object"] =
        benchmark::Counter(double(state.iterations()) * count, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    scene.Report(state, count);
}
BENCHMARK(RewindSaving)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

void LoadSnapshot(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    RewindScene scene(count);
    constexpr u32 kSteps = 64;
    for (u32 i = 0; i < kSteps; ++i)
    {
        scene.Move();
        scene.Rewind().RewindSaving();
    }
    nox::GameObjectGroup& rewindables = *scene.Rewind().GetRewindables();
    u32 next = 0;
    for (auto _ : state)
    {
        scene.Rewind().LoadSnapshot(next, rewindables);
        next = (next + 7) % kSteps;
    }
    state.counters["ns_per_object"] =
        benchmark::Counter(double(state.iterations()) * count, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    scene.Report(state, count);
}
BENCHMARK(LoadSnapshot)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

void RewindHistoryMemory(benchmark::State& state)
{
    constexpr int kCount = 1000;
    for (auto _ : state)
    {
        RewindScene scene(kCount);
        const std::size_t before = plat::ResidentBytes();
        for (u32 i = 0; i < TimeRewindManager::kHistoryLimit; ++i)
        {
            scene.Move();
            scene.Rewind().RewindSaving();
        }
        const std::size_t after = plat::ResidentBytes();
        const RewindHistory& history = scene.Rewind().GetHistory();
        state.counters["resident_MiB_for_history"] = double(after - before) / kMiB;
        state.counters["resident_MiB_before_recording"] = double(before - scene.mResidentBefore) / kMiB;
        state.counters["history_MiB"] = double(history.BytesInUse()) / kMiB;
        state.counters["reserved_MiB"] =
            double(TimeRewindManager::kMainPoolBytes + TimeRewindManager::kAlternatePoolBytes +
                   TimeRewindManager::kScratchPoolBytes + history.PositionCapacity() * sizeof(u32)) /
            kMiB;
        state.counters["snapshots"] = history.Count();
        scene.Report(state, kCount);
    }
}
BENCHMARK(RewindHistoryMemory)->Iterations(1)->Unit(benchmark::kMillisecond);
} // namespace
