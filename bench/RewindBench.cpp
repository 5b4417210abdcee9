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
// RewindFormatWrite/N and RewindFormatRead/N: what the record format itself costs. The
// same records, byte for byte, of the same crates (checked against the recorder's own
// before timing), written and read by a writer and a reader made by hand for this one
// crate: its 47 recorded fields as plain members of one flat struct per crate, the structs
// side by side, every field compared and copied inline, no component list, no look-up, no
// history. Reading takes a field whose bit is set and copies the archetype's otherwise.
// This is the least any recorder of these records can do per object; the step's
// difference packing and its copy into the history come on top.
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
#include "core/HashString.h"
#include "core/Resource.h"
#include "core/System.h"
#include "game/GameEnums.h"
#include "game/Registration.h"
#include "game/rewind/TimeRewindComponent.h"
#include "game/rewind/TimeRewindManager.h"
#include "graphics/GraphicsComponent.h"
#include "graphics/Material.h"
#include "graphics/Mesh.h"
#include "graphics/Shader.h"
#include "objects/GameObject.h"
#include "objects/GameObjectCollection.h"
#include "objects/GameObjectManager.h"
#include "physics/CollisionDetComponent.h"
#include "physics/ForceGenerator.h"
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

// The recorded fields of a crate, flat. Resources are compared by identity and recorded
// as the hash of their names, so each keeps both.
struct FlatCrate
{
    u32 mID;
    u32 mArchetypeHash;
    // Transform.
    float mPosition[3];
    float mOrientation[4]; // w, x, y, z: the record's order
    float mScale[3];
    u32 mFlags;
    u32 mNameHash;
    // Graphics.
    const void* mResources[3];
    u32 mResourceHashes[3];
    nox::Color mColor;
    nox::Color mRimColor;
    float mDissolveFactor;
    u8 mGraphicsFlags;
    float mDistortionScale;
    nox::Color mOutlineColor;
    // Body.
    float mVelocity[3];
    float mInverseMass;
    u8 mBodyFlags;
    glm::vec3 mLastVelocityChange;
    float mSleepMotion;
    u8 mFreezePosition[3];
    u8 mFreezeRotation[3];
    // Gravity.
    float mGravity[3];
    u8 mGravityActive;
    // Collision.
    u8 mCollisionFlags;
    float mStaticFriction;
    float mDynamicFriction;
    // Time.
    bool mGhost;
    s32 mTimeOffset;
    s32 mLastMoved;
    nox::Color mSavedRimColor;
    s32 mSavedBlendingMode;
    float mSavedDistortionScale;
};

// The component kinds of a crate, in its list's order.
constexpr u32 kCrateKinds[] = {NOX_CT_GRAPHICS, NOX_CT_PHYSICS, NOX_CT_COLLISION, NOX_CT_ATTACHMENT,
                               GAME_CT_TIMEREWIND};
constexpr std::size_t kCrateKindCount = sizeof(kCrateKinds) / sizeof(kCrateKinds[0]);

u32 ResourceHash(const nox::Resource* resource)
{
    return resource ? HashString(resource->mResourceName) : 0u;
}

// The crate's fields, or false for an object of another make.
bool Flatten(const nox::GameObject& object, FlatCrate& flat)
{
    if (object.mComponents.size() != kCrateKindCount)
        return false;
    for (std::size_t k = 0; k < kCrateKindCount; ++k)
        if (object.mComponents[k].mType != kCrateKinds[k])
            return false;
    const auto& graphics = *static_cast<const nox::GraphicsComponent*>(object.mComponents[0].mComponent);
    const auto& body = *static_cast<const nox::PhysicsComponent*>(object.mComponents[1].mComponent);
    const auto& collision = *static_cast<const nox::CollisionDetComponent*>(object.mComponents[2].mComponent);
    const auto& time = *static_cast<const TimeRewindComponent*>(object.mComponents[4].mComponent);
    if (body.mForceGenContainer.size() != 1 || body.mForceGenContainer.begin()->first != NOX_FG_GRAVITY)
        return false;
    const auto& gravity = *static_cast<const nox::GravityForceGenerator*>(body.mForceGenContainer.begin()->second);
    flat.mID = object.mID;
    flat.mArchetypeHash = object.mArchetypeHash;
    for (int i = 0; i < 3; ++i)
    {
        flat.mPosition[i] = object.mPosition[i];
        flat.mScale[i] = object.mScale[i];
        flat.mVelocity[i] = body.mVelocity[i];
        flat.mGravity[i] = gravity.mGravity[i];
        flat.mFreezePosition[i] = body.mFreezePosition[i];
        flat.mFreezeRotation[i] = body.mFreezeRotation[i];
    }
    const glm::quat& q = object.mOrientation;
    flat.mOrientation[0] = q.w;
    flat.mOrientation[1] = q.x;
    flat.mOrientation[2] = q.y;
    flat.mOrientation[3] = q.z;
    flat.mFlags = object.mFlags;
    flat.mNameHash = object.mNameHash;
    const nox::Resource* resources[3] = {graphics.mMaterial, graphics.mShader, graphics.mMesh};
    for (int i = 0; i < 3; ++i)
    {
        flat.mResources[i] = resources[i];
        flat.mResourceHashes[i] = ResourceHash(resources[i]);
    }
    flat.mColor = graphics.mColor;
    flat.mRimColor = graphics.mRimColor;
    flat.mDissolveFactor = graphics.mDissolveFactor;
    flat.mGraphicsFlags = graphics.mFlags;
    flat.mDistortionScale = graphics.mDistortionScale;
    flat.mOutlineColor = graphics.mOutlineColor;
    flat.mInverseMass = body.mInverseMass;
    flat.mBodyFlags = body.mFlags;
    flat.mLastVelocityChange = body.mLastVelocityChange;
    flat.mSleepMotion = body.mSleepMotion;
    flat.mGravityActive = gravity.mActive;
    flat.mCollisionFlags = collision.mFlags;
    flat.mStaticFriction = collision.mStaticFriction;
    flat.mDynamicFriction = collision.mDynamicFriction;
    flat.mGhost = time.mGhost;
    flat.mTimeOffset = time.mTimeOffset;
    flat.mLastMoved = time.mLastMoved;
    flat.mSavedRimColor = time.mSavedRimColor;
    flat.mSavedBlendingMode = time.mSavedBlendingMode;
    flat.mSavedDistortionScale = time.mSavedDistortionScale;
    return true;
}

inline bool Differs(float a, float b)
{
    return a != b;
}
inline bool Differs(const glm::vec3& a, const glm::vec3& b)
{
    return a.x != b.x || a.y != b.y || a.z != b.z;
}
inline bool Differs(nox::Color a, nox::Color b)
{
    return a.r != b.r || a.g != b.g || a.b != b.b || a.a != b.a;
}
template <typename T> inline bool Differs(const T& a, const T& b)
{
    return a != b;
}

// One change-masked record, the mask first.
template <typename MaskT> class FlatWriter
{
public:
    explicit FlatWriter(u8* at) : mMaskAt(at), mAt(at + sizeof(MaskT)) {}
    template <typename T> void Field(const T& value, const T& master)
    {
        if (Differs(value, master))
            Put(value);
        mBit = static_cast<MaskT>(mBit << 1);
    }
    // A resource: compared by identity, written as its hash.
    void Reference(const void* value, const void* master, u32 hash)
    {
        if (value != master)
            Put(hash);
        mBit = static_cast<MaskT>(mBit << 1);
    }
    u8* Finish()
    {
        std::memcpy(mMaskAt, &mMask, sizeof(MaskT));
        return mAt;
    }

private:
    template <typename T> void Put(const T& value)
    {
        mMask = static_cast<MaskT>(mMask | mBit);
        std::memcpy(mAt, &value, sizeof(T));
        mAt += sizeof(T);
    }
    u8* mMaskAt;
    u8* mAt;
    MaskT mMask = 0;
    MaskT mBit = 1;
};

template <typename MaskT> class FlatReader
{
public:
    explicit FlatReader(const u8* at) : mAt(at + sizeof(MaskT)) { std::memcpy(&mMask, at, sizeof(MaskT)); }
    template <typename T> void Field(T& value, const T& master)
    {
        if (mMask & mBit)
        {
            std::memcpy(&value, mAt, sizeof(T));
            mAt += sizeof(T);
        }
        else
        {
            value = master;
        }
        mBit = static_cast<MaskT>(mBit << 1);
    }
    // The hash read back is found again by identity among the archetype's (all the crates
    // share it): what a look-up by name costs is left out.
    void Reference(const void*& value, u32& hash, const void* master, u32 masterHash)
    {
        if (mMask & mBit)
        {
            std::memcpy(&hash, mAt, sizeof(u32));
            mAt += sizeof(u32);
            value = hash == masterHash ? master : nullptr;
        }
        else
        {
            value = master;
            hash = masterHash;
        }
        mBit = static_cast<MaskT>(mBit << 1);
    }
    const u8* End() const { return mAt; }

private:
    const u8* mAt;
    MaskT mMask;
    MaskT mBit = 1;
};

void StoreU32(u8*& at, u32 value)
{
    std::memcpy(at, &value, sizeof(value));
    at += sizeof(value);
}

// The crate's fields in the records' order, for the writer (a const crate) and the reader.
template <class Record, class Flat> void TransformFields(Record& r, Flat& c, const FlatCrate& m)
{
    for (int i = 0; i < 3; ++i)
        r.Field(c.mPosition[i], m.mPosition[i]);
    for (int i = 0; i < 4; ++i)
        r.Field(c.mOrientation[i], m.mOrientation[i]);
    for (int i = 0; i < 3; ++i)
        r.Field(c.mScale[i], m.mScale[i]);
    r.Field(c.mFlags, m.mFlags);
    r.Field(c.mNameHash, m.mNameHash);
}
template <class Record, class Flat> void GraphicsFields(Record& r, Flat& c, const FlatCrate& m)
{
    r.Field(c.mColor, m.mColor);
    r.Field(c.mRimColor, m.mRimColor);
    r.Field(c.mDissolveFactor, m.mDissolveFactor);
    r.Field(c.mGraphicsFlags, m.mGraphicsFlags);
    r.Field(c.mDistortionScale, m.mDistortionScale);
    r.Field(c.mOutlineColor, m.mOutlineColor);
}
template <class Record, class Flat> void BodyFields(Record& r, Flat& c, const FlatCrate& m)
{
    for (int i = 0; i < 3; ++i)
        r.Field(c.mVelocity[i], m.mVelocity[i]);
    r.Field(c.mInverseMass, m.mInverseMass);
    r.Field(c.mBodyFlags, m.mBodyFlags);
    r.Field(c.mLastVelocityChange, m.mLastVelocityChange);
    r.Field(c.mSleepMotion, m.mSleepMotion);
    for (int i = 0; i < 3; ++i)
        r.Field(c.mFreezePosition[i], m.mFreezePosition[i]);
    for (int i = 0; i < 3; ++i)
        r.Field(c.mFreezeRotation[i], m.mFreezeRotation[i]);
}
template <class Record, class Flat> void GravityFields(Record& r, Flat& c, const FlatCrate& m)
{
    for (int i = 0; i < 3; ++i)
        r.Field(c.mGravity[i], m.mGravity[i]);
    r.Field(c.mGravityActive, m.mGravityActive);
}
template <class Record, class Flat> void CollisionFields(Record& r, Flat& c, const FlatCrate& m)
{
    r.Field(c.mCollisionFlags, m.mCollisionFlags);
    r.Field(c.mStaticFriction, m.mStaticFriction);
    r.Field(c.mDynamicFriction, m.mDynamicFriction);
}
template <class Record, class Flat> void TimeFields(Record& r, Flat& c, const FlatCrate& m)
{
    r.Field(c.mGhost, m.mGhost);
    r.Field(c.mTimeOffset, m.mTimeOffset);
    r.Field(c.mLastMoved, m.mLastMoved);
    r.Field(c.mSavedRimColor, m.mSavedRimColor);
    r.Field(c.mSavedBlendingMode, m.mSavedBlendingMode);
    r.Field(c.mSavedDistortionScale, m.mSavedDistortionScale);
}

__attribute__((noinline)) u8* WriteFlat(const FlatCrate& c, const FlatCrate& m, u8* at)
{
    StoreU32(at, c.mID);
    StoreU32(at, c.mArchetypeHash);
    {
        FlatWriter<u16> r(at);
        TransformFields(r, c, m);
        at = r.Finish();
    }
    *at++ = static_cast<u8>(kCrateKindCount);
    StoreU32(at, NOX_CT_GRAPHICS);
    {
        FlatWriter<u16> r(at);
        for (int i = 0; i < 3; ++i)
            r.Reference(c.mResources[i], m.mResources[i], c.mResourceHashes[i]);
        GraphicsFields(r, c, m);
        at = r.Finish();
    }
    StoreU32(at, NOX_CT_PHYSICS);
    {
        FlatWriter<u16> r(at);
        BodyFields(r, c, m);
        at = r.Finish();
    }
    *at++ = 1;
    StoreU32(at, NOX_FG_GRAVITY);
    {
        FlatWriter<u8> r(at);
        GravityFields(r, c, m);
        at = r.Finish();
    }
    *at++ = 0;
    StoreU32(at, NOX_CT_COLLISION);
    {
        FlatWriter<u8> r(at);
        CollisionFields(r, c, m);
        at = r.Finish();
    }
    // An attachment records nothing.
    StoreU32(at, NOX_CT_ATTACHMENT);
    StoreU32(at, GAME_CT_TIMEREWIND);
    {
        FlatWriter<u8> r(at);
        TimeFields(r, c, m);
        at = r.Finish();
    }
    return at;
}

// Reads what WriteFlat wrote (the ID and hash already known); the kinds are taken as
// written.
__attribute__((noinline)) const u8* ReadFlat(const u8* at, FlatCrate& c, const FlatCrate& m)
{
    at += 8;
    {
        FlatReader<u16> r(at);
        TransformFields(r, c, m);
        at = r.End();
    }
    at += 1 + 4;
    {
        FlatReader<u16> r(at);
        for (int i = 0; i < 3; ++i)
            r.Reference(c.mResources[i], c.mResourceHashes[i], m.mResources[i], m.mResourceHashes[i]);
        GraphicsFields(r, c, m);
        at = r.End();
    }
    at += 4;
    {
        FlatReader<u16> r(at);
        BodyFields(r, c, m);
        at = r.End();
    }
    at += 1 + 4;
    {
        FlatReader<u8> r(at);
        GravityFields(r, c, m);
        at = r.End();
    }
    at += 1 + 4;
    {
        FlatReader<u8> r(at);
        CollisionFields(r, c, m);
        at = r.End();
    }
    at += 4 + 4;
    {
        FlatReader<u8> r(at);
        TimeFields(r, c, m);
        at = r.End();
    }
    return at;
}

// The crates of a recorded step, flat, with their archetype's fields; false (the bench
// then stops with the reason) unless each crate's flat record is the recorder's, byte for
// byte.
bool FlattenScene(RewindScene& scene, std::vector<FlatCrate>& crates, FlatCrate& master, std::vector<u8>& out,
                  benchmark::State& state)
{
    RewindHistory& history = scene.Rewind().GetHistory();
    const RewindFrame& frame = *history.Frame(history.Count() - 1);
    nox::GameObjectManager& objects = *nox::System::Instance()->mObjectManager;
    crates.resize(frame.Records().size());
    out.assign(frame.Bytes() + 256, 0);
    u8* at = out.data();
    for (std::size_t i = 0; i < crates.size(); ++i)
    {
        const FrameRecord& record = frame.Records()[i];
        nox::GameObjectHandle handle = objects.FindObject(record.mID);
        nox::GameObject* object = handle.IsValid() ? handle.mObject : nullptr;
        const nox::GameObject* archetype = object ? objects.FindMaster(object->mArchetypeHash) : nullptr;
        if (!object || !archetype || !Flatten(*object, crates[i]) || !Flatten(*archetype, master))
        {
            state.SkipWithError("a crate is not of the make the hand-made writer knows");
            return false;
        }
        u8* const end = WriteFlat(crates[i], master, at);
        if (static_cast<u32>(end - at) != record.mBytes || std::memcmp(at, frame.Data(record), record.mBytes) != 0)
        {
            state.SkipWithError("the hand-made writer's record differs from the recorder's");
            return false;
        }
        at = end;
    }
    return true;
}

// What the scene's Advance does to a crate moved by hand.
void MoveFlat(FlatCrate& c)
{
    static const glm::quat turn = glm::angleAxis(0.01f, glm::vec3(0.0f, 1.0f, 0.0f));
    c.mPosition[0] += 0.01f;
    c.mPosition[1] += 0.02f;
    c.mPosition[2] -= 0.01f;
    const glm::quat q =
        glm::normalize(turn * glm::quat(c.mOrientation[0], c.mOrientation[1], c.mOrientation[2], c.mOrientation[3]));
    c.mOrientation[0] = q.w;
    c.mOrientation[1] = q.x;
    c.mOrientation[2] = q.y;
    c.mOrientation[3] = q.z;
    c.mVelocity[1] -= 0.1f;
}

// Writes (moving the crates first, untimed, as the scene's Advance does) or reads a step's
// crates through the hand-made writer or reader, timed per step.
void TimeFormat(benchmark::State& state, bool write)
{
    const int count = static_cast<int>(state.range(0));
    RewindScene scene(count, Layout::kMovedByHand);
    scene.Step();
    std::vector<FlatCrate> crates;
    FlatCrate master{};
    std::vector<u8> out;
    if (!FlattenScene(scene, crates, master, out, state))
        return;
    std::vector<double> ours;
    for (auto _ : state)
    {
        if (write)
            for (FlatCrate& crate : crates)
                MoveFlat(crate);
        const double start = Seconds();
        if (write)
        {
            u8* at = out.data();
            for (const FlatCrate& crate : crates)
                at = WriteFlat(crate, master, at);
            benchmark::DoNotOptimize(at);
        }
        else
        {
            const u8* at = out.data();
            for (FlatCrate& crate : crates)
                at = ReadFlat(at, crate, master);
            benchmark::DoNotOptimize(at);
        }
        benchmark::ClobberMemory();
        const double end = Seconds();
        ours.push_back(end - start);
        state.SetIterationTime(end - start);
    }
    state.counters["ns_per_object"] = Median(ours) / count * 1e9;
}

void RewindFormatWrite(benchmark::State& state)
{
    TimeFormat(state, true);
}
BENCHMARK(RewindFormatWrite)->Arg(1000)->Arg(10000)->UseManualTime()->Unit(benchmark::kMicrosecond);

void RewindFormatRead(benchmark::State& state)
{
    TimeFormat(state, false);
}
BENCHMARK(RewindFormatRead)->Arg(1000)->Arg(10000)->UseManualTime()->Unit(benchmark::kMicrosecond);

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
