// The packed history over a long run of a level: three thousand steps of falling crates,
// bouncing balls, a spinning platform, a sliding platform and marbles that come and go,
// then loads of a table of steps and a walk back and forth through the whole history.
// Every step loads the world exactly as it was when recorded, and every record the
// history hands out is the one recorded, byte for byte; also with a pool so small that
// the ring wraps many times over during the run.
#include "game/rewind/RewindRecords.h"
#include "support/RewindTestWorld.h"

#include <deque>

namespace
{
using rewindtest::RewindWorld;
using RecordMap = std::map<u32, std::vector<u8>>;

class RewindLongRunTest : public RewindWorld
{
protected:
    static constexpr int kSteps = 3000;

    // The scripted input of world step `step` (counted from 1): D held in stretches,
    // Space in single steps.
    void Script(int step)
    {
        ReleaseAll();
        if (step % 400 >= 50 && step % 400 < 120)
            Hold(NOX_KEY_D);
        if (step % 250 == 200)
            Hold(NOX_KEY_SPACE);
    }

    // Marbles roll in every 97 steps; the oldest one goes every 131 steps.
    void Churn(int step)
    {
        if (step % 97 == 0)
        {
            nox::GameObject* marble = Spawn("Marble.xml", glm::vec3(-8.0f, 0.5f, float(step % 7) - 3.0f));
            marble->mPhysicsComponent->mVelocity = glm::vec3(1.5f, 0.0f, 0.1f * float(step % 5));
            mMarbles.push_back(marble->GetID());
        }
        if (step % 131 == 0 && !mMarbles.empty())
        {
            nox::GameObjectHandle marble = objects().FindObject(mMarbles.front());
            mMarbles.pop_front();
            if (marble.IsValid())
                objects().DestroyObject(marble);
        }
    }

    // Every record the recorder would write of the world now, by object ID.
    RecordMap WorldRecords() { return rewindtest::RecorderRecords(rewind()); }

    // The records the history hands out one by one for snapshot `index`.
    RecordMap FoundRecords(u32 index, const RecordMap& expected)
    {
        RecordMap records;
        const RewindHistory& history = rewind().GetHistory();
        for (const auto& object : expected)
        {
            u32 bytes = 0;
            const u8* at = history.FindRecord(history.At(index), object.first, &bytes);
            if (at)
                records[object.first] = std::vector<u8>(at, at + bytes);
        }
        return records;
    }

    std::deque<u32> mMarbles;
};
} // namespace

TEST_F(RewindLongRunTest, EveryStepLoadsAndReadsBackAsRecorded)
{
    struct Case
    {
        const char* name;
        s32 poolBytes;
        bool wraps;
    };
    const Case cases[] = {
        {"a pool that holds the run", kMainPoolBytes, false},
        {"a pool that wraps many times", 48 * 1024, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Play("LongRun.xml", c.poolBytes);
        mMarbles.clear();
        std::map<s32, RecordMap> recorded;
        u64 written = 0;
        for (int step = 1; step <= kSteps; ++step)
        {
            Script(step);
            Churn(step);
            Step();
            const RewindSnapshot& newest = rewind().GetHistory().Newest();
            recorded[newest.mFrameIndex] = WorldRecords();
            written += newest.mByteCount;
        }
        ReleaseAll();
        RewindHistory& history = rewind().GetHistory();
        const u32 count = history.Count();
        const u64 capacity = static_cast<u64>(history.Pool().mCapacity);
        if (c.wraps)
        {
            EXPECT_GT(written, 5 * capacity) << "the ring came round again and again";
            EXPECT_LT(count, 1000u);
        }
        else
        {
            EXPECT_EQ(static_cast<u32>(kSteps), count);
        }
        ASSERT_GT(count, 40u);
        bool cameAndWent = false;
        for (u32 index = 1; index < count; ++index)
        {
            const RecordMap& before = recorded.at(history.At(index - 1).mFrameIndex);
            const RecordMap& after = recorded.at(history.At(index).mFrameIndex);
            cameAndWent = cameAndWent || before.size() != after.size() || before.begin()->first != after.begin()->first;
        }
        EXPECT_TRUE(cameAndWent) << "objects came and went within the history";

        u32 key = count / 2;
        while (key > 0 && !history.IsKey(history.At(key)))
            --key;
        ASSERT_GT(key, 0u) << "a key step in the middle";
        struct Load
        {
            const char* what;
            u32 index;
        };
        const Load loads[] = {{"the oldest", 0},          {"a key step", key},          {"the newest", count - 1},
                              {"one past the key", key + 1}, {"two back", count - 3}, {"one back", count - 2}};
        nox::GameObjectGroup& rewindables = *rewind().GetRewindables();
        for (const Load& load : loads)
        {
            SCOPED_TRACE(load.what);
            const RecordMap& expected = recorded.at(history.At(load.index).mFrameIndex);
            EXPECT_EQ(expected, FoundRecords(load.index, expected));
            rewind().LoadSnapshot(load.index, rewindables);
            EXPECT_EQ(expected, WorldRecords());
        }

        // Playback itself: back from the newest to the oldest one step at a time, then
        // forward again.
        rewind().LoadSnapshot(count - 1, rewindables);
        history.SetCurrent(static_cast<s32>(count) - 1);
        for (int direction : {-1, 1})
        {
            for (u32 moved = 1; moved < count; ++moved)
            {
                rewind().StepSnapshots(direction, rewindables);
                const s32 frame = history.Current()->mFrameIndex;
                ASSERT_EQ(recorded.at(frame), WorldRecords()) << "frame " << frame;
            }
        }
        EXPECT_TRUE(test::Caught().asserts.empty());
        EXPECT_TRUE(test::Caught().errorBoxes.empty());
        mState->UnInit();
        mState->Unload();
        delete mState;
        mState = nullptr;
    }
}
