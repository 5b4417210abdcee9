// The packed history on its own, fed records of made-up bytes: what a change costs, that
// every step reads back byte for byte from either direction, how far a load walks, and
// how a full pool makes room.
#include "game/rewind/RewindHistory.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

namespace
{
using Records = std::map<u32, std::vector<u8>>;

// A record of `bytes` bytes whose content depends on `seed`, with runs of zeros as real
// records have (masks, unset handle bytes).
std::vector<u8> Made(u32 bytes, u32 seed)
{
    std::vector<u8> record(bytes);
    for (u32 i = 0; i < bytes; ++i)
        record[i] = i % 5 == 3 ? 0 : static_cast<u8>(seed * 31 + i * 7 + 1);
    return record;
}

void Record(RewindHistory& history, s32 frame, const Records& records)
{
    history.BeginStep(frame, static_cast<float>(frame) / 60.0f);
    for (const auto& record : records)
    {
        nox::MemoryPool* pool = history.BeginRecord(record.first);
        ASSERT_NE(nullptr, pool);
        pool->WriteBytes(record.second.data(), record.second.size());
    }
    history.EndStep();
}

Records FrameRecords(RewindHistory& history, u32 index)
{
    Records records;
    RewindFrame* frame = history.Frame(index);
    if (!frame)
        return records;
    for (const FrameRecord& record : frame->Records())
        records[record.mID] = std::vector<u8>(frame->Data(record), frame->Data(record) + record.mBytes);
    return records;
}

// The object's record in the snapshot as FindRecord hands it out (empty: none).
std::vector<u8> FoundRecord(const RewindHistory& history, u32 index, u32 id)
{
    u32 bytes = 0;
    const u8* at = history.FindRecord(history.At(index), id, &bytes);
    return at ? std::vector<u8>(at, at + bytes) : std::vector<u8>();
}
} // namespace

// A difference costs the bytes that changed; an unchanged record costs nothing; records
// that appear, disappear, grow or shrink come back exactly, in both directions.
TEST(RewindHistoryTest, AStepKeepsOnlyWhatChangedAndReadsBackBothWays)
{
    const std::vector<u8> base = Made(41, 1);
    std::vector<u8> oneByte = base;
    oneByte[17] ^= 0x40;
    std::vector<u8> everyByte = base;
    for (u8& byte : everyByte)
        byte = static_cast<u8>(~byte);
    std::vector<u8> longer = base;
    longer.insert(longer.end(), {9, 8, 7, 6, 5});
    const std::vector<u8> shorter(base.begin(), base.begin() + 30);
    const std::vector<u8> none;

    struct Case
    {
        const char* name;
        const std::vector<u8>& before;
        const std::vector<u8>& after;
        u32 entries;
        u32 mostBytes; // of the differences, block table included
    };
    const Case cases[] = {
        {"unchanged", base, base, 0, 0},
        {"one byte changed", base, oneByte, 1, 6 + 8},
        {"every byte changed", base, everyByte, 1, 41 + 6 + 1 + 6 + 8},
        {"appearing", none, base, 1, 41 + 6 + 1 + 6 + 8},
        {"disappearing", base, none, 1, 41 + 6 + 1 + 6 + 8},
        {"growing by five bytes", base, longer, 1, 3 + 4 + 2 + 6 + 8},
        {"shrinking", base, shorter, 1, 12 + 4 + 2 + 6 + 8},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        RewindHistory history(1 << 20, 100);
        // Neighbours on both sides that never change.
        Records before{{3, Made(20, 3)}, {9, Made(33, 9)}};
        Records after = before;
        if (!c.before.empty())
            before[5] = c.before;
        if (!c.after.empty())
            after[5] = c.after;
        Record(history, 0, before);
        for (s32 frame = 1; frame <= 5; ++frame)
            Record(history, frame, after);

        EXPECT_EQ(c.entries, history.At(1).mDifferenceEntries);
        EXPECT_LE(history.At(1).mDifferenceBytes, c.mostBytes);
        EXPECT_EQ(0u, history.At(2).mDifferenceEntries) << "nothing changed after";
        EXPECT_EQ(4u, history.At(2).mByteCount) << "a step that changes nothing keeps its count only";

        // Forward from the first step (kept whole), then back again.
        EXPECT_EQ(after, FrameRecords(history, 1));
        EXPECT_EQ(1u, history.LastChain());
        EXPECT_EQ(before, FrameRecords(history, 0));
        EXPECT_EQ(1u, history.LastChain());
        EXPECT_EQ(after, FrameRecords(history, 5));
        EXPECT_EQ(c.before, FoundRecord(history, 0, 5));
        EXPECT_EQ(c.after, FoundRecord(history, 1, 5));
        EXPECT_EQ(c.after, FoundRecord(history, 4, 5));
        EXPECT_EQ(before.at(9), FoundRecord(history, 3, 9));
    }
    EXPECT_TRUE(test::Caught().asserts.empty());
}

// Every N-th step also keeps its records whole, so no load walks more than N - 1
// differences, from whatever was loaded before; dropping the oldest steps (the first key
// among them) or the newest (a resume) leaves every step reachable and exact.
TEST(RewindHistoryTest, AKeyStepEveryNBoundsTheDifferencesALoadWalks)
{
    constexpr u32 kInterval = 4;
    RewindHistory history(1 << 20, 1000, kInterval);
    std::map<s32, Records> recorded;
    auto steps = [&](s32 from, s32 to, u32 salt)
    {
        for (s32 frame = from; frame < to; ++frame)
        {
            Records records;
            records[2] = Made(24, salt);                                     // never changes
            records[4] = Made(40, salt + static_cast<u32>(frame));           // changes every step
            records[6] = Made(frame % 3 == 0 ? 16 : 28, salt + static_cast<u32>(frame) / 3); // changes length
            if (frame >= 10)
                records[8] = Made(12, salt + 7); // appears at frame 10
            if (frame < 25)
                records[11] = Made(50, salt + static_cast<u32>(frame) / 5); // disappears at frame 25
            recorded[frame] = records;
            Record(history, frame, records);
        }
    };
    auto expectAll = [&](const char* when)
    {
        SCOPED_TRACE(when);
        const u32 count = history.Count();
        u32 longest = 0;
        // Every step in an order that jumps about, then each object of each step alone.
        for (u32 k = 0; k < count; ++k)
        {
            const u32 index = (k * 7 + 3) % count;
            ASSERT_EQ(recorded.at(history.At(index).mFrameIndex), FrameRecords(history, index)) << "step " << index;
            longest = std::max(longest, history.LastChain());
        }
        for (u32 index = 0; index < count; ++index)
            for (const auto& object : recorded.at(history.At(index).mFrameIndex))
            {
                ASSERT_EQ(object.second, FoundRecord(history, index, object.first)) << "step " << index;
                longest = std::max(longest, history.LastChain());
            }
        EXPECT_LE(longest, kInterval - 1);
        EXPECT_GT(longest, 0u);
    };

    steps(0, 40, 0);
    for (u32 index = 0; index < history.Count(); ++index)
        EXPECT_EQ(index % kInterval == 0, history.IsKey(history.At(index))) << "step " << index;
    expectAll("recorded");

    for (int i = 0; i < 6; ++i)
        history.DropOldest();
    ASSERT_FALSE(history.IsKey(history.Oldest()));
    expectAll("the oldest six dropped");

    // A resume at frame 22: the next steps differ from frame 21 on.
    history.DropFrom(static_cast<u32>(history.FindFrame(22)));
    steps(22, 37, 100);
    expectAll("resumed at frame 22");
    EXPECT_TRUE(test::Caught().asserts.empty());
}

// Steps of one size in a full pool: each new step drops exactly one old one, so the count
// stays as it is, and the shortening is logged once.
TEST(RewindHistoryTest, AFullPoolOfEqualStepsDropsOneStepPerStep)
{
    // Every step whole, and every difference the same size: records switch between two
    // contents.
    RewindHistory history(64 * 1024, 10000, 1);
    const std::size_t logged = test::Count(test::LogFile(), "the history is shortened to");
    u32 fullCount = 0;
    for (s32 frame = 0; frame < 2000; ++frame)
    {
        Records records;
        for (u32 id = 1; id <= 4; ++id)
            records[id] = Made(30, id + static_cast<u32>(frame % 2) * 100);
        const u32 before = history.Count();
        Record(history, frame, records);
        if (history.Count() <= before)
        {
            if (fullCount == 0)
                fullCount = history.Count();
            ASSERT_EQ(fullCount, history.Count()) << "frame " << frame;
        }
    }
    EXPECT_GT(fullCount, 200u) << "full after a few hundred steps";
    EXPECT_LT(fullCount, 1000u);
    EXPECT_EQ(logged + 1, test::Count(test::LogFile(), "the history is shortened to"));
    EXPECT_EQ(FrameRecords(history, history.Count() - 1), FrameRecords(history, history.Count() - 3));
}
