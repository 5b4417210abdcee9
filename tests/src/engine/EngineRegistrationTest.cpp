/*
 * Runs the engine's registration functions against three bare managers and checks the factory
 * lists they fill, without going through System::Init. The registration calls take no arguments
 * and reach their lists through the System singleton or GraphFactoryList, so the fixture has to
 * put the managers in place first. The tests then compare the registered ids, create objects
 * through the factories, count allocator pages and register one family twice.
 */
#include "engine/EngineRegistration.h"

#include "ai/TriggerRegionComponent.h"
#include "core/EngineEnums.h"
#include "core/Logger.h"
#include "core/System.h"
#include "engine/StandInComponents.h"
#include "graphics/Graphs.h"
#include "objects/GameObjectManager.h"
#include "physics/CollisionPrimitives.h"
#include "physics/ForceGenerator.h"
#include "physics/PhysicsManager.h"
#include "physics/SteeringGenerator.h"
#include "support/TestSupport.h"
#include "ui/BaseButton.h"
#include "ui/UIManager.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
class EngineRegistrationTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The tests count the caught asserts, so any left from an earlier test would spoil the
        // totals.
        test::Caught().Clear();
        nox::System::Instance()->mPhysicsManager = new nox::PhysicsManager();
        nox::System::Instance()->mObjectManager = new nox::GameObjectManager();
        nox::System::Instance()->mUIManager = new nox::UIManager();
    }
    void TearDown() override
    {
        // The managers go in reverse order of creation, and each pointer is nulled before the
        // System itself is deleted. The singletons, the logger among them, go last.
        delete nox::System::Instance()->mUIManager;
        nox::System::Instance()->mUIManager = nullptr;
        delete nox::System::Instance()->mObjectManager;
        nox::System::Instance()->mObjectManager = nullptr;
        delete nox::System::Instance()->mPhysicsManager;
        nox::System::Instance()->mPhysicsManager = nullptr;
        nox::System::DeleteInstance();
        nox::NOXDeleteSingletons();
    }
};

// The order matters: the test that calls this looks for the log lines in the same sequence.
void RegisterAll()
{
    nox::RegisterEngineComponents();
    nox::RegisterForceGenerators();
    nox::RegisterSteerGenerators();
    nox::RegisterPrimitives();
    nox::RegisterEngineMessageHandlers();
    nox::RegisterGraphs();
    nox::RegisterUIButtons();
}

// Also checks that each key matches its factory's own type. Comparing the result with Range relies
// on the list iterating in ascending key order.
template <class Base> std::vector<int> Ids(const nox::FactoryList<Base>& list)
{
    std::vector<int> ids;
    for (const auto& entry : list)
    {
        EXPECT_EQ(entry.first, entry.second->mType);
        ids.push_back(entry.first);
    }
    return ids;
}

// Both ends are included: Range(0, 4) gives 0, 1, 2, 3, 4.
std::vector<int> Range(int first, int last)
{
    std::vector<int> ids;
    for (int i = first; i <= last; ++i)
        ids.push_back(i);
    return ids;
}

// Each factory's Create gives an object of its own type id.
template <class Base> void ExpectCreatedTypes(nox::FactoryList<Base>& list)
{
    for (auto& entry : list)
    {
        Base* object = entry.second->Create();
        EXPECT_EQ(entry.first, object->mType);
        // The object goes back to the factory that made it.
        entry.second->Destroy(object);
    }
}
} // namespace

TEST_F(EngineRegistrationTest, EveryFamilyHoldsExactlyTheEngineTypes)
{
    RegisterAll();
    nox::PhysicsManager& physics = *nox::System::Instance()->mPhysicsManager;
    nox::FactoryList<nox::Component>& components = nox::System::Instance()->mObjectManager->mComponentFactories;
    // Thirteen ids, 0 to 12; a gap or an extra type fails the comparison.
    EXPECT_EQ(Range(0, 12), Ids(components));
    EXPECT_EQ(Range(0, 1), Ids(physics.mForceGenFactories));
    EXPECT_EQ(Range(0, 2), Ids(physics.mSteerGenFactories));
    EXPECT_EQ(Range(0, 4), Ids(physics.mPrimitiveFactories));
    EXPECT_EQ(Range(0, 6), Ids(nox::GraphFactoryList()));
    nox::FactoryList<nox::BaseButton>& buttons = nox::System::Instance()->mUIManager->mButtonFactories;
    EXPECT_EQ(Range(0, 4), Ids(buttons));
    EXPECT_TRUE(test::Caught().asserts.empty());

    ExpectCreatedTypes(components);
    ExpectCreatedTypes(physics.mForceGenFactories);
    ExpectCreatedTypes(physics.mSteerGenFactories);
    ExpectCreatedTypes(physics.mPrimitiveFactories);
    ExpectCreatedTypes(nox::GraphFactoryList());
    ExpectCreatedTypes(buttons);

    // The lines must be adjacent in the log. Message handlers are registered between primitives
    // and graphs, so a line logged there would break the match.
    const std::string log = test::ReadText(nox::Logger::Instance()->GetStream().Buffer().GetFilePath());
    EXPECT_NE(std::string::npos, log.find("Registering components\nRegistering force generators\n"
                                          "Registering steer generators\nRegistering primitives\n"
                                          "Registering graphs\nRegistering UI Button\n"));
}

TEST_F(EngineRegistrationTest, TriggerRegionComponentsComeThirtyTwoToAPage)
{
    nox::RegisterEngineComponents();
    // The allocator is reached through the concrete factory type, hence the cast.
    auto* factory = dynamic_cast<nox::Factory<nox::Component, nox::TriggerRegionComponent>*>(
        nox::System::Instance()->mObjectManager->mComponentFactories.at(NOX_CT_TRIGGERREGION));
    ASSERT_NE(nullptr, factory);
    // Nothing is destroyed here, so 32 objects fill the first page and the 33rd opens a second.
    for (int i = 0; i < 32; ++i)
        EXPECT_EQ(NOX_CT_TRIGGERREGION, factory->Create()->mType);
    EXPECT_EQ(1u, factory->mAllocator->GetStats().mPagesInUse);
    factory->Create();
    EXPECT_EQ(2u, factory->mAllocator->GetStats().mPagesInUse);
}

TEST_F(EngineRegistrationTest, RegisteringTwiceAssertsForEveryTypeAndKeepsTheFirst)
{
    nox::RegisterPrimitives();
    nox::FactoryList<nox::CollisionPrimitive>& list = nox::System::Instance()->mPhysicsManager->mPrimitiveFactories;
    // A copy, not a reference, so the final comparison would reveal a replaced factory pointer.
    const nox::FactoryList<nox::CollisionPrimitive> before = list;
    nox::RegisterPrimitives();
    // One assert for each of the primitive ids 0 to 4.
    EXPECT_EQ(5u, test::Caught().asserts.size());
    for (const std::string& condition : test::Caught().asserts)
        EXPECT_EQ("cur == factoryList.end()", condition);
    EXPECT_EQ(before, list);
}
