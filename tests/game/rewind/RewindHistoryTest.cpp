// The packed history on its own, fed records of made-up bytes: what a change costs, that
// every step reads back byte for byte from either direction, how far a load walks, and
// how a full pool makes room.
#include "game/rewind/RewindHistory.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <map>
#include <numeric>
#include <set>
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
// that appear, disappear, grow or shrink come back exactly, in both directions, also
// records of several hundred and many thousand bytes and records whose length crosses
// 256 bytes (the keeper's, between its phases).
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
    // Records of one seed share their first bytes whatever their length.
    const std::vector<u8> keeper = Made(236, 16);
    const std::vector<u8> keeperHit = Made(263, 16);
    const std::vector<u8> keeperLong = Made(281, 16);
    std::vector<u8> keeperShort = Made(241, 16);
    keeperShort[40] ^= 0x21;
    const std::vector<u8> long1100 = Made(1100, 4);
    std::vector<u8> long1100Changed = long1100;
    long1100Changed[100] ^= 0x08;
    const std::vector<u8> huge = Made(70000, 5);
    std::vector<u8> hugeChanged = huge;
    hugeChanged[69990] ^= 0x80;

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
        // The 27 new bytes, a head of 5, a summary of 5 and 4 masks.
        {"growing past 256 bytes", keeper, keeperHit, 1, 27 + 5 + 5 + 4 + 8},
        // The 40 bytes gone and the one changed, a head of 5, a summary of 5 and 7 masks.
        {"shrinking below 256 bytes", keeperLong, keeperShort, 1, 41 + 5 + 5 + 7 + 8},
        {"one byte of 1100 changed", long1100, long1100Changed, 1, 1 + 3 + 18 + 1 + 8},
        {"one byte of 70000 changed", huge, hugeChanged, 1, 1 + 4 + 1094 + 1 + 8},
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

// Steps of many shapes read back whole and object by object, in any order, including the
// objects a step does not hold: more records than one row of a section's block table
// covers, IDs far apart, objects that live for one step only, records that grow past 256
// bytes and shrink back, and steps that wrap round the end of a pool too small for them all.
TEST(RewindHistoryTest, StepsOfEveryShapeReadBackWholeAndObjectByObject)
{
    struct Case
    {
        const char* name;
        s32 poolBytes;
        // The records of the step of that frame.
        Records (*records)(s32 frame);
    };
    const Case cases[] = {
        {"200 records, each changing every step", 1 << 20,
         [](s32 frame)
         {
             Records records;
             for (u32 id = 1; id <= 200; ++id)
                 records[id * 3] = Made(24 + id % 9, id + static_cast<u32>(frame));
             return records;
         }},
        {"200 records, one in seventy changing", 1 << 20,
         [](s32 frame)
         {
             Records records;
             for (u32 id = 1; id <= 200; ++id)
                 records[id] = Made(30, id % 70 == 5 ? id + static_cast<u32>(frame) : id);
             return records;
         }},
        {"IDs far apart", 1 << 20,
         [](s32 frame)
         {
             Records records;
             for (u32 id : {1u, 130u, 20000u, 3000000u, 400000000u, 4000000000u})
                 records[id] = Made(20, id / 7 + static_cast<u32>(frame) % 4);
             return records;
         }},
        {"objects that live for one step", 1 << 20,
         [](s32 frame)
         {
             Records records{{1, Made(40, static_cast<u32>(frame))}};
             records[10 + static_cast<u32>(frame)] = Made(36, static_cast<u32>(frame) * 5);
             if (frame % 3 == 0)
                 records[1000 + static_cast<u32>(frame)] = Made(300, static_cast<u32>(frame));
             return records;
         }},
        {"a record growing past 256 bytes and shrinking back", 1 << 20,
         [](s32 frame)
         {
             const u32 lengths[] = {218, 236, 263, 286, 281, 241, 236};
             return Records{{4, Made(lengths[frame % 7], 16 + static_cast<u32>(frame))}, {9, Made(50, 9)}};
         }},
        {"a pool the steps wrap round", 6 * 1024,
         [](s32 frame)
         {
             Records records;
             for (u32 id = 1; id <= 12; ++id)
                 records[id] = Made(id % 4 == 0 ? 290 : 40, id * (static_cast<u32>(frame) / 2 + 1));
             return records;
         }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        RewindHistory history(c.poolBytes, 1000);
        std::map<s32, Records> recorded;
        std::set<u32> everyID;
        u64 written = 0;
        for (s32 frame = 0; frame < 60; ++frame)
        {
            recorded[frame] = c.records(frame);
            for (const auto& record : recorded[frame])
                everyID.insert(record.first);
            Record(history, frame, recorded[frame]);
            written += history.Newest().mByteCount;
        }
        const u32 count = history.Count();
        ASSERT_GT(count, 10u);
        EXPECT_TRUE(c.poolBytes == (1 << 20) || written > 2u * static_cast<u64>(c.poolBytes)) << "the ring came round";
        u32 stride = 7;
        while (std::gcd(stride, count) != 1)
            stride += 2;
        for (u32 k = 0; k < count; ++k)
        {
            const u32 index = (k * stride + 3) % count;
            ASSERT_EQ(recorded.at(history.At(index).mFrameIndex), FrameRecords(history, index)) << "step " << index;
        }
        for (u32 index = 0; index < count; ++index)
        {
            const Records& step = recorded.at(history.At(index).mFrameIndex);
            for (u32 id : everyID)
            {
                const auto held = step.find(id);
                ASSERT_EQ(held == step.end() ? std::vector<u8>() : held->second, FoundRecord(history, index, id))
                    << "object " << id << ", step " << index;
            }
        }
    }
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
