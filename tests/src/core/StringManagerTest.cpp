/*
 * Registers texts in a string manager and looks them up again by hash. AddString hands the hash
 * back through its second argument, and GetString takes that hash to find the text. The fixture
 * empties the caught reports before a test and deletes the singletons after it.
 */
#include "core/StringManager.h"

#include "core/HashString.h"
#include "core/Logger.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace
{
class StringManagerTest : public ::testing::Test
{
protected:
    void SetUp() override { test::Caught().Clear(); }
    void TearDown() override { nox::NOXDeleteSingletons(); }
};
} // namespace

TEST_F(StringManagerTest, TextsComeBackByTheirHash)
{
    nox::StringManager strings;
    u32 first = 0;
    // Starts unlike first, so the two match later because AddString wrote them.
    u32 again = 1;
    u32 other = 0;
    EXPECT_TRUE(strings.AddString("Footsteps.wav", first));
    EXPECT_TRUE(strings.AddString("Footsteps.wav", again));
    EXPECT_TRUE(strings.AddString("", other));
    EXPECT_EQ(HashString("Footsteps.wav"), first);
    EXPECT_EQ(first, again);
    EXPECT_EQ(0u, other);

    std::string text;
    EXPECT_TRUE(strings.GetString(first, text));
    EXPECT_EQ("Footsteps.wav", text);
    EXPECT_TRUE(strings.GetString(0u, text));
    EXPECT_EQ("", text);

    text = "untouched";
    // A failed lookup leaves the caller's text alone and raises no assert.
    EXPECT_FALSE(strings.GetString(first + 1, text));
    EXPECT_EQ("untouched", text);
    EXPECT_TRUE(test::Caught().asserts.empty());
}

TEST_F(StringManagerTest, HashCollisionAssertsAndKeepsTheFirstText)
{
    // 97 * 33 ^ 66 and 98 * 33 ^ 97 are both 3267.
    ASSERT_EQ(HashString("aB"), HashString("ba"));
    nox::StringManager strings;
    u32 hash = 0;
    EXPECT_TRUE(strings.AddString("aB", hash));
    EXPECT_FALSE(strings.AddString("ba", hash));
    // Both texts share this hash, so a refused call may write it or not.
    EXPECT_EQ(HashString("aB"), hash);
    ASSERT_EQ(1u, test::Caught().asserts.size());
    EXPECT_EQ("false", test::Caught().asserts[0]);

    std::string text;
    EXPECT_TRUE(strings.GetString(hash, text));
    EXPECT_EQ("aB", text);
}
