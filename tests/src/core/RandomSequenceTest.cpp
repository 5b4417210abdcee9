/*
 * Checks the random table and the range function against fixed numbers, which works because SetUp
 * seeds the shared generator with 1 before each test. Loading the table and calling the range
 * function both draw from that one sequence, so the order of draws decides the results. TearDown
 * deletes the singletons so that a loaded table does not reach the next test.
 */
#include "core/RandomSequence.h"

#include "core/Logger.h"
#include "core/SaveManager.h"
#include "objects/DebugManager.h"
#include "support/TestSupport.h"

#include "platform/Random.h"

#include <gtest/gtest.h>

namespace
{
class RandomSequenceTest : public ::testing::Test
{
protected:
    // A fresh generator: nothing drawn since the start of the sequence.
    void SetUp() override { plat::SRand(1); }
    void TearDown() override { nox::NOXDeleteSingletons(); }
};
} // namespace

TEST_F(RandomSequenceTest, TableHoldsTheGeneratorsFirstDrawsScaledToThirtyTwoBits)
{
    nox::RandomSequenceManager* table = nox::RandomSequenceManager::Instance();
    EXPECT_EQ(0u, table->mTable[0]);
    table->Load();
    EXPECT_EQ(5374116u, table->mTable[0]);
    // A draw is scaled by 4294967295 / 32767 and cut to a whole number: 18467 gives 2420580493.7,
    // stored as 2420580493.
    EXPECT_EQ(2420580493u, table->mTable[1]);
    EXPECT_EQ(830235384u, table->mTable[2]);
    // Every entry drew once: the next draw is the 65,537th of the sequence.
    const int next = plat::Rand();
    plat::SRand(1);
    for (u32 i = 0; i < nox::RandomSequenceManager::kTableSize; ++i)
        plat::Rand();
    EXPECT_EQ(plat::Rand(), next);

    const std::string log = test::ReadText(nox::Logger::Instance()->GetStream().Buffer().GetFilePath());
    EXPECT_NE(std::string::npos, log.find("RandomSequenceManager::Load | Loading Random Sequence\n"));
}

TEST_F(RandomSequenceTest, RangeScalesOneDrawFromTheLowBound)
{
    struct Case
    {
        s32 lo;
        s32 hi;
        s32 expected[3]; // from the draws 41, 18467, 6334
    };
    // The scaled draw is cut before the low bound is added: for -100..100, 6334 * 200 / 32767 is
    // 38.7, cut to 38, giving -62.
    const Case cases[] = {
        {0, 65535, {82, 36934, 12668}},
        {-100, 100, {-100, 12, -62}},
        {10, 10, {10, 10, 10}},
        {5, 0, {5374120, -1874386800, 830235388}}, // hi below lo: hi - lo wraps to 4294967291
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.lo << ".." << c.hi);
        plat::SRand(1);
        for (s32 expected : c.expected)
            EXPECT_EQ(expected, nox::RandomRange(c.lo, c.hi));
    }
}

TEST_F(RandomSequenceTest, DeletingSingletonsRemovesTheTableTheSettingsAndTheDebugDrawing)
{
    nox::RandomSequenceManager::Instance();
    nox::SaveManager::Instance();
    nox::DebugManager::Instance();
    nox::NOXDeleteSingletons();
    EXPECT_FALSE(nox::RandomSequenceManager::Exists());
    EXPECT_FALSE(nox::SaveManager::Exists());
    EXPECT_FALSE(nox::DebugManager::Exists());
}
