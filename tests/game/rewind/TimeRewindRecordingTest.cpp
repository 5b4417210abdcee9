// Recording into the global history and the private timelines: what each kind of object
// leaves, the history's cap, pools too small for the history, and the records' handles.
#include "core/HashString.h"
#include "game/rewind/RewindRecords.h"
#include "support/RewindTestWorld.h"

#include <glm/gtc/quaternion.hpp>

#include <cstring>

namespace
{
using rewindtest::ProbeComponent;
using rewindtest::RewindWorld;

// These tests mostly call the manager directly, without a gameplay state: objects are spawned,
// changed by hand and recorded, and then the stored bytes are compared with what was put in. The
// pool sizes are chosen per test, so that a small pool fills within a few steps.
class TimeRewindRecordingTest : public RewindWorld
{
protected:
    // A manager of these pool sizes, loaded (its collections take the objects made from now on).
    TimeRewindManager& Loaded(s32 mainBytes = kMainPoolBytes, s32 alternateBytes = kAlternatePoolBytes)
    {
        TimeRewindManager& manager = MakeRewind(mainBytes, alternateBytes);
        // Loading has to come before the objects are spawned, because the collections that
        // recording goes through take in objects as they are made.
        manager.Load();
        manager.Init();
        return manager;
    }

    // Steps of running time as far as the history sees them: the level clock advances and
    // the step is recorded.
    void Record(int steps = 1)
    {
        for (int i = 0; i < steps; ++i)
        {
            // The clock moves before the step is saved, so the first snapshot of a run that starts
            // at 0 holds 1/60 and not 0.
            nox::System::Instance()->mFrameRateController->mLevelClock += 1.0f / 60.0f;
            rewind().RewindSaving();
        }
    }

    // The step's record count as the ring holds it, then its records as they read back.
    std::vector<u8> StepBytes(const RewindSnapshot& snapshot)
    {
        RewindHistory& history = rewind().GetHistory();
        nox::MemoryPool& pool = history.Pool();
        // Reading goes through the pool's own read position, which is shared by whoever reads
        // next, so it is set anew before each use.
        pool.mReadPos = history.StepStart(snapshot);
        s32 count = 0;
        pool.Read(count);
        // The count is copied as it lies in memory, which matches LittleEndian() on a
        // little-endian machine.
        std::vector<u8> bytes(reinterpret_cast<const u8*>(&count), reinterpret_cast<const u8*>(&count) + 4);
        // The records come from the frame the history hands back for this step, not straight from
        // the ring, where only the count is read here.
        const RewindFrame* frame = history.Frame(static_cast<u32>(history.FindFrame(snapshot.mFrameIndex)));
        for (const FrameRecord& record : frame->Records())
            bytes.insert(bytes.end(), frame->Data(record), frame->Data(record) + record.mBytes);
        return bytes;
    }

    void TearDown() override
    {
        // Some tests have already unloaded and reset their manager, and one never makes any, so
        // there may be nothing to unload.
        if (mRewind)
            mRewind->Unload();
        RewindWorld::TearDown();
    }
};

// The lowest byte comes first: 0x01020304 becomes 04 03 02 01.
std::vector<u8> LittleEndian(u32 value)
{
    return {u8(value), u8(value >> 8), u8(value >> 16), u8(value >> 24)};
}

void Append(std::vector<u8>& to, const std::vector<u8>& bytes)
{
    to.insert(to.end(), bytes.begin(), bytes.end());
}
} // namespace

// An object can leave nothing, a short record of fixed layout, or its full saved state. A step
// without recorded objects is still a snapshot, and its bytes are just a count of zero.
TEST_F(TimeRewindRecordingTest, EachKindOfObjectLeavesItsOwnRecord)
{
    struct Case
    {
        const char* archetype; // null: a step without objects
        bool minimal;          // a 30-byte record of ID, hash and the full time record
        bool recorded;
    };
    const Case cases[] = {
        {nullptr, false, false},     {"Wisp.xml", false, false}, {"Anchor.xml", false, false},
        {"Orb.xml", true, true},     {"TwoWayOrb.xml", true, true},
        {"Probe.xml", false, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.archetype ? c.archetype : "no object");
        Loaded();
        // The clock outlives the manager of each case, so it is set back to let every case expect
        // the same 1/60.
        nox::System::Instance()->mFrameRateController->mLevelClock = 0.0f;
        nox::GameObject* object = c.archetype ? Spawn(c.archetype, glm::vec3(1.0f, 2.0f, 3.0f)) : nullptr;
        Record();
        const RewindSnapshot& step = rewind().GetHistory().Newest();
        std::vector<u8> expected = LittleEndian(c.recorded ? 1 : 0);
        if (c.minimal)
        {
            // The ID and the archetype's hash take four bytes each and the time record 22, which
            // makes the 30 bytes of a minimal record; the count in front brings the step to 34.
            Append(expected, LittleEndian(object->GetID()));
            Append(expected, LittleEndian(HashString(c.archetype)));
            Append(expected, {0x3f, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xff,
                              0xff, 0xff, 0xff, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x80, 0x3f});
            ASSERT_EQ(4u + kMinimalRecordBytes, expected.size());
        }
        else if (c.recorded)
        {
            // For a full record the object itself gives the expected bytes: its state, saved into
            // a separate pool, must equal what the history stored.
            nox::MemoryPool pool(256);
            object->SaveState(&pool, true);
            Append(expected, std::vector<u8>(pool.mBegin, pool.mWritePos));
        }
        EXPECT_EQ(expected, StepBytes(step));
        EXPECT_TRUE(rewind().GetHistory().IsKey(step)) << "the first step of a history is kept whole";
        EXPECT_EQ(c.recorded ? 1u : 0u, step.mRecordCount);
        EXPECT_EQ(0, step.mFrameIndex);
        EXPECT_EQ(1.0f / 60.0f, step.mGameClock);
        // The manager's index is that of the next step to record, one ahead of the newest
        // snapshot.
        EXPECT_EQ(1, rewind().GetFrameIndex());
        EXPECT_EQ(0, rewind().GetHistory().CurrentIndex()) << "the step just recorded is the current one";
        // The manager is unloaded while its objects still exist, and they are destroyed and
        // recycled afterwards, so the next case starts with none of them.
        mRewind->Unload();
        mRewind.reset();
        if (object)
            objects().DestroyObject(object);
        objects().RecycleDestroyedObjects();
    }
    EXPECT_TRUE(test::Caught().asserts.empty());
}

TEST_F(TimeRewindRecordingTest, AMinimalObjectWithoutItsTimeComponentIsLeftOutAndReportedOnce)
{
    Loaded();
    Spawn("HollowOrb.xml", glm::vec3(0.0f));
    nox::GameObject* probe = Spawn("Probe.xml", glm::vec3(0.0f));
    Record(3);
    // Three steps meet the same incomplete object but give one assertion. The probe is still
    // recorded in each of them, and the count of 1 leaves the orb out.
    EXPECT_EQ(std::vector<std::string>{"timeComp"}, test::Caught().asserts);
    for (u32 i = 0; i < 3; ++i)
    {
        const RewindSnapshot& step = rewind().GetHistory().At(i);
        ASSERT_EQ(1u, step.mRecordCount);
        EXPECT_NE(nullptr, rewind().GetHistory().FindRecord(step, probe->GetID()));
    }
}

TEST_F(TimeRewindRecordingTest, TheHistoryKeepsTheNewest10800StepsAndPrivateStatesAsLong)
{
    Loaded(64 * 1024 * 1024);
    nox::GameObject* orb = Spawn("Orb.xml", glm::vec3(0.0f));
    orb->GetComponent<TimeRewindComponent>().mTimeOffset = -3;
    const s32 first = rewind().GetFrameIndex();
    // Five steps more than the cap are recorded, so the five oldest, first to first + 4, are
    // dropped. The main pool is given plenty of room, so that the cap sets the limit and not the
    // bytes.
    Record(10805);

    const RewindHistory& history = rewind().GetHistory();
    EXPECT_EQ(10800u, history.Count());
    EXPECT_EQ(first + 5, history.Oldest().mFrameIndex);
    EXPECT_EQ(first + 10804, history.Newest().mFrameIndex);
    EXPECT_EQ(first + 10805, rewind().GetFrameIndex());
    // While recording, the current index follows the newest snapshot even after the oldest ones
    // have gone and the indexes have shifted.
    EXPECT_EQ(static_cast<s32>(history.Count()) - 1, history.CurrentIndex());
    EXPECT_EQ(first + 700, history.At(static_cast<u32>(history.FindFrame(first + 700))).mFrameIndex);
    EXPECT_EQ(-1, history.FindFrame(first + 4));

    // Private states go once they were saved before frame index - 10,800 at a trim.
    const ObjectFrameData* timeline = rewind().GetTimelines().Find(orb->GetID());
    ASSERT_NE(nullptr, timeline);
    // The last trim ran at index first + 10,804 and removed states saved before first + 4. That
    // one is kept, so the timeline holds first + 4 to first + 10,804, one state more than the
    // history has steps.
    EXPECT_EQ(first + 4, timeline->mOrder.front().second->mSavedAt);
    EXPECT_EQ(first + 10804, timeline->mOrder.back().second->mSavedAt);
    EXPECT_EQ(10801u, timeline->Size());
    // A timeline is searched by the object's local frame, which is the global frame plus its
    // offset of -3, while trimming goes by the global frame of saving.
    EXPECT_NE(nullptr, timeline->Find(first + 10804 - 3));
    EXPECT_EQ(nullptr, timeline->Find(first + 3 - 3));
}

// Every retained snapshot still holds, for each object, the position it had when recorded.
TEST_F(TimeRewindRecordingTest, APoolTooSmallForTheHistoryNeverLoadsOverwrittenRecords)
{
    std::vector<nox::GameObject*> movers;
    Loaded(2048);
    // The log file serves the whole run: only this test's lines count.
    const std::size_t shortened = LogLines("the history is shortened to");
    for (int i = 0; i < 5; ++i)
        movers.push_back(Spawn("Probe.xml", glm::vec3(0.0f)));
    std::map<s32, std::map<u32, glm::vec3>> recorded;
    nox::MemoryPool& pool = rewind().GetHistory().Pool();
    nox::MemoryPool& records = rewind().GetHistory().RecordPool();
    const RewindHistory& history = rewind().GetHistory();

    for (int step = 0; step < 100; ++step)
    {
        if (step == 50)
        {
            // Larger steps from here on: the space kept ahead is short once.
            for (int i = 0; i < 3; ++i)
                movers.push_back(Spawn("Probe.xml", glm::vec3(0.0f)));
        }
        // The index is taken before recording, as it is the frame number the coming snapshot will
        // carry.
        const s32 frame = rewind().GetFrameIndex();
        for (size_t i = 0; i < movers.size(); ++i)
        {
            // Positions are set for all movers in each step, because the checks below load old
            // records into these same objects and leave them at old places.
            movers[i]->mPosition = glm::vec3(float(i), float(step) * 0.5f, -float(step));
            recorded[frame][movers[i]->GetID()] = movers[i]->mPosition;
        }
        Record();

        ASSERT_GT(history.Count(), 0u);
        EXPECT_EQ(frame, history.Newest().mFrameIndex);
        // All retained snapshots are read again after each step, so a record that was written over
        // is noticed in the step that did it.
        for (u32 s = 0; s < history.Count(); ++s)
        {
            const RewindSnapshot& snapshot = history.At(s);
            // Frame numbers equal the loop's steps here, since the manager is new: frames from 50
            // on hold eight records, earlier ones five.
            ASSERT_EQ(movers.size() > 5 && snapshot.mFrameIndex >= 50 ? 8u : 5u, snapshot.mRecordCount);
            pool.mReadPos = history.StepStart(snapshot);
            s32 count = 0;
            pool.Read(count);
            ASSERT_EQ(static_cast<s32>(snapshot.mRecordCount), count) << "step " << step << " snapshot " << s;
            for (const auto& expected : recorded[snapshot.mFrameIndex])
            {
                u8* at = history.FindRecord(snapshot, expected.first);
                ASSERT_NE(nullptr, at);
                records.mReadPos = at;
                u32 id = 0;
                u32 hash = 0;
                // FindRecord points at the start of a record, and ReadObjectRecord continues after
                // the ID and the hash, so both have to be read first.
                records.Read(id);
                records.Read(hash);
                ASSERT_EQ(expected.first, id);
                nox::GameObject* object = objects().FindObject(id).mObject;
                ASSERT_TRUE(ReadObjectRecord(records, *object));
                EXPECT_EQ(expected.second, object->mPosition) << "frame " << snapshot.mFrameIndex;
            }
        }
    }
    // With fewer than 50 steps left after frame 99, all of those recorded with five objects are
    // gone by now.
    EXPECT_LT(history.Count(), 50u);
    EXPECT_GT(history.Count(), 3u);
    EXPECT_LE(history.BytesInUse(), static_cast<u64>(pool.mCapacity));
    // Steps are dropped again and again once the pool is full, but the shortening is reported a
    // single time.
    EXPECT_EQ(shortened + 1, LogLines("the history is shortened to"));
}

// Once the pool is full, a new step drops only as many of the oldest steps as its bytes
// need: had the last of them stayed, the step would not have fitted. A history first held
// by its step cap keeps its length when its steps grow, until the pool itself is full.
// The shortening is logged once, and every retained step stays readable.
TEST_F(TimeRewindRecordingTest, AFullPoolDropsOnlyTheOldestStepsANewStepNeeds)
{
    // The two cases reach a full pool by different ways: one long before the step cap, the other
    // after it, when added probes make each step larger.
    struct Case
    {
        const char* name;
        s32 poolBytes;
        int probes;      // moving from the start
        int laterProbes; // added once the history has reached its step cap
        int steps;
    };
    const Case cases[] = {
        {"a pool full after a few hundred steps", 16 * 1024, 5, 0, 1500},
        {"a capped history whose steps grow", 256 * 1024, 0, 5, 16000},
    };
    const u32 limit = TimeRewindManager::kHistoryLimit;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        test::Caught().Clear();
        const std::size_t logged = LogLines("the history is shortened to");
        Loaded(c.poolBytes);
        nox::GameObject* orb = Spawn("Orb.xml", glm::vec3(0.0f));
        std::vector<nox::GameObject*> probes;
        for (int i = 0; i < c.probes; ++i)
            probes.push_back(Spawn("Probe.xml", glm::vec3(0.0f)));
        const RewindHistory& history = rewind().GetHistory();
        const u64 capacity = static_cast<u64>(rewind().GetHistory().Pool().mCapacity);
        int firstFull = -1;
        for (int step = 0; step < c.steps; ++step)
        {
            if (step == static_cast<int>(limit) + 100)
                for (int i = 0; i < c.laterProbes; ++i)
                    probes.push_back(Spawn("Probe.xml", glm::vec3(0.0f)));
            for (size_t i = 0; i < probes.size(); ++i)
                probes[i]->mPosition = glm::vec3(float(i), float(step) * 0.5f, 1.0f);
            // The frame number is stored in the orb's own record, so each step can later be
            // recognised by what it holds.
            orb->GetComponent<TimeRewindComponent>().mLastMoved = rewind().GetFrameIndex();

            const u32 before = history.Count();
            // The sizes of the oldest steps are noted before recording, since a dropped step can
            // no longer be asked for its size. Up to 64 are kept, and the check below makes sure
            // that this was enough.
            std::vector<u32> oldest;
            for (u32 i = 0; i < before && i < 64; ++i)
                oldest.push_back(history.At(i).mByteCount);
            Record();
            // At the step cap one step goes in any case, so it is not counted as dropped for room.
            // With 300 steps before and 298 after, below the cap, 300 + 1 - 0 - 298 gives 3
            // dropped for their bytes.
            const u32 capped = before >= limit ? 1 : 0;
            const u32 dropped = before + 1 - capped - history.Count();
            if (dropped == 0)
                continue;
            if (firstFull < 0)
                firstFull = step;
            ASSERT_LE(capped + dropped, oldest.size());
            // The index is that of the last step dropped. If the room left over is smaller than
            // that step, keeping it would have gone beyond the capacity: with 80 bytes free, a
            // step of 90 could not have stayed.
            ASSERT_LT(capacity - history.BytesInUse(), oldest[capped + dropped - 1])
                << "one step fewer would have left room, step " << step;
        }
        // The capped case must not fill before the extra probes arrive, which shows that the cap
        // alone held its length until then.
        EXPECT_GT(firstFull, c.laterProbes ? static_cast<int>(limit) + 100 : 100) << "the pool filled";
        EXPECT_LT(history.Count(), limit);
        EXPECT_EQ(logged + 1, LogLines("the history is shortened to"));

        nox::MemoryPool& records = rewind().GetHistory().RecordPool();
        for (u32 i = 0; i < history.Count(); ++i)
        {
            const RewindSnapshot& snapshot = history.At(i);
            records.mReadPos = history.FindRecord(snapshot, orb->GetID());
            ASSERT_NE(nullptr, records.mReadPos);
            u32 id = 0;
            u32 hash = 0;
            records.Read(id, hash);
            TimeRewindComponent loaded;
            // The orb's record is the minimal kind, so its time record follows directly after the
            // ID and the hash and can be loaded into a component that belongs to no object.
            loaded.LoadState(&records, nullptr);
            ASSERT_EQ(snapshot.mFrameIndex, loaded.mLastMoved) << "snapshot " << i;
        }
        EXPECT_TRUE(test::Caught().asserts.empty());
        mRewind->Unload();
        mRewind.reset();
        for (nox::GameObject* probe : probes)
            objects().DestroyObject(probe);
        objects().DestroyObject(orb);
        objects().RecycleDestroyedObjects();
    }
}

TEST_F(TimeRewindRecordingTest, AStepLargerThanThePoolEmptiesTheHistoryInsteadOfReadingItself)
{
    // A pool of 64 bytes cannot hold even one step of four probes. Nothing is retained, yet the
    // frame index goes on counting, and an empty history counts as being at both ends.
    Loaded(64);
    for (int i = 0; i < 4; ++i)
        Spawn("Probe.xml", glm::vec3(float(i), 0.0f, 0.0f));
    Record(3);
    EXPECT_TRUE(rewind().GetHistory().Empty());
    EXPECT_EQ(3, rewind().GetFrameIndex());
    EXPECT_TRUE(rewind().IsAtOldest());
    EXPECT_TRUE(rewind().IsAtNewest());
}

// With room for a few states only, each object behind global time gives up its own oldest
// states; no live state of any timeline is ever written over.
TEST_F(TimeRewindRecordingTest, TimelinesReuseTheirSlotsAndNeverOverwriteALiveState)
{
    // The alternate pool has room for exactly ten minimal records, shared by two orbs that each
    // save one state per step, so slots must be reused for most of the 200 steps.
    Loaded(kMainPoolBytes, 10 * kMinimalRecordBytes);
    nox::GameObject* first = Spawn("Orb.xml", glm::vec3(0.0f));
    nox::GameObject* second = Spawn("Orb.xml", glm::vec3(0.0f));
    first->GetComponent<TimeRewindComponent>().mTimeOffset = -5;
    second->GetComponent<TimeRewindComponent>().mTimeOffset = -9;
    std::map<std::pair<u32, s32>, s32> saved; // (object, local frame) -> last moved

    ObjectTimelines& timelines = rewind().GetTimelines();
    for (int step = 0; step < 200; ++step)
    {
        const s32 frame = rewind().GetFrameIndex();
        for (nox::GameObject* orb : {first, second})
        {
            auto& time = orb->GetComponent<TimeRewindComponent>();
            // The value changes with the frame and differs between the two orbs, so a state
            // written over by the other orb or by a later frame would read back wrong.
            time.mLastMoved = frame * 10 + static_cast<s32>(orb->GetID());
            // States are filed under the local frame: at global frame 20 an offset of -5 gives 15
            // and one of -9 gives 11.
            saved[{orb->GetID(), frame + time.mTimeOffset}] = time.mLastMoved;
        }
        Record();

        nox::MemoryPool& pool = timelines.Pool();
        for (const auto& timeline : timelines.Timelines())
        {
            ASSERT_FALSE(timeline.second->Empty());
            // Making room takes old states away, but the one saved in this step has to be there
            // for both objects.
            EXPECT_EQ(frame, timeline.second->mOrder.back().second->mSavedAt) << "the newest state is kept";
            for (const auto& item : timeline.second->mOrder)
            {
                const ObjectFrameEntry* entry = item.second;
                ASSERT_GE(entry->mPosition, pool.mBegin);
                ASSERT_LE(entry->mPosition + entry->mRecordBytes, pool.mEnd);
                pool.mReadPos = entry->mPosition;
                u32 id = 0;
                u32 hash = 0;
                pool.Read(id);
                pool.Read(hash);
                ASSERT_EQ(timeline.first, id);
                TimeRewindComponent loaded;
                loaded.LoadState(&pool, nullptr);
                EXPECT_EQ((saved[{id, item.first}]), loaded.mLastMoved) << "step " << step;
            }
        }
    }
    EXPECT_EQ(2u, timelines.Count());
    EXPECT_EQ(static_cast<u64>(10 * kMinimalRecordBytes), timelines.BytesCarved());
    // Both timelines together fill all ten slots, so none is lost to reuse; how they are divided
    // between the two is left open.
    EXPECT_EQ(10u, timelines.Find(first->GetID())->Size() + timelines.Find(second->GetID())->Size());
    EXPECT_EQ(0u, LogLines("has no room for a state"));
}

TEST_F(TimeRewindRecordingTest, AStateSavedAgainStaysInPlaceOnlyWhenItsRecordKeepsItsLength)
{
    Loaded();
    nox::GameObject* probe = Spawn("Probe.xml", glm::vec3(0.0f));
    nox::GameObject* other = Spawn("Probe.xml", glm::vec3(5.0f));
    probe->GetComponent<TimeRewindComponent>().mTimeOffset = -2;
    other->GetComponent<TimeRewindComponent>().mTimeOffset = -2;
    Record(3); // local frames -2, -1, 0 of both
    ObjectTimelines& timelines = rewind().GetTimelines();
    const s32 frame = rewind().GetFrameIndex();
    const s32 key = frame - 2;

    // Frame index 3 with an offset of -2 gives local frame 1, which has no state yet. Both objects
    // get a fourth state, and the saves below then find this one already there.
    rewind().SaveObjectFrame(probe->GetID(), *probe);
    rewind().SaveObjectFrame(other->GetID(), *other);
    ObjectFrameData* timeline = timelines.Find(probe->GetID());
    ObjectFrameEntry* entry = timeline->Find(key);
    ASSERT_NE(nullptr, entry);
    u8* const position = entry->mPosition;
    const u32 bytes = entry->mRecordBytes;

    // The same length: written over the old record, saved-at frame renewed, place kept.
    probe->mPosition = glm::vec3(7.0f, 8.0f, 9.0f);
    rewind().SaveObjectFrame(probe->GetID(), *probe);
    EXPECT_EQ(entry, timeline->Find(key));
    EXPECT_EQ(position, entry->mPosition);
    EXPECT_EQ(frame, entry->mSavedAt);
    EXPECT_EQ(entry, timeline->mOrder.back().second);
    EXPECT_EQ(4u, timeline->Size());

    // One more component lengthens the record: it takes another slot, and the neighbour
    // written after the old one is untouched.
    const std::vector<u8> neighbour(timelines.Find(other->GetID())->Find(key)->mPosition,
                                    timelines.Find(other->GetID())->Find(key)->mPosition + bytes);
    probe->AddComponent(NOX_CT_GRAPHICS);
    rewind().SaveObjectFrame(probe->GetID(), *probe);
    // The entry is looked up again, since the old pointer need not belong to the state after it
    // has moved to another slot.
    ObjectFrameEntry* moved = timeline->Find(key);
    ASSERT_NE(nullptr, moved);
    EXPECT_GT(moved->mRecordBytes, bytes) << "the graphics component's record more";
    EXPECT_NE(position, moved->mPosition);
    // The longer record replaces the old state under the same local frame; it does not add a
    // fifth.
    EXPECT_EQ(4u, timeline->Size());
    const ObjectFrameEntry* otherEntry = timelines.Find(other->GetID())->Find(key);
    EXPECT_EQ(neighbour, std::vector<u8>(otherEntry->mPosition, otherEntry->mPosition + bytes));

    // The record read back is the newest state.
    nox::MemoryPool& pool = timelines.Pool();
    pool.mReadPos = moved->mPosition;
    u32 id = 0;
    u32 hash = 0;
    pool.Read(id);
    pool.Read(hash);
    // The object is moved away first, so that only the record can bring back (7, 8, 9).
    probe->mPosition = glm::vec3(0.0f);
    ASSERT_TRUE(ReadObjectRecord(pool, *probe));
    EXPECT_EQ(glm::vec3(7.0f, 8.0f, 9.0f), probe->mPosition);
}

TEST_F(TimeRewindRecordingTest, TimelineOrderAndTrimming)
{
    nox::ObjectAllocator entries(sizeof(ObjectFrameEntry), 16);
    // An entry here has no record behind it, as order and trimming depend on the saved-at frame
    // alone. The timeline takes over an entry it accepts and gives it back to this allocator when
    // trimming.
    auto entry = [&entries](s32 savedAt)
    {
        auto* made = static_cast<ObjectFrameEntry*>(entries.Allocate());
        *made = ObjectFrameEntry{nullptr, savedAt, 30, 30};
        return made;
    };
    auto frames = [](const ObjectFrameData& timeline)
    {
        std::vector<s32> order;
        for (const auto& item : timeline.mOrder)
            order.push_back(item.first);
        return order;
    };

    ObjectFrameData timeline(entries);
    timeline.Add(10, entry(100));
    timeline.Add(11, entry(101));
    timeline.Add(5, entry(90)); // saved during playback: older, to the front
    EXPECT_EQ((std::vector<s32>{5, 10, 11}), frames(timeline));

    // A local frame can be added once. The second entry for 11 is refused with an assertion, the
    // first with its 101 stays, and the refused one remains with the caller.
    timeline.Add(11, entry(120));
    EXPECT_EQ(std::vector<std::string>{"mFrameData.find(frame) == mFrameData.end()"}, test::Caught().asserts);
    EXPECT_EQ(101, timeline.Find(11)->mSavedAt);

    struct Case
    {
        bool before;
        s32 frame;
        std::vector<s32> left;
    };
    // The cases run one after another on the same timeline, each starting from what the last one
    // left. The limit is the saved-at frame and not the key: TrimBefore(90) keeps the state saved
    // at 90, while TrimFrom(101) removes the one saved at 101.
    const Case cases[] = {
        {false, 102, {5, 10, 11}}, // every state saved before: unchanged
        {true, 90, {5, 10, 11}},
        {true, 91, {10, 11}},
        {false, 101, {10}},
        {false, 50, {}}, // every state saved at or after: emptied
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.frame);
        if (c.before)
            timeline.TrimBefore(c.frame);
        else
            timeline.TrimFrom(c.frame);
        EXPECT_EQ(c.left, frames(timeline));
        // The map and the ordered list describe the same states, so each trim has to shorten both
        // alike.
        EXPECT_EQ(c.left.size(), timeline.mFrameData.size());
    }
    EXPECT_EQ(3u, timeline.mFreeSlots.size()) << "trimmed states leave their slots";
    EXPECT_EQ(1u, entries.GetStats().mObjectsInUse) << "only the refused entry is still out";
}

TEST_F(TimeRewindRecordingTest, ClearingTheHistoryDropsTimelinesButNotTheFrameCount)
{
    Loaded();
    nox::GameObject* orb = Spawn("Orb.xml", glm::vec3(0.0f));
    orb->GetComponent<TimeRewindComponent>().mTimeOffset = -1;
    Record(20);
    ASSERT_EQ(1u, rewind().GetTimelines().Count());
    // Un-initialising empties the history and the timelines and returns the pool to its beginning.
    // The frame index is kept, so the next recorded step is frame 20 and not 0.
    rewind().UnInit();
    EXPECT_TRUE(rewind().GetHistory().Empty());
    EXPECT_EQ(0u, rewind().GetTimelines().Count());
    EXPECT_EQ(0u, rewind().GetTimelines().BytesCarved());
    EXPECT_EQ(rewind().GetHistory().Pool().mBegin, rewind().GetHistory().Pool().mWritePos);
    EXPECT_EQ(20, rewind().GetFrameIndex());
    Record();
    EXPECT_EQ(20, rewind().GetHistory().Oldest().mFrameIndex);
}

// A handle is recorded as its object's ID and four zero bytes, and read back as an ID to
// be resolved: once its object is re-created, the handle finds the new one.
TEST_F(TimeRewindRecordingTest, HandlesAreRecordedAsIDsAndResolvedAfterLoading)
{
    Loaded();
    nox::GameObject* target = Spawn("Probe.xml", glm::vec3(0.0f), "Target");
    nox::GameObject* holder = Spawn("Probe.xml", glm::vec3(0.0f), "Holder");
    const u32 targetID = target->GetID();
    const u32 holderID = holder->GetID();
    // The handle starts with both the ID and a live pointer, so the recorded bytes can show that
    // the pointer was left out.
    holder->GetComponent<ProbeComponent>().mTarget = nox::GameObjectHandle(targetID, target);
    Record();
    // The snapshot is copied, so it does not depend on where the history keeps its own.
    const RewindSnapshot snapshot = rewind().GetHistory().Newest();

    // The holder's record ends with its probe record, which ends with the handle.
    u32 bytes = 0;
    const u8* record = rewind().GetHistory().FindRecord(snapshot, holderID, &bytes);
    ASSERT_NE(nullptr, record);
    ASSERT_GE(bytes, 8u);
    std::vector<u8> handle = LittleEndian(targetID);
    Append(handle, {0, 0, 0, 0});
    EXPECT_EQ(handle, std::vector<u8>(record + bytes - 8, record + bytes));

    // The target goes, and its memory serves another object.
    objects().DestroyObject(target);
    objects().RecycleDestroyedObjects();
    // With a new object possibly sitting where the target was, a pointer taken from the record
    // could lead to the wrong object without any sign of it.
    Spawn("Probe.xml", glm::vec3(3.0f), "Usurper");

    // Loading re-creates the target under its old ID, and that makes the ID in the holder's handle
    // resolvable again.
    rewind().LoadSnapshot(0, *rewind().GetRewindables());
    const nox::GameObjectHandle& loaded = objects().FindObject(holderID)->GetComponent<ProbeComponent>().mTarget;
    EXPECT_EQ(targetID, loaded.mID);
    // The raw pointer is looked at before the handle is used, so it is seen as loading left it;
    // IsValid() and the accesses below then have just the ID to find the object by.
    EXPECT_EQ(nullptr, loaded.mObject) << "nothing read from the history is a pointer";
    ASSERT_TRUE(loaded.IsValid());
    EXPECT_EQ(targetID, loaded->GetID());
    EXPECT_EQ("Target", loaded->GetName());
}
