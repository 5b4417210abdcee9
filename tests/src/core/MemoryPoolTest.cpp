#include "core/MemoryPool.h"

#include "core/NOXMath.h"
#include "objects/GameObject.h"
#include "support/TestSupport.h"

#include <glm/gtc/quaternion.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <gtest/gtest.h>

#include <cstring>
#include <tuple>
#include <vector>

namespace
{
class MemoryPoolTest : public ::testing::Test
{
protected:
    void SetUp() override { test::Caught().Clear(); }
};

// Moves the write position `offset` bytes on from the beginning.
void WriteFrom(nox::MemoryPool& pool, int offset)
{
    pool.mWritePos = pool.mBegin + offset;
}

std::vector<u8> Bytes(const nox::MemoryPool& pool)
{
    return std::vector<u8>(pool.mBegin, pool.mEnd);
}

// A record of every width the rewind writes.
struct Mixed
{
    bool flag = true;
    u8 mask8 = 0x81;
    u16 mask16 = 0xBEEF;
    u32 id = 0xA1B2C3D4u;
    int count = -7;
    float speed = 2.5f;
    nox::Color color = nox::ColorFromRGBA(0x11223344u);
    glm::vec3 position = glm::vec3(1.0f, -2.0f, 3.5f);
    glm::vec4 tint = glm::vec4(0.25f, 0.5f, 0.75f, 1.0f);
    glm::quat orientation = glm::quat(0.5f, -0.5f, 0.5f, -0.5f);
    nox::GameObjectHandle target = nox::GameObjectHandle(42, nullptr);
};
constexpr int kMixedBytes = 1 + 1 + 2 + 4 + 4 + 4 + 4 + 12 + 16 + 16 + 8;

void WriteMixed(nox::MemoryPool& pool, const Mixed& m)
{
    pool.Write(m.flag);
    pool.Write(m.mask8);
    pool.Write(m.mask16);
    pool.Write(m.id);
    pool.Write(m.count);
    pool.Write(m.speed);
    pool.Write(m.color);
    pool.Write(m.position);
    pool.Write(m.tint);
    pool.Write(m.orientation);
    pool.Write(m.target);
}

Mixed ReadMixed(nox::MemoryPool& pool)
{
    Mixed m;
    m.flag = false;
    m.mask8 = m.mask16 = 0;
    m.id = 0;
    m.count = 0;
    m.speed = 0;
    m.color = nox::Color();
    m.position = glm::vec3(0.0f);
    m.tint = glm::vec4(0.0f);
    m.orientation = glm::quat(0, 0, 0, 0);
    m.target = nox::GameObjectHandle();
    pool.Read(m.flag);
    pool.Read(m.mask8);
    pool.Read(m.mask16);
    pool.Read(m.id);
    pool.Read(m.count);
    pool.Read(m.speed);
    pool.Read(m.color);
    pool.Read(m.position);
    pool.Read(m.tint);
    pool.Read(m.orientation);
    pool.Read(m.target);
    return m;
}
} // namespace

TEST_F(MemoryPoolTest, NewPoolHasBothHeadsAndTheStartMarkAtItsBeginning)
{
    nox::MemoryPool pool(100);
    EXPECT_EQ(100, pool.mCapacity);
    EXPECT_EQ(pool.mBegin + 100, pool.mEnd);
    EXPECT_EQ(pool.mBegin, pool.mReadPos);
    EXPECT_EQ(pool.mBegin, pool.mWritePos);
    EXPECT_EQ(pool.mBegin, pool.mStartMark);
    EXPECT_TRUE(pool.mSavedWritePositions.empty());
}

// A record started at every offset of a small ring straddles the end at every possible
// byte of every value; it reads back unchanged and leaves the heads where it ended.
TEST_F(MemoryPoolTest, RecordStartedAnywhereReadsBackUnchanged)
{
    const int capacity = 29; // shorter than the record, so it wraps and overwrites itself
    const Mixed original;
    for (int start = 0; start < capacity; ++start)
    {
        SCOPED_TRACE(start);
        nox::MemoryPool pool(kMixedBytes + capacity);
        WriteFrom(pool, start);
        pool.mReadPos = pool.mWritePos;
        WriteMixed(pool, original);
        const long expectedEnd = (start + kMixedBytes) % pool.mCapacity;
        EXPECT_EQ(expectedEnd, pool.mWritePos - pool.mBegin);

        const Mixed back = ReadMixed(pool);
        EXPECT_EQ(pool.mWritePos, pool.mReadPos);
        EXPECT_EQ(original.flag, back.flag);
        EXPECT_EQ(original.mask8, back.mask8);
        EXPECT_EQ(original.mask16, back.mask16);
        EXPECT_EQ(original.id, back.id);
        EXPECT_EQ(original.count, back.count);
        EXPECT_EQ(original.speed, back.speed);
        EXPECT_EQ(original.color, back.color);
        EXPECT_EQ(original.position, back.position);
        EXPECT_EQ(original.tint, back.tint);
        EXPECT_EQ(original.orientation, back.orientation);
        EXPECT_EQ(42u, back.target.mID);
    }
}

TEST_F(MemoryPoolTest, ValuesLieLittleEndianAndSplitAtTheEnd)
{
    struct Case
    {
        int start;
        int expectedEnd;
        std::vector<u8> expected; // whole storage, 0 where nothing was written
    };
    const Case cases[] = {
        // 2 bytes left: the first two bytes at the end, the rest at the beginning.
        {6, 2, {0x33, 0x44, 0, 0, 0, 0, 0x11, 0x22}},
        // Ends exactly at the end: the write position wraps to the beginning.
        {4, 0, {0, 0, 0, 0, 0x11, 0x22, 0x33, 0x44}},
        // Plenty of room.
        {1, 5, {0, 0x11, 0x22, 0x33, 0x44, 0, 0, 0}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.start);
        nox::MemoryPool pool(8);
        std::fill(pool.mBegin, pool.mEnd, 0);
        WriteFrom(pool, c.start);
        pool.Write(u32(0x44332211u));
        EXPECT_EQ(c.expectedEnd, pool.mWritePos - pool.mBegin);
        EXPECT_EQ(c.expected, Bytes(pool));
    }
}

TEST_F(MemoryPoolTest, OneByteWriteInTheLastByteNeverSplits)
{
    nox::MemoryPool pool(8);
    std::fill(pool.mBegin, pool.mEnd, 0);
    WriteFrom(pool, 7);
    pool.Write(u8(0x5A));
    EXPECT_EQ(0x5A, pool.mBegin[7]);
    EXPECT_EQ(0, pool.mBegin[0]);
    EXPECT_EQ(pool.mBegin, pool.mWritePos);
}

TEST_F(MemoryPoolTest, ValueWiderThanThePoolWrapsInsideIt)
{
    nox::MemoryPool pool(5);
    WriteFrom(pool, 3);
    const glm::vec3 v(1.0f, 2.0f, 3.0f); // 12 bytes through a 5-byte ring
    pool.Write(v);
    EXPECT_EQ(0, pool.mWritePos - pool.mBegin); // (3 + 12) % 5
}

// Every width through rings smaller and larger than the value, from every start: the
// storage holds what writing the bytes one by one would leave and the write position ends
// where they would (the sanitizer build also sees every store stay inside the pool's
// allocation).
TEST_F(MemoryPoolTest, EveryWidthFromEveryStartLeavesTheBytesOfAByteByByteWrite)
{
    struct Wide
    {
        u8 bytes[80]; // wider than the spare bytes around the storage
    };
    const auto check = [](const auto& value, int capacity, int start)
    {
        SCOPED_TRACE(testing::Message() << sizeof(value) << " bytes, capacity " << capacity << ", start " << start);
        nox::MemoryPool pool(capacity);
        std::fill(pool.mBegin, pool.mEnd, 0xEE);
        std::vector<u8> expected(pool.mBegin, pool.mEnd);
        const u8* bytes = reinterpret_cast<const u8*>(&value);
        for (size_t k = 0; k < sizeof(value); ++k)
            expected[(static_cast<size_t>(start) + k) % static_cast<size_t>(capacity)] = bytes[k];
        WriteFrom(pool, start);
        pool.Write(value);
        EXPECT_EQ(expected, Bytes(pool));
        EXPECT_EQ(static_cast<long>((static_cast<size_t>(start) + sizeof(value)) % static_cast<size_t>(capacity)),
                  pool.mWritePos - pool.mBegin);
        // Read back from the same start, the value comes out whole when it fits.
        if (sizeof(value) <= static_cast<size_t>(capacity))
        {
            auto back = value;
            std::memset(&back, 0, sizeof(back));
            pool.mReadPos = pool.mBegin + start;
            pool.Read(back);
            EXPECT_EQ(0, std::memcmp(&back, &value, sizeof(value)));
        }
    };
    Wide wide;
    for (size_t k = 0; k < sizeof(wide.bytes); ++k)
        wide.bytes[k] = static_cast<u8>(k + 1);
    const glm::mat4 matrix(glm::vec4(1, 2, 3, 4), glm::vec4(5, 6, 7, 8), glm::vec4(9, 10, 11, 12),
                           glm::vec4(13, 14, 15, 16));
    for (int capacity : {1, 2, 3, 5, 7, 16, 64, 65, 100})
        for (int start = 0; start < capacity; ++start)
        {
            check(u8(0xA5), capacity, start);
            check(u16(0xB2A1), capacity, start);
            check(u32(0xD4C3B2A1u), capacity, start);
            check(glm::vec3(1.5f, -2.0f, 3.25f), capacity, start);
            check(glm::quat(0.5f, -0.5f, 0.5f, -0.5f), capacity, start);
            check(matrix, capacity, start);
            check(wide, capacity, start);
        }
}

// Several values in one call leave the bytes and move the heads as one call per value
// would, from every start, through rings smaller and larger than the values: an object's
// ID and archetype, a record like the rewind's, values filling exactly the spare bytes
// around the storage, and values wider than those (which go one by one).
TEST_F(MemoryPoolTest, SeveralValuesInOneCallMatchOneCallEach)
{
    const Mixed m;
    const auto check = [](int capacity, int start, const auto& values)
    {
        const size_t total = std::apply([](const auto&... v) { return (sizeof(v) + ...); }, values);
        SCOPED_TRACE(testing::Message() << total << " bytes, capacity " << capacity << ", start " << start);
        nox::MemoryPool each(capacity);
        nox::MemoryPool together(capacity);
        std::fill(each.mBegin, each.mEnd, 0xEE);
        std::fill(together.mBegin, together.mEnd, 0xEE);
        WriteFrom(each, start);
        WriteFrom(together, start);
        std::apply([&](const auto&... v) { (each.Write(v), ...); }, values);
        std::apply([&](const auto&... v) { together.Write(v...); }, values);
        EXPECT_EQ(Bytes(each), Bytes(together));
        EXPECT_EQ(each.mWritePos - each.mBegin, together.mWritePos - together.mBegin);
        if (total > static_cast<size_t>(capacity))
            return; // the values overwrote their own beginning

        auto back = values;
        std::apply([](auto&... v) { (std::memset(static_cast<void*>(&v), 0xAB, sizeof(v)), ...); }, back);
        together.mReadPos = together.mBegin + start;
        std::apply([&](auto&... v) { together.Read(v...); }, back);
        EXPECT_EQ(together.mWritePos, together.mReadPos);
        const auto same = [](const auto& a, const auto& b) { return std::memcmp(&a, &b, sizeof(a)) == 0; };
        EXPECT_TRUE(std::apply([&](const auto&... a)
                               { return std::apply([&](const auto&... b) { return (same(a, b) && ...); }, back); },
                               values));
    };
    const auto header = std::make_tuple(m.id, u32(0x0BADF00Du));
    const auto record = std::make_tuple(m.mask8, m.mask16, m.id, m.speed, m.position, m.orientation);
    const auto spare = std::make_tuple(m.flag, m.mask8, m.mask16, m.id, m.count, m.speed, m.color, m.position,
                                       m.tint, m.orientation);
    static_assert(sizeof(bool) + 1 + 2 + 4 + 4 + 4 + 4 + 12 + 16 + 16 == nox::MemoryPool::kMargin,
                  "fills the spare bytes exactly");
    const auto wider = std::tuple_cat(spare, std::make_tuple(m.id));
    for (int capacity : {1, 2, 3, 7, 8, 39, 40, 64, 65, 100})
        for (int start = 0; start < capacity; ++start)
        {
            check(capacity, start, header);
            check(capacity, start, record);
            check(capacity, start, spare);
            check(capacity, start, wider);
        }
}

TEST_F(MemoryPoolTest, HandleTakesItsIdAndFourZeroBytes)
{
    nox::MemoryPool pool(16);
    std::fill(pool.mBegin, pool.mEnd, 0xCC);
    int dummy = 0;
    const nox::GameObjectHandle handle(0x01020304u, reinterpret_cast<nox::GameObject*>(&dummy));
    WriteFrom(pool, 12); // straddles the end
    pool.Write(handle);
    EXPECT_EQ(4, pool.mWritePos - pool.mBegin);
    const std::vector<u8> expected = {0, 0, 0, 0, 0xCC, 0xCC, 0xCC, 0xCC, 0xCC, 0xCC, 0xCC, 0xCC, 4, 3, 2, 1};
    EXPECT_EQ(expected, Bytes(pool));

    pool.mReadPos = pool.mBegin + 12;
    nox::GameObjectHandle back(7, reinterpret_cast<nox::GameObject*>(&dummy));
    pool.Read(back);
    EXPECT_EQ(0x01020304u, back.mID);
    EXPECT_EQ(nullptr, back.mObject); // re-resolved by ID when used
}

// A record begins with a mask known only at its end: placeholder, body, patch in place,
// return to the end. Here the mask itself straddles the end of the ring.
TEST_F(MemoryPoolTest, BackPatchedMaskLandsAtTheRecordStartAcrossTheEnd)
{
    nox::MemoryPool pool(10);
    WriteFrom(pool, 8);
    u8* recordStart = pool.mWritePos;
    u32 mask = 0;
    pool.Write(mask);
    pool.Write(1.5f);
    mask |= 1;
    pool.Write(u8(9));
    mask |= 4;
    u8* recordEnd = pool.mWritePos;
    pool.mWritePos = recordStart;
    pool.Write(mask);
    pool.mWritePos = recordEnd;

    EXPECT_EQ(pool.mBegin + 7, pool.mWritePos);
    pool.mReadPos = recordStart;
    u32 maskBack = 0;
    float f = 0;
    u8 b = 0;
    pool.Read(maskBack);
    pool.Read(f);
    pool.Read(b);
    EXPECT_EQ(5u, maskBack);
    EXPECT_EQ(1.5f, f);
    EXPECT_EQ(9, b);
}

TEST_F(MemoryPoolTest, NestedOverwritesRestoreTheirWritePositionsInTurn)
{
    nox::MemoryPool pool(64);
    WriteFrom(pool, 40);
    u8* const end = pool.mWritePos;

    pool.SaveWritePosition();
    pool.mWritePos = pool.mBegin + 4;
    pool.Write(u32(111));
    pool.SaveWritePosition();
    pool.mWritePos = pool.mBegin + 20;
    pool.Write(u32(222));

    EXPECT_EQ(pool.mBegin + 8, pool.RestoreWritePosition());
    EXPECT_EQ(pool.mBegin + 8, pool.mWritePos);
    EXPECT_EQ(end, pool.RestoreWritePosition());
    EXPECT_EQ(end, pool.mWritePos);
    EXPECT_TRUE(pool.mSavedWritePositions.empty());
    EXPECT_TRUE(test::Caught().asserts.empty());
}

TEST_F(MemoryPoolTest, RestoreWithNothingSavedAssertsAndKeepsThePosition)
{
    nox::MemoryPool pool(16);
    WriteFrom(pool, 5);
    EXPECT_EQ(pool.mBegin + 5, pool.RestoreWritePosition());
    EXPECT_EQ(pool.mBegin + 5, pool.mWritePos);
    ASSERT_EQ(1u, test::Caught().asserts.size());
    EXPECT_EQ("!mSavedWritePositions.empty()", test::Caught().asserts[0]);
}

TEST_F(MemoryPoolTest, ResetKeepsTheBytesForStoredPositions)
{
    nox::MemoryPool pool(32);
    WriteFrom(pool, 10);
    u8* const stored = pool.mWritePos;
    pool.Write(12345);
    pool.Write(glm::vec3(4.0f, 5.0f, 6.0f));
    pool.SaveWritePosition();
    pool.mStartMark = pool.mBegin + 3;
    pool.mReadPos = pool.mBegin + 9;

    pool.Reset();
    EXPECT_EQ(pool.mBegin, pool.mReadPos);
    EXPECT_EQ(pool.mBegin, pool.mWritePos);
    EXPECT_EQ(pool.mBegin, pool.mStartMark);
    EXPECT_EQ(1u, pool.mSavedWritePositions.size());

    pool.mReadPos = stored;
    int i = 0;
    glm::vec3 v(0.0f);
    pool.Read(i);
    pool.Read(v);
    EXPECT_EQ(12345, i);
    EXPECT_EQ(glm::vec3(4.0f, 5.0f, 6.0f), v);
}

TEST_F(MemoryPoolTest, CapacityBelowOneAssertsAndGivesAOneBytePool)
{
    nox::MemoryPool pool(0);
    ASSERT_EQ(1u, test::Caught().asserts.size());
    EXPECT_EQ("capacity > 0", test::Caught().asserts[0]);
    EXPECT_EQ(1, pool.mCapacity);
    pool.Write(u16(0x0102));
    EXPECT_EQ(pool.mBegin, pool.mWritePos);
    EXPECT_EQ(0x01, pool.mBegin[0]);
}

namespace
{
// A component-like holder with a handle member, as the rewind's users have.
struct Holder
{
    float before = 0.0f;
    nox::GameObjectHandle target;
    int after = 0;
};

// A valid handle names an object that bears its ID; such a handle is valid without any
// look-up through the object manager.
nox::GameObjectHandle Valid(u32 id)
{
    static nox::GameObject objects[16];
    nox::GameObject& object = objects[id % 16];
    object.mID = id;
    return nox::GameObjectHandle(id, &object);
}
nox::GameObjectHandle Invalid()
{
    return nox::GameObjectHandle();
}
} // namespace

TEST_F(MemoryPoolTest, SaveHandleStateWritesWhenNotDeltaOrWhenValidityDiffers)
{
    struct Case
    {
        const char* name;
        nox::GameObjectHandle mine;
        nox::GameObjectHandle masters;
        bool delta;
        bool written;
    };
    const Case cases[] = {
        {"full record, both invalid", Invalid(), Invalid(), false, true},
        {"full record, both valid", Valid(5), Valid(5), false, true},
        {"delta, only mine valid", Valid(5), Invalid(), true, true},
        {"delta, only master's valid", Invalid(), Valid(6), true, true},
        {"delta, both invalid", Invalid(), Invalid(), true, false},
        {"delta, both valid with different IDs", Valid(5), Valid(6), true, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Holder holder;
        Holder master;
        holder.target = c.mine;
        master.target = c.masters;

        nox::MemoryPool pool(64);
        u32 mask32 = 0x100;
        nox::SaveHandleState(holder.target, &holder, &master, mask32, 0x8, pool, c.delta);
        EXPECT_EQ(c.written ? 0x108u : 0x100u, mask32);
        EXPECT_EQ(c.written ? nox::MemoryPool::kHandleRecordSize : 0, pool.mWritePos - pool.mBegin);
        if (c.written)
        {
            nox::GameObjectHandle back;
            pool.Read(back);
            EXPECT_EQ(c.mine.mID, back.mID);
        }

        u8 mask8 = 0;
        nox::SaveHandleState(holder.target, &holder, &master, mask8, 0x80, pool, c.delta);
        EXPECT_EQ(c.written ? 0x80 : 0, mask8);
    }
    EXPECT_TRUE(test::Caught().asserts.empty());
}
