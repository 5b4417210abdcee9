/*
 * Exercises factories that build objects of a derived type in a pool and hand them out as base
 * pointers, plus the list functions that own factories by type id. Each shape's destructor records
 * its type id in a shared vector, which shows what was destroyed and in which order, while the
 * allocator statistics show whether the blocks went back. The fixture clears both records before a
 * test and deletes the listed factories after it.
 */
#include "core/Factory.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
std::vector<int> sDestroyed; // type ids of destroyed shapes, in order

struct Shape
{
    // The type id set by the derived constructor is still readable here, because base members
    // outlive the derived part.
    virtual ~Shape() { sDestroyed.push_back(mType); }
    int mType = -1;
};

struct Ball : Shape
{
    Ball() { mType = 1; }
    double mRadius = 0.5;
};

struct Crate : Shape
{
    Crate() { mType = 2; }
    char mLabel[40] = {};
};

// Places Shape after another base, so a Shape* is not the block's address.
struct Tagged
{
    virtual ~Tagged() {}
    long mTag = 99;
};
struct TaggedBall : Tagged, Shape
{
    TaggedBall() { mType = 3; }
};

// Creates nothing; it only counts its own deletions through a pointer to the test's counter.
struct Counted : nox::FactoryPlant<Shape>
{
    explicit Counted(int type, int* deletions) : nox::FactoryPlant<Shape>(type), mDeletions(deletions) {}
    ~Counted() override { ++*mDeletions; }
    Shape* Create() override { return nullptr; }
    void Destroy(Shape*) override {}
    int* mDeletions;
};

class FactoryTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        test::Caught().Clear();
        sDestroyed.clear();
    }
    // The list owns its factories. Running this after a test that already emptied it is harmless,
    // because the entries left behind are null.
    void TearDown() override { nox::DeleteFactories(mList); }

    nox::FactoryList<Shape> mList;
};
} // namespace

TEST_F(FactoryTest, CreateConstructsInThePoolAndDestroyGivesTheBlockBack)
{
    nox::Factory<Shape, Ball> factory(1, 4);
    Shape* a = factory.Create();
    EXPECT_EQ(1, a->mType);
    EXPECT_EQ(0.5, static_cast<Ball*>(a)->mRadius);
    EXPECT_EQ(1u, factory.mAllocator->GetStats().mObjectsInUse);

    factory.Destroy(a);
    EXPECT_EQ(std::vector<int>{1}, sDestroyed);
    EXPECT_EQ(0u, factory.mAllocator->GetStats().mObjectsInUse);
    // The freed block is the next one handed out, so an equal address shows it really returned to
    // the pool.
    EXPECT_EQ(a, factory.Create());
}

TEST_F(FactoryTest, DestroyReturnsTheBlockEvenWhenTheBaseIsNotFirst)
{
    nox::Factory<Shape, TaggedBall> factory(3, 2);
    Shape* a = factory.Create();
    // Confirms the premise: the Shape part sits at an offset, so the factory has to convert back
    // to the object's start before freeing.
    ASSERT_NE(static_cast<void*>(a), static_cast<void*>(static_cast<TaggedBall*>(a)));
    factory.Destroy(a);
    EXPECT_EQ(a, factory.Create());
}

TEST_F(FactoryTest, PoolGrowsByPagesOfTheFactorysSize)
{
    nox::Factory<Shape, Crate> factory(2, 32);
    // 32 objects fill the first page exactly; the 33rd brings in a second.
    for (int i = 0; i < 32; ++i)
        factory.Create();
    EXPECT_EQ(1u, factory.mAllocator->GetStats().mPagesInUse);
    factory.Create();
    EXPECT_EQ(2u, factory.mAllocator->GetStats().mPagesInUse);
}

TEST_F(FactoryTest, SecondFactoryForATypeAssertsAndTheFirstStays)
{
    // The list key is the constructor argument, 3, and not the mType of 1 that a Ball gives
    // itself.
    auto* first = new nox::Factory<Shape, Ball>(3, 4);
    nox::AddFactory<Shape>(first, mList);
    nox::AddFactory<Shape>(new nox::Factory<Shape, Crate>(3, 4), mList); // deleted, not kept
    ASSERT_EQ(1u, test::Caught().asserts.size());
    EXPECT_EQ("cur == factoryList.end()", test::Caught().asserts[0]);
    ASSERT_EQ(1u, mList.size());
    EXPECT_EQ(first, mList[3]);
}

TEST_F(FactoryTest, DestroyWithFactoriesReturnsEachObjectToItsOwnFactory)
{
    auto* balls = new nox::Factory<Shape, Ball>(1, 4);
    auto* crates = new nox::Factory<Shape, Crate>(2, 4);
    nox::AddFactory<Shape>(balls, mList);
    nox::AddFactory<Shape>(crates, mList);

    nox::Factory<Shape, TaggedBall> orphans(3, 2); // type 3 has no factory in the list
    Shape* orphan = orphans.Create();
    std::vector<Shape*> objects = {balls->Create(), crates->Create(), orphan, balls->Create()};

    nox::DestroyWithFactories(mList, objects);
    // The orphan in third place is skipped with one assert, and the Ball after it is still
    // destroyed.
    EXPECT_EQ((std::vector<int>{1, 2, 1}), sDestroyed);
    EXPECT_EQ(0u, balls->mAllocator->GetStats().mObjectsInUse);
    EXPECT_EQ(0u, crates->mAllocator->GetStats().mObjectsInUse);
    ASSERT_EQ(1u, test::Caught().asserts.size());
    EXPECT_EQ("cur != factoryList.end()", test::Caught().asserts[0]);

    // The skipped object is untouched and still belongs to its own pool.
    EXPECT_EQ(3, orphan->mType);
    orphans.Destroy(orphan);

    sDestroyed.clear();
    nox::DestroyWithFactories(mList, std::vector<Shape*>());
    EXPECT_TRUE(sDestroyed.empty());
    EXPECT_EQ(1u, test::Caught().asserts.size());
}

TEST_F(FactoryTest, DeleteFactoriesDeletesEachAndLeavesNullEntries)
{
    int deletions = 0;
    nox::AddFactory<Shape>(new Counted(4, &deletions), mList);
    nox::AddFactory<Shape>(new Counted(0, &deletions), mList);
    nox::DeleteFactories(mList);
    // The counter is a local that is gone by TearDown, so neither factory may be deleted a second
    // time there.
    EXPECT_EQ(2, deletions);
    ASSERT_EQ(2u, mList.size());
    EXPECT_EQ(nullptr, mList[0]);
    EXPECT_EQ(nullptr, mList[4]);
}
