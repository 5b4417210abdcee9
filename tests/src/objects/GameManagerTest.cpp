/*
 * Checks the registry that holds at most one game manager per type id. Adding a second of a type
 * is refused, and removal goes by type and not by address. FindManager returns null quietly for a
 * missing type, while GetManager also asserts. The managers are locals that the registry merely
 * points to, so they have to be out of it before the test ends.
 */
#include "objects/GameManager.h"

#include "core/System.h"
#include "nox/Config.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace
{
struct RewindManager : nox::GameManager
{
    // The lookup templates are given just the class, so its type id has to be readable without an
    // object.
    static constexpr int kManagerType = 0;
    RewindManager() : GameManager(kManagerType) {}
};

struct SoundManager : nox::GameManager
{
    static constexpr int kManagerType = 1;
    SoundManager() : GameManager(kManagerType) {}
};

class GameManagerTest : public ::testing::Test
{
protected:
    void SetUp() override { test::Caught().Clear(); }
    void TearDown() override { nox::NOXDeleteSingletons(); }
};
} // namespace

TEST_F(GameManagerTest, OneManagerPerTypeFirstComeFirstServed)
{
    nox::GameManagerManager* registry = nox::GameManagerManager::Instance();
    EXPECT_EQ(nullptr, registry->FindManager<SoundManager>());
    EXPECT_TRUE(test::Caught().asserts.empty());
    EXPECT_TRUE(test::Caught().errorBoxes.empty());

    RewindManager first;
    RewindManager second;
    registry->AddManager(&first);
    registry->AddManager(&second);
    EXPECT_EQ(&first, registry->GetManager<RewindManager>());
#if NOX_EDITOR
    EXPECT_EQ(std::vector<std::string>{"Manager of that type already exists!\n"}, test::Caught().errorBoxes);
#endif

    // Removing through the refused manager removes the registered one of its type.
    registry->RemoveManager(&second);
    EXPECT_EQ(nullptr, registry->FindManager<RewindManager>());
    // Drops the refusal message, so the next check sees the failed removal alone.
    test::Caught().Clear();
    registry->RemoveManager(&first);
#if NOX_EDITOR
    EXPECT_EQ(std::vector<std::string>{"Trying to remove a manager of a type that does not exist!\n"},
              test::Caught().errorBoxes);
#endif
    EXPECT_EQ(nullptr, registry->GetManager<SoundManager>());
    EXPECT_EQ(std::vector<std::string>{"0"}, test::Caught().asserts);
    EXPECT_TRUE(registry->mManagers.empty());
}
