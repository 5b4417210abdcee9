/*
 * Pins down how the object allocator lays out, hands out and checks its memory. Objects come from
 * pages cut into equal strides and are linked through a free list, so the tests predict addresses
 * by pointer arithmetic from objects already received. Debug configurations add fill patterns,
 * guard bytes and a header flag, which are read directly from memory or damaged on purpose to see
 * which exception follows. Misuse shows up either as a thrown code with a message or as an
 * assertion recorded by the test support, and that record is emptied before each test.
 */
#include "core/ObjectAllocator.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace
{
class ObjectAllocatorTest : public ::testing::Test
{
protected:
    // Caught assertions outlive a single test, so they are cleared for the checks that count them
    // or expect none.
    void SetUp() override { test::Caught().Clear(); }
};

u8* Bytes(void* p)
{
    return static_cast<u8*>(p);
}

// The debug configuration the AI state machines and physics contacts use.
nox::ObjectAllocatorConfig CheckedConfig(u32 objectsPerPage)
{
    // With these sizes an object at p has its guards at p - 4 to p - 1 and directly after its last
    // byte. The header fills p - 8 to p - 5, and the tests read the in-use flag at p - 5.
    nox::ObjectAllocatorConfig config;
    config.mObjectsPerPage = objectsPerPage;
    config.mDebug = true;
    config.mPadBytes = 4;
    config.mHeaderBytes = 4;
    return config;
}

// Runs `action` and returns the code and message it threw, or {0, ""}.
std::pair<int, std::string> Thrown(const std::function<void()>& action)
{
    try
    {
        action();
    }
    catch (const nox::OAException& e)
    {
        // The text is copied into the returned string because the exception object is gone once
        // the handler is left.
        return {e.GetCode(), e.what()};
    }
    // Code 0 stands for "nothing thrown", which works because the codes expected in these tests
    // start at 1.
    return {0, ""};
}
} // namespace

TEST_F(ObjectAllocatorTest, PageIsHandedOutFromItsLastObjectAndANewPageFollows)
{
    nox::ObjectAllocator allocator(24, 4);
    const std::ptrdiff_t stride = allocator.GetStride();
    std::vector<u8*> got;
    for (int i = 0; i < 6; ++i)
        got.push_back(Bytes(allocator.Allocate()));

    // Objects 3, 2, 1, 0 of the first page.
    for (int i = 1; i < 4; ++i)
        EXPECT_EQ(got[0] - i * stride, got[i]) << i;
    // The fifth comes from a second page, again from its last object down.
    EXPECT_TRUE(got[4] > got[0] || got[4] < got[3]);
    EXPECT_EQ(got[4] - stride, got[5]);
    // Six objects at four per page need two pages.
    EXPECT_EQ(2u, allocator.GetStats().mPagesInUse);
    EXPECT_TRUE(test::Caught().asserts.empty());
}

TEST_F(ObjectAllocatorTest, FreedObjectIsHandedOutNext)
{
    nox::ObjectAllocator allocator(40, 8);
    allocator.Allocate();
    void* freed = allocator.Allocate();
    allocator.Allocate();
    // Five untouched objects are still free at this point, so getting this one back next shows
    // that a release puts it at the front of the free list.
    allocator.Free(freed);
    EXPECT_EQ(freed, allocator.Allocate());
}

TEST_F(ObjectAllocatorTest, StatisticsCountAllocationsReleasesAndPages)
{
    nox::ObjectAllocator allocator(32, 4);
    void* a = allocator.Allocate();
    allocator.Allocate();
    allocator.Allocate();
    allocator.Free(a);

    const nox::ObjectAllocatorStats& s = allocator.GetStats();
    EXPECT_EQ(32u, s.mObjectSize);
    EXPECT_EQ(2u, s.mObjectsInUse);
    EXPECT_EQ(2u, s.mFreeObjects);
    // The peak stays at 3 after the release, while the number in use drops to 2.
    EXPECT_EQ(3u, s.mMostObjects);
    EXPECT_EQ(3u, s.mAllocations);
    EXPECT_EQ(1u, s.mDeallocations);
    EXPECT_EQ(1u, s.mPagesInUse);
    // A page is one pointer linking it to another page, the left alignment, four objects and the
    // gaps between them. Four blocks have three gaps, as none follows the last. Guards and header
    // add nothing in this configuration.
    EXPECT_EQ(sizeof(void*) + allocator.GetConfig().mLeftAlignSize + 4 * 32 + 3 * allocator.GetConfig().mInterAlignSize,
              s.mPageSize);
}

// Every object starts on a 16-byte boundary, at least a pointer wide, whatever the object
// size, guards, header and alignment; blocks of a page do not overlap.
TEST_F(ObjectAllocatorTest, ObjectsAreSixteenByteAlignedInEveryLayout)
{
    struct Case
    {
        u32 size;
        u32 pad;
        u32 header;
        u32 alignment;
    };
    // Sizes 1 and 4 are smaller than a 64-bit pointer and get widened, because a free object has
    // to hold the free-list link. Odd guard and header sizes force the allocator to insert
    // alignment bytes to keep objects on their boundary.
    const Case cases[] = {{1, 0, 0, 0}, {4, 0, 0, 0},  {12, 0, 0, 0},  {24, 4, 4, 0},  {100, 3, 1, 0},
                          {8, 0, 0, 8}, {17, 2, 2, 4}, {33, 5, 3, 64}, {64, 16, 0, 16}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "size " << c.size << " pad " << c.pad << " header " << c.header
                                        << " alignment " << c.alignment);
        nox::ObjectAllocatorConfig config;
        config.mObjectsPerPage = 3;
        config.mDebug = true;
        config.mPadBytes = c.pad;
        config.mHeaderBytes = c.header;
        config.mAlignment = c.alignment;
        nox::ObjectAllocator allocator(c.size, config);
        // The effective size after widening. The fill below uses it rather than the requested
        // size, so the whole usable width is written.
        const u32 size = allocator.GetStats().mObjectSize;
        EXPECT_EQ(std::max<u32>(c.size, sizeof(void*)), size);
        // A smaller stride would make neighbouring blocks overlap. For size 33, guards of 5 and
        // header 3 the minimum is 3 + 10 + 33 = 46, which alignment 64 then pushes up to at least
        // 64.
        EXPECT_GE(allocator.GetStride(), c.header + 2 * c.pad + size);
        // Zero means no alignment was requested, and it would also be a division by zero.
        if (c.alignment != 0)
        {
            EXPECT_EQ(0u, allocator.GetStride() % c.alignment);
        }

        std::vector<void*> objects;
        for (int i = 0; i < 7; ++i) // three pages
        {
            void* p = allocator.Allocate();
            EXPECT_EQ(0u, reinterpret_cast<std::uintptr_t>(p) % 16);
            objects.push_back(p);
        }
        // Filling every object leaves every guard intact: releases all pass the checks.
        for (void* p : objects)
            std::fill(Bytes(p), Bytes(p) + size, 0x5C);
        // Releases start only after all objects have been filled, so a write that reached a
        // neighbour's guard would surface here as a thrown code.
        for (void* p : objects)
            EXPECT_EQ(0, Thrown([&] { allocator.Free(p); }).first);
    }
}

TEST_F(ObjectAllocatorTest, DebugFillsMarkNewHandedOutAndReturnedMemory)
{
    // With two objects per page, the first allocation takes object 1 and leaves object 0 in its
    // new-page state for inspection.
    nox::ObjectAllocator allocator(32, CheckedConfig(2));
    // CheckedConfig does not set the alignment sizes, so the values actually in use are read back
    // from the allocator.
    const nox::ObjectAllocatorConfig& c = allocator.GetConfig();
    u8* second = Bytes(allocator.Allocate()); // object 1 of the page
    u8* first = second - allocator.GetStride();

    // Object 0 is untouched: new-page pattern past its free-list link, guards, zero header.
    for (u32 i = sizeof(void*); i < 32; ++i)
        EXPECT_EQ(0xAA, first[i]) << i;
    for (u32 i = 1; i <= 4; ++i)
    {
        // The cast matters: negating the unsigned i would wrap to a huge index instead of stepping
        // back.
        EXPECT_EQ(0xDD, first[-static_cast<int>(i)]);
        EXPECT_EQ(0xDD, first[31 + i]);
    }
    // Four guard bytes lie between the object and its header, so the flag is at -5; 0 means not in
    // use.
    EXPECT_EQ(0, first[-5]);
    // Inter alignment between the two blocks.
    for (u32 i = 0; i < c.mInterAlignSize; ++i)
        EXPECT_EQ(0xEE, first[36 + i]);
    // Left alignment between the page link and the first block.
    u8* page = first - 4 - 4 - c.mLeftAlignSize - sizeof(void*);
    // The page start was found by walking back from object 0 over its guard, its header, the left
    // alignment and the page link. If the alignment size is 0, the loop checks nothing.
    for (u32 i = 0; i < c.mLeftAlignSize; ++i)
        EXPECT_EQ(0xEE, page[sizeof(void*) + i]);

    // Handed out: filled and flagged in use.
    for (u32 i = 0; i < 32; ++i)
        EXPECT_EQ(0xBB, second[i]);
    EXPECT_EQ(1, second[-5]);

    // After the release the first pointer's worth of bytes holds the free-list link again, so the
    // pattern is checked only behind it.
    allocator.Free(second);
    for (u32 i = sizeof(void*); i < 32; ++i)
        EXPECT_EQ(0xFE, second[i]);
    EXPECT_EQ(0, second[-5]);
}

TEST_F(ObjectAllocatorTest, DebugReleaseMisuseThrowsItsCode)
{
    struct Case
    {
        const char* what;
        // Whether blocks carry a header. A double release must be reported with the same code and
        // message either way.
        bool header;
        std::function<void(nox::ObjectAllocator&)> misuse;
        int code;
        const char* message;
    };
    const Case cases[] = {
        {"address outside every page", true,
         [](nox::ObjectAllocator& a)
         {
             static u8 elsewhere[64];
             a.Free(elsewhere + 16);
         },
         2, "Freeing invalid pointer (pointer to address outside of pages)"},
        {"address one past the last object's start", true,
         [](nox::ObjectAllocator& a)
         {
             // The upper limit for a valid address is the start of the last object, not the end of
             // the page. One byte further already counts as outside, which is why this gives code
             // 2 and not 3.
             u8* p = Bytes(a.Allocate()); // object 3: the last one of the page
             a.Free(p + 1);
         },
         2, "Freeing invalid pointer (pointer to address outside of pages)"},
        {"address one byte into an object", true,
         [](nox::ObjectAllocator& a)
         {
             a.Allocate();
             // Object 2 has another object above it, so p + 1 is within the page's limits and
             // fails the boundary check instead.
             u8* p = Bytes(a.Allocate()); // object 2
             a.Free(p + 1);
         },
         3, "Freeing address on bad boundary"},
        {"same object twice, with header", true,
         [](nox::ObjectAllocator& a)
         {
             void* p = a.Allocate();
             a.Free(p);
             a.Free(p);
         },
         4, "Freeing object twice"},
        {"never handed out, with header", true,
         [](nox::ObjectAllocator& a)
         {
             // One stride down is object 2, which is on a proper boundary but still free. The
             // allocator sees the same state as after a release, hence the same code as a double
             // release.
             u8* p = Bytes(a.Allocate());
             a.Free(p - a.GetStride());
         },
         4, "Freeing object twice"},
        {"same object twice, without header", false,
         [](nox::ObjectAllocator& a)
         {
             void* p = a.Allocate();
             a.Allocate();
             a.Free(p);
             a.Free(p);
         },
         4, "Freeing object twice"},
        {"write one byte before the object", true,
         [](nox::ObjectAllocator& a)
         {
             u8* p = Bytes(a.Allocate());
             p[-1] = 0;
             a.Free(p);
         },
         5, "Corrupted block on the left of object"},
        {"write one byte past the object", true,
         [](nox::ObjectAllocator& a)
         {
             u8* p = Bytes(a.Allocate());
             // Objects are 32 bytes, so index 32 is the first byte of the right guard.
             p[32] = 0;
             a.Free(p);
         },
         5, "Corrupted block on the right of object"},
        {"right guard's first byte is checked before the left guard's last", true,
         [](nox::ObjectAllocator& a)
         {
             u8* p = Bytes(a.Allocate());
             p[-1] = 0;
             p[32] = 0;
             a.Free(p);
         },
         5, "Corrupted block on the right of object"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        nox::ObjectAllocatorConfig config = CheckedConfig(4);
        if (!c.header)
            config.mHeaderBytes = 0;
        // A fresh allocator for each row keeps damaged guards and leftover free lists from
        // affecting the next one.
        nox::ObjectAllocator allocator(32, config);
        const auto thrown = Thrown([&] { c.misuse(allocator); });
        EXPECT_EQ(c.code, thrown.first);
        EXPECT_EQ(c.message, thrown.second);
    }
}

TEST_F(ObjectAllocatorTest, PageLimitThrowsOnlyWhenTheFreeListIsEmpty)
{
    nox::ObjectAllocatorConfig config;
    config.mObjectsPerPage = 2;
    config.mMaxPages = 2;
    nox::ObjectAllocator allocator(16, config);
    // Two pages of two objects: these four allocations use up everything the limit permits.
    for (int i = 0; i < 4; ++i)
        allocator.Allocate();
    const auto thrown = Thrown([&] { allocator.Allocate(); });
    EXPECT_EQ(1, thrown.first);
    EXPECT_EQ("Max pages reached, unable to allocate more objects", thrown.second);
    EXPECT_EQ(2u, allocator.GetStats().mPagesInUse);
    // The refused request is not counted as an allocation.
    EXPECT_EQ(4u, allocator.GetStats().mAllocations);
}

TEST_F(ObjectAllocatorTest, FewerThanTwoObjectsPerPageAssertsAndUsesTwo)
{
    for (u32 perPage : {0u, 1u})
    {
        SCOPED_TRACE(perPage);
        // SetUp runs once for the whole test, so the second pass has to drop the assertion of the
        // first itself.
        test::Caught().Clear();
        nox::ObjectAllocator allocator(16, perPage);
        // ASSERT rather than EXPECT, because the next line reads element 0 and must not run on an
        // empty list.
        ASSERT_EQ(1u, test::Caught().asserts.size());
        EXPECT_EQ("objPerPage > 1", test::Caught().asserts[0]);
        EXPECT_EQ(2u, allocator.GetConfig().mObjectsPerPage);
        // Both objects are free before any allocation, so the constructor has already created the
        // first page.
        EXPECT_EQ(2u, allocator.GetStats().mFreeObjects);
        void* a = allocator.Allocate();
        void* b = allocator.Allocate();
        EXPECT_NE(a, b);
        EXPECT_EQ(1u, allocator.GetStats().mPagesInUse);
    }
}

TEST_F(ObjectAllocatorTest, PlainNewModeHasNoPagesButKeepsCounting)
{
    nox::ObjectAllocatorConfig config;
    config.mUsePlainNew = true;
    nox::ObjectAllocator allocator(48, config);
    EXPECT_EQ(0u, allocator.GetStats().mPagesInUse);
    void* a = allocator.Allocate();
    void* b = allocator.Allocate();
    // Writes the full object size, to show that all 48 bytes belong to the caller in this mode
    // too.
    std::fill(Bytes(a), Bytes(a) + 48, 1);
    allocator.Free(a);
    allocator.Free(b);
    const nox::ObjectAllocatorStats& s = allocator.GetStats();
    EXPECT_EQ(0u, s.mObjectsInUse);
    EXPECT_EQ(2u, s.mMostObjects);
    EXPECT_EQ(2u, s.mAllocations);
    EXPECT_EQ(2u, s.mDeallocations);
    EXPECT_EQ(0u, s.mPagesInUse);
}

TEST_F(ObjectAllocatorTest, UncheckedNullReleaseAssertsAndIsIgnored)
{
    nox::ObjectAllocator allocator(16, 2);
    allocator.Free(nullptr);
    ASSERT_EQ(1u, test::Caught().asserts.size());
    EXPECT_EQ("address", test::Caught().asserts[0]);
    // The null release is dropped before any bookkeeping, so it does not count as a deallocation.
    EXPECT_EQ(0u, allocator.GetStats().mDeallocations);
    // Both objects of the page must still come out, which shows that the null did not end up in
    // the free list.
    EXPECT_NE(nullptr, allocator.Allocate());
    EXPECT_NE(nullptr, allocator.Allocate());
}
