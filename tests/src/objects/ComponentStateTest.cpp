#include "objects/ComponentState.h"

#include "core/MemoryPool.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <limits>

namespace
{
// Writes `fields` floats (the first and the last differing from the master's) and returns
// the record's size.
template <int Fields> int RecordSize(bool delta)
{
    nox::MemoryPool pool(256);
    float mine[Fields] = {};
    float master[Fields] = {};
    mine[0] = 1.0f;
    mine[Fields - 1] = 2.0f;
    {
        nox::StateWriter<nox::RecordMask<Fields>> record(pool, delta);
        for (int i = 0; i < Fields; ++i)
            record.Field(mine[i], &master[i]);
    }
    return static_cast<int>(pool.mWritePos - pool.mBegin);
}
} // namespace

TEST(ComponentStateTest, MaskIsTheNarrowestWidthForTheFieldCount)
{
    // Mask, then only the two differing floats.
    EXPECT_EQ(1 + 4, RecordSize<1>(true)); // its one field is both the first and the last
    EXPECT_EQ(1 + 8, RecordSize<8>(true));
    EXPECT_EQ(2 + 8, RecordSize<9>(true));
    EXPECT_EQ(2 + 8, RecordSize<16>(true));
    EXPECT_EQ(4 + 8, RecordSize<17>(true));
    EXPECT_EQ(4 + 32 * 4, RecordSize<32>(false));
}

TEST(ComponentStateTest, MaskPatchWrapsRoundTheEndAndLoadTakesTheRestFromTheMaster)
{
    struct Fields
    {
        float speed = 0.0f;
        glm::vec3 axis = glm::vec3(0.0f);
        u32 turns = 0;
    };
    Fields master;
    master.speed = 1.0f;
    master.turns = 5;
    Fields mine = master;
    mine.axis = glm::vec3(0.0f, std::numeric_limits<float>::quiet_NaN(), 0.0f);

    // A 16-bit mask split across the end of a 20-byte ring.
    nox::MemoryPool pool(20);
    pool.mWritePos = pool.mEnd - 1;
    u8* const start = pool.mWritePos;
    {
        nox::StateWriter<u16> record(pool, true);
        record.Field(mine.speed, &master.speed);
        record.Field(mine.axis, &master.axis);
        record.Field(mine.turns, &master.turns);
        EXPECT_EQ(0x0002, record.GetMask());
    }
    EXPECT_EQ(pool.mBegin + 1 + 12, pool.mWritePos);
    EXPECT_EQ(0x02, *start);
    EXPECT_EQ(0x00, *pool.mBegin);

    Fields loaded;
    loaded.speed = 9.0f;
    loaded.turns = 9;
    pool.mReadPos = start;
    nox::StateReader<u16> reader(pool);
    reader.Field(loaded.speed, &master.speed);
    reader.Field(loaded.axis, &master.axis);
    reader.Field(loaded.turns, &master.turns);
    EXPECT_EQ(1.0f, loaded.speed);
    EXPECT_TRUE(loaded.axis.y != loaded.axis.y);
    EXPECT_EQ(5u, loaded.turns);
    EXPECT_EQ(pool.mWritePos, pool.mReadPos);
}
