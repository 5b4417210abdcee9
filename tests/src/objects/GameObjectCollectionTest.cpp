#include "core/Logger.h"
#include "nox/Config.h"
#include "support/ObjectTestWorld.h"

using objtest::ObjectTest;

namespace
{
class CollectionTest : public ObjectTest
{
protected:
    void SetUp() override
    {
        ObjectTest::SetUp();
        nox::GameObjectCollectionManager::Instance()->PushStack();
    }
};

nox::GameObjectHandle HandleOf(nox::GameObject* object)
{
    return nox::GameObjectHandle(object->GetID(), object);
}
} // namespace

TEST_F(CollectionTest, CollectionsFillByTypeMaskOrComponentsWhenObjectsAreMade)
{
    nox::GameObjectCollection all;
    nox::GameObjectCollection physics(0, NOX_CT_PHYSICS);
    nox::GameObjectCollection spinners(objtest::GAME_GOT_SPINNER, std::vector<s32>());
    nox::GameObjectCollection none(0, std::vector<s32>{NOX_CT_LIGHT, NOX_CT_TEXT});

    nox::GameObject* spinner = manager()->MakeInstance("Spinner.xml");
    nox::GameObject* plain = manager()->MakeInstance("Plain.xml");
    nox::GameObject* mover = manager()->MakeInstance("Mover.xml");
    EXPECT_EQ(3u, all.Size());
    EXPECT_EQ(2u, physics.Size());
    EXPECT_TRUE(physics.Find(spinner->GetID()).IsValid());
    EXPECT_TRUE(physics.Find(mover->GetID()).IsValid());
    EXPECT_FALSE(physics.Find(plain->GetID()).IsValid());
    EXPECT_EQ(1u, spinners.Size());
    EXPECT_EQ(0u, none.Size());

    // Membership is decided when an object is made: a later collection stays empty and a
    // later component joins nothing.
    nox::GameObjectCollection late;
    plain->AddComponent(NOX_CT_LIGHT);
    EXPECT_EQ(0u, late.Size());
    EXPECT_EQ(0u, none.Size());
    manager()->MakeInstance("Plain.xml");
    EXPECT_EQ(1u, late.Size());
    EXPECT_TRUE(test::Caught().asserts.empty());
}

TEST_F(CollectionTest, WalksDropMembersDestroyedBeforeOrDuringTheWalk)
{
    nox::GameObjectCollection all;
    nox::GameObject* first = manager()->MakeInstance("Spinner.xml");
    manager()->MakeInstance("Spinner.xml");
    nox::GameObject* third = manager()->MakeInstance("Spinner.xml");
    nox::GameObject* fourth = manager()->MakeInstance("Plain.xml");
    manager()->DestroyObject(fourth);

    // The first member's update destroys the third, which is then not updated.
    objtest::SpinComponent::VictimOnUpdate() = HandleOf(third);
    objtest::SpinComponent::Calls().clear();
    all.UpdateAll();
    EXPECT_EQ((std::vector<std::string>{"update 40", "destroy 40", "update 40"}), objtest::SpinComponent::Calls());
    EXPECT_EQ(2u, all.Size());
    EXPECT_TRUE(all.Find(first->GetID()).IsValid());

    // Removing through an invalid handle changes nothing; re-adding replaces in place.
    EXPECT_FALSE(all.Remove(nox::GameObjectHandle(third->GetID() + 100, third)));
    EXPECT_EQ(2u, all.Size());
    all.Add(HandleOf(first));
    EXPECT_EQ(2u, all.Size());
    EXPECT_TRUE(all.Remove(HandleOf(first)));
    EXPECT_EQ(1u, all.Size());

    // Discarding the rest empties the group without OnDestroy.
    objtest::SpinComponent::Calls().clear();
    all.DiscardObjects();
    EXPECT_EQ(0u, all.Size());
    EXPECT_TRUE(objtest::SpinComponent::Calls().empty());
    EXPECT_EQ(1u, manager()->mActiveObjects.size());
}

TEST_F(CollectionTest, StacksKeepTheirCollectionsAndReportOnesTheyLack)
{
    nox::GameObjectCollectionManager* collections = nox::GameObjectCollectionManager::Instance();
    auto* a = new nox::GameObjectCollection(0, NOX_CT_PHYSICS);
    auto* b = new nox::GameObjectCollection(0, NOX_CT_LIGHT);
    auto* c = new nox::GameObjectCollection(0, NOX_CT_TEXT);
    // Removing the first leaves the third in its place.
    delete a;
    EXPECT_EQ((nox::GameObjectCollectionManager::CollectionStack{c, b}), *collections->mCollectionStack.back());

    // The next state's stack goes on top; the old state's collections still leave theirs.
    collections->PushStack();
    nox::GameObjectCollection mine;
    manager()->MakeInstance("Plain.xml");
    EXPECT_EQ(1u, mine.Size());
    EXPECT_EQ(0u, b->Size());
    delete b;
    delete c;
    collections->RemovePreviousStack();
    EXPECT_EQ(1u, collections->mCollectionStack.size());
    EXPECT_TRUE(test::Caught().asserts.empty());

    // A collection in no stack: the level-2 entry names its types, engine names bare and
    // game names followed by a blank.
    nox::GameObjectCollection stray(0, std::vector<s32>{NOX_CT_PHYSICS, objtest::GAME_CT_SPIN});
    collections->mCollectionStack.back()->pop_back();
    collections->mCollectionStack.back()->pop_back();
    test::Caught().Clear();
    collections->RemoveCollection(&stray);
#if NOX_EDITOR
    EXPECT_EQ(std::vector<std::string>{"Failed to remove game obj collection that is associated with:  "
                                       "NOX_CT_PHYSICSGAME_CT_SPIN \n"},
              test::Caught().errorBoxes);
#endif
    stray.mRegistered = 0;
    mine.mRegistered = 0;
    collections->PopStack();
    EXPECT_TRUE(collections->mCollectionStack.empty());
}

TEST_F(CollectionTest, CollectionWithoutAStackAssertsAndPushesOne)
{
    nox::GameObjectCollectionManager* collections = nox::GameObjectCollectionManager::Instance();
    collections->PopStack();
    {
        nox::GameObjectCollection orphan;
        EXPECT_EQ(std::vector<std::string>{"false"}, test::Caught().asserts);
        EXPECT_EQ(1u, collections->mCollectionStack.size());
    }
    EXPECT_TRUE(collections->mCollectionStack.back()->empty());

    // Offering a null object only asserts.
    test::Caught().Clear();
    nox::GameObjectCollection all;
    collections->AddObject(nullptr);
    EXPECT_EQ(std::vector<std::string>{"obj && obj->GetID()"}, test::Caught().asserts);
    EXPECT_EQ(0u, all.Size());
}
