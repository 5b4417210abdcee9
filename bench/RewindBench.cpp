// The time rewind's per-step work and the history's size, over crates made as the game's
// rewindable objects are (transform, graphics, body with gravity, box collider,
// attachment and time component).
//
// RewindRecord/N and RewindLoad/N: recording a step (RewindSaving) and setting the world
// to a recorded step (LoadSnapshot, stepping back and forth through the history one step
// at a time as playback does) with N = 100, 1,000 and 10,000 crates that all move. Side by
// side in the same process, a plain copy of the same records (one memcpy per record out of
// the step's records). Each side is timed per step by the steady clock, and the counters
// are medians over the steps, so that steps in which the process waited for a processor
// do not count: ns_per_object (ours), copy_ns_per_object, ratio (ours over the copy) and
// bytes_per_object_step (what the packed history keeps per object and step). Recording is
// measured once the main pool has come round, as in a level played for a while.
// Goals: under 25 ns per object each way at 1,000 and 10,000.
//
// RewindBytes/<scene>: 1,000 crates under the physics step (components' updates, the
// physics step, post-updates, recording), in a settled pile, a falling pile, spinning in
// place, and with a third of them moving among settled ones, the last for a full history
// of 10,800 steps. Counters: bytes_per_object_step averaged over the recorded steps (key
// steps included), steps_in_pool (how many such steps the 150 MiB pool holds) and
// snapshots (steps the history holds at the end). Goal: at most 14 bytes where a third
// move, so that the whole 10,800 steps fit.
//
// RewindHistoryMemory records a full history of 10,800 steps at 1,000 crates (all moved
// by hand) and reports the resident memory it took, against the pools reserved.
//
// RewindLevel0TwentyMinutes plays the start level for twenty minutes of game time and
// reports the steps the history holds then.
#include "core/EngineEnums.h"
#include "core/FrameRateController.h"
#include "core/System.h"
#include "game/GameEnums.h"
#include "game/Registration.h"
#include "game/rewind/TimeRewindManager.h"
#include "objects/GameObject.h"
#include "objects/GameObjectCollection.h"
#include "objects/GameObjectManager.h"
#include "physics/PhysicsComponent.h"
#include "physics/PhysicsManager.h"
#include "support/PhysicsManagers.h"

#include "platform/Memory.h"
#include "platform/fake/FakePlatform.h"

#include <benchmark/benchmark.h>
#include <glm/gtc/quaternion.hpp>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "ScratchAssets.h"
#include "StartLevel.h"

namespace
{
constexpr double kMiB = 1024.0 * 1024.0;
constexpr float kStep = 1.0f / 60.0f;

const char kCrate[] =
    "<Object><Type>GAME_GOT_CAN_REWIND</Type><Component Type=\"NOX_CT_GRAPHICS\"/>"
    "<Component Type=\"NOX_CT_PHYSICS\"><Mass>2</Mass><ForceGen Type=\"NOX_FG_GRAVITY\">"
    "<Gravity>0 -10 0</Gravity></ForceGen></Component><Component Type=\"NOX_CT_COLLISION\">"
    "<Primitive Type=\"NOX_PR_BOX\"><HalfSize>0.5 0.5 0.5</HalfSize></Primitive></Component>"
    "<Component Type=\"GAME_CT_TIMEREWIND\"/></Object>";
// A crate that falls and never sleeps.
const char kFaller[] =
    "<Object><Type>GAME_GOT_CAN_REWIND</Type><Component Type=\"NOX_CT_GRAPHICS\"/>"
    "<Component Type=\"NOX_CT_PHYSICS\"><Mass>2</Mass><CanSleep>0</CanSleep><ForceGen Type=\"NOX_FG_GRAVITY\">"
    "<Gravity>0 -10 0</Gravity></ForceGen></Component><Component Type=\"NOX_CT_COLLISION\">"
    "<Primitive Type=\"NOX_PR_BOX\"><HalfSize>0.5 0.5 0.5</HalfSize></Primitive></Component>"
    "<Component Type=\"GAME_CT_TIMEREWIND\"/></Object>";
// A crate that floats: no gravity, turned by a game component as spinners and moving
// platforms are.
const char kFloater[] =
    "<Object><Type>GAME_GOT_CAN_REWIND</Type><Component Type=\"NOX_CT_GRAPHICS\"/>"
    "<Component Type=\"NOX_CT_PHYSICS\"><Mass>2</Mass><CanSleep>0</CanSleep></Component>"
    "<Component Type=\"NOX_CT_COLLISION\"><Resolve>0</Resolve>"
    "<Primitive Type=\"NOX_PR_BOX\"><HalfSize>0.5 0.5 0.5</HalfSize></Primitive></Component>"
    "<Component Type=\"GAME_CT_TIMEREWIND\"/></Object>";
const char kFloor[] =
    "<Object><Component Type=\"NOX_CT_COLLISION\"><Resolve>0</Resolve>"
    "<Primitive Type=\"NOX_PR_PLANE\"><Normal>0 1 0</Normal></Primitive></Component></Object>";

enum class Layout
{
    // On a lattice, moved by hand every step (position, orientation and velocity).
    kMovedByHand,
    // Columns of ten on the floor, settled (and asleep) before recording.
    kSettledPile,
    // A lattice high above the floor, falling.
    kFallingPile,
    // Floating in place, each turning about its own axis.
    kSpinning,
    // Two thirds settled on the floor, one third turning and rising and sinking above them.
    kThirdMoving,
};
// N crates and a rewind manager with the game's pools, driven as the gameplay state
// drives them: components' updates, the physics step, post-updates, then the recording.
class RewindScene
{
public:
    RewindScene(int count, Layout layout) : mScratch("/tmp/nox_rewind_bench_XXXXXX"), mLayout(layout)
    {
        mScratch.Write("Crate.xml", kCrate);
        mScratch.Write("Faller.xml", kFaller);
        mScratch.Write("Floater.xml", kFloater);
        mScratch.Write("Floor.xml", kFloor);
        phystest::MakePhysicsManagers();
        nox::System* system = nox::System::Instance();
        AddGameEnumTables(*system->mStringToEnum);
        RegisterGameComponents();
        system->mFrameRateController = new nox::FrameRateController(60.0f);
        nox::GameObjectCollectionManager::Instance()->PushStack();
        mResidentBefore = plat::ResidentBytes();
        mRewind = std::make_unique<TimeRewindManager>();
        mRewind->Load();
        mRewind->Init();

        nox::GameObjectManager& objects = *system->mObjectManager;
        const glm::quat unturned(1.0f, 0.0f, 0.0f, 0.0f);
        if (layout != Layout::kMovedByHand)
            mObjects.Add(objects.MakeInstanceAt("Floor.xml", glm::vec3(0.0f), unturned));
        for (int i = 0; i < count; ++i)
        {
            const bool floats = layout == Layout::kSpinning || (layout == Layout::kThirdMoving && i % 3 == 0);
            const char* archetype = floats ? "Floater.xml" : layout == Layout::kFallingPile ? "Faller.xml" : "Crate.xml";
            nox::GameObjectHandle crate = objects.MakeInstanceAt(archetype, Place(i, count), unturned);
            mObjects.Add(crate);
            if (layout == Layout::kMovedByHand || floats)
                mMoving.push_back(crate.mObject);
        }
    }

    ~RewindScene()
    {
        mObjects.Clear();
        mRewind->UnInit();
        mRewind->Unload();
        mRewind.reset();
        nox::System* system = nox::System::Instance();
        delete system->mFrameRateController;
        system->mFrameRateController = nullptr;
        phystest::DeletePhysicsManagers();
        nox::System::DeleteInstance();
        nox::NOXDeleteSingletons();
    }

    RewindScene(const RewindScene&) = delete;
    RewindScene& operator=(const RewindScene&) = delete;

    // One step of running time without its recording.
    void Advance()
    {
        nox::System* system = nox::System::Instance();
        const float clock = system->mFrameRateController->mLevelClock += kStep;
        if (mLayout == Layout::kMovedByHand)
        {
            const glm::quat turn = glm::angleAxis(0.01f, glm::vec3(0.0f, 1.0f, 0.0f));
            for (nox::GameObject* object : mMoving)
            {
                object->mPosition += glm::vec3(0.01f, 0.02f, -0.01f);
                object->mOrientation = glm::normalize(turn * object->mOrientation);
                object->mPhysicsComponent->mVelocity += glm::vec3(0.0f, -0.1f, 0.0f);
            }
            return;
        }
        mObjects.UpdateAll();
        // What a spinner or a moving platform does in its update.
        for (std::size_t i = 0; i < mMoving.size(); ++i)
        {
            nox::GameObject* object = mMoving[i];
            object->Rotate(glm::vec3(0.0f, 1.0f, 0.0f), 2.0f + 0.01f * float(i % 17));
            if (mLayout == Layout::kThirdMoving)
                object->mPosition.y = 3.0f + 0.5f * std::sin(2.0f * clock + 0.1f * float(i % 29));
        }
        system->mPhysicsManager->Update(mObjects);
        mObjects.PostUpdateAll();
    }

    // A step of running time, recorded.
    void Step()
    {
        Advance();
        mRewind->RewindSaving();
    }

    TimeRewindManager& Rewind() { return *mRewind; }

    // Records until the main pool's write head has come round once, so that the measured
    // steps write to pages the history has touched before, as in a level played for a
    // while (a page's first touch is the price of reserving the pool lazily).
    void FillPool()
    {
        const nox::MemoryPool& pool = mRewind->GetHistory().Pool();
        const u8* last = pool.mWritePos;
        do
        {
            last = pool.mWritePos;
            Step();
        } while (pool.mWritePos >= last);
    }

    std::size_t mResidentBefore;

private:
    glm::vec3 Place(int i, int count) const
    {
        const float x = float(i % 100) * 1.5f;
        const float z = float((i / 100) % 100) * 1.5f;
        switch (mLayout)
        {
        case Layout::kSettledPile:
            return glm::vec3(float(i % 100 % 10) * 1.5f, 0.5f + float(i / 100) * 1.01f, float(i % 100 / 10) * 1.5f);
        case Layout::kFallingPile:
            return glm::vec3(float(i % 10) * 1.5f, 40.0f + float(i / 100) * 1.5f, float(i / 10 % 10) * 1.5f);
        case Layout::kSpinning:
            return glm::vec3(x, 2.0f, z);
        case Layout::kThirdMoving:
            return glm::vec3(x, i % 3 == 0 ? 3.0f : 0.5f, z);
        case Layout::kMovedByHand:
            break;
        }
        return glm::vec3(x, 1.0f, float(i / 100) * 2.0f + float(count % 2));
    }

    // Declared first: the working directory outlives the managers.
    bench::ScratchAssets mScratch;
    Layout mLayout;
    std::unique_ptr<TimeRewindManager> mRewind;
    nox::GameObjectGroup mObjects;
    std::vector<nox::GameObject*> mMoving;
};

// One memcpy per record of the step into `into`: a plain copy of the same records.
void CopyRecords(RewindFrame& frame, std::vector<u8>& into)
{
    u8* at = into.data();
    for (const FrameRecord& record : frame.Records())
    {
        std::memcpy(at, frame.Data(record), record.mBytes);
        at += record.mBytes;
    }
    benchmark::ClobberMemory();
}

double Seconds()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

double Median(std::vector<double>& samples)
{
    if (samples.empty())
        return 0.0;
    std::nth_element(samples.begin(), samples.begin() + samples.size() / 2, samples.end());
    return samples[samples.size() / 2];
}

// Each side is timed per step by the steady clock; the figures are the medians over the
// steps, so that steps in which the process waited for the processor do not count.
void Report(benchmark::State& state, std::vector<double>& ours, std::vector<double>& copies, int count)
{
    const double oursNs = Median(ours) / count * 1e9;
    const double copyNs = Median(copies) / count * 1e9;
    state.counters["ns_per_object"] = oursNs;
    state.counters["copy_ns_per_object"] = copyNs;
    state.counters["ratio"] = copyNs > 0.0 ? oursNs / copyNs : 0.0;
}

double BytesPerObjectStep(const RewindHistory& history, int count)
{
    if (history.Empty())
        return 0.0;
    return double(history.BytesInUse()) / double(history.Count()) / double(count);
}

void RewindRecord(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    RewindScene scene(count, Layout::kMovedByHand);
    RewindHistory& history = scene.Rewind().GetHistory();
    scene.FillPool();
    std::vector<u8> copy(history.Frame(history.Count() - 1)->Bytes() + 64);
    std::vector<double> ours;
    std::vector<double> copies;
    for (auto _ : state)
    {
        scene.Advance();
        const double start = Seconds();
        scene.Rewind().RewindSaving();
        const double middle = Seconds();
        RewindFrame& frame = *history.Frame(history.Count() - 1);
        const double copyStart = Seconds();
        CopyRecords(frame, copy);
        const double end = Seconds();
        ours.push_back(middle - start);
        copies.push_back(end - copyStart);
        state.SetIterationTime(middle - start);
    }
    Report(state, ours, copies, count);
    state.counters["bytes_per_object_step"] = BytesPerObjectStep(history, count);
}
BENCHMARK(RewindRecord)->Arg(100)->Arg(1000)->Arg(10000)->UseManualTime()->Unit(benchmark::kMicrosecond);

void RewindLoad(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    RewindScene scene(count, Layout::kMovedByHand);
    constexpr u32 kSteps = 64;
    for (u32 i = 0; i < kSteps; ++i)
        scene.Step();
    TimeRewindManager& rewind = scene.Rewind();
    RewindHistory& history = rewind.GetHistory();
    nox::GameObjectGroup& rewindables = *rewind.GetRewindables();
    std::vector<u8> copy(history.Frame(kSteps - 1)->Bytes() + 64);
    // Back from the newest to the oldest and forward again, one step per load.
    s32 next = kSteps - 2;
    s32 direction = -1;
    std::vector<double> ours;
    std::vector<double> copies;
    for (auto _ : state)
    {
        const double start = Seconds();
        rewind.LoadSnapshot(static_cast<u32>(next), rewindables);
        const double middle = Seconds();
        RewindFrame& frame = *history.Frame(static_cast<u32>(next));
        const double copyStart = Seconds();
        CopyRecords(frame, copy);
        const double end = Seconds();
        ours.push_back(middle - start);
        copies.push_back(end - copyStart);
        state.SetIterationTime(middle - start);
        if (next + direction < 0 || next + direction >= static_cast<s32>(kSteps))
            direction = -direction;
        next += direction;
    }
    Report(state, ours, copies, count);
    state.counters["bytes_per_object_step"] = BytesPerObjectStep(history, count);
}
BENCHMARK(RewindLoad)->Arg(100)->Arg(1000)->Arg(10000)->UseManualTime()->Unit(benchmark::kMicrosecond);

void RecordScene(benchmark::State& state, Layout layout, int settle, int steps)
{
    constexpr int kCount = 1000;
    for (auto _ : state)
    {
        RewindScene scene(kCount, layout);
        for (int i = 0; i < settle; ++i)
            scene.Advance();
        // The history starts with the measured steps.
        scene.Rewind().ClearHistory();
        for (int i = 0; i < steps; ++i)
            scene.Step();
        const RewindHistory& history = scene.Rewind().GetHistory();
        const double bytes = BytesPerObjectStep(history, kCount);
        state.counters["bytes_per_object_step"] = bytes;
        state.counters["steps_in_pool"] =
            bytes > 0.0 ? double(TimeRewindManager::kMainPoolBytes) / (bytes * kCount) : 0.0;
        state.counters["snapshots"] = history.Count();
    }
}

void RewindBytesSettledPile(benchmark::State& state)
{
    RecordScene(state, Layout::kSettledPile, 600, 600);
}
BENCHMARK(RewindBytesSettledPile)->Iterations(1)->Unit(benchmark::kMillisecond);

void RewindBytesFallingPile(benchmark::State& state)
{
    RecordScene(state, Layout::kFallingPile, 0, 120);
}
BENCHMARK(RewindBytesFallingPile)->Iterations(1)->Unit(benchmark::kMillisecond);

void RewindBytesSpinning(benchmark::State& state)
{
    RecordScene(state, Layout::kSpinning, 0, 600);
}
BENCHMARK(RewindBytesSpinning)->Iterations(1)->Unit(benchmark::kMillisecond);

void RewindBytesThirdMoving(benchmark::State& state)
{
    RecordScene(state, Layout::kThirdMoving, 300, static_cast<int>(TimeRewindManager::kHistoryLimit));
}
BENCHMARK(RewindBytesThirdMoving)->Iterations(1)->Unit(benchmark::kMillisecond);

void RewindHistoryMemory(benchmark::State& state)
{
    constexpr int kCount = 1000;
    for (auto _ : state)
    {
        RewindScene scene(kCount, Layout::kMovedByHand);
        const std::size_t before = plat::ResidentBytes();
        for (u32 i = 0; i < TimeRewindManager::kHistoryLimit; ++i)
            scene.Step();
        const std::size_t after = plat::ResidentBytes();
        const RewindHistory& history = scene.Rewind().GetHistory();
        state.counters["resident_MiB_for_history"] = double(after - before) / kMiB;
        state.counters["resident_MiB_before_recording"] = double(before - scene.mResidentBefore) / kMiB;
        state.counters["history_MiB"] = double(history.BytesInUse()) / kMiB;
        state.counters["reserved_MiB"] = double(TimeRewindManager::kMainPoolBytes +
                                                TimeRewindManager::kAlternatePoolBytes +
                                                TimeRewindManager::kScratchPoolBytes) /
                                         kMiB;
        state.counters["snapshots"] = history.Count();
        state.counters["bytes_per_object_step"] = BytesPerObjectStep(history, kCount);
    }
}
BENCHMARK(RewindHistoryMemory)->Iterations(1)->Unit(benchmark::kMillisecond);

// The start level played for twenty minutes of game time on the scripted platform, as
// fast as it steps: the hero stands where the level starts it and jumps every 3.3 s, while
// the level's own machinery (spawners, platforms, set pieces) runs on. Counters: the steps
// the history holds at the end (at most the 10,800 of the cap) and the seconds they span,
// the level's live and rewindable objects then, the packed bytes per step, and the times
// the history was cut (a death answered by a rewind, or a resume). Needs the game's assets
// in the working folder (scripts/bench.sh runs from the repository's root); saves nothing.
void RewindLevel0TwentyMinutes(benchmark::State& state)
{
    constexpr int kSteps = 20 * 60 * 60;
    if (!bench::PrepareStartLevel(state))
        return;
    for (auto _ : state)
    {
        nox::System* system = bench::StartLevel();
        TimeRewindManager& rewind = TimeRewindManager::Global();
        u32 cuts = 0;
        u32 held = 0;
        for (int step = 0; step < kSteps; ++step)
        {
            if (step % 200 == 100)
                plat::fake::PushKey(NOX_KEY_SPACE, true);
            if (step % 200 == 101)
                plat::fake::PushKey(NOX_KEY_SPACE, false);
            bench::StepFrame(system);
            const u32 now = rewind.GetHistory().Count();
            cuts += now + 1 < held ? 1 : 0;
            held = now;
        }
        const RewindHistory& history = rewind.GetHistory();
        state.counters["snapshots"] = history.Count();
        state.counters["seconds_held"] = history.Count() / 60.0;
        state.counters["history_cuts"] = cuts;
        state.counters["objects"] = double(system->mObjectManager->mActiveObjects.size());
        state.counters["rewindable_objects"] = rewind.GetRewindables() ? double(rewind.GetRewindables()->Size()) : 0.0;
        state.counters["bytes_per_step"] = history.Empty() ? 0.0 : double(history.BytesInUse()) / history.Count();
        state.counters["steps_in_pool"] =
            history.Empty() ? 0.0 : double(TimeRewindManager::kMainPoolBytes) / (double(history.BytesInUse()) / history.Count());
        system->Shutdown();
        nox::System::DeleteInstance();
        nox::NOXDeleteSingletons();
        plat::fake::Reset();
    }
}
BENCHMARK(RewindLevel0TwentyMinutes)->Iterations(1)->Unit(benchmark::kSecond);

} // namespace
