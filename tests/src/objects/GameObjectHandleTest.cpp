#include "core/HashString.h"
#include "support/ObjectTestWorld.h"

using objtest::ObjectTest;

TEST_F(ObjectTest, HandlesTurnInvalidOnDestroyAndResolveWhenTheIdIsRecreated)
{
    nox::GameObject* object = manager()->MakeInstance("Spinner.xml");
    const u32 id = object->GetID();
    const nox::GameObjectHandle kept(id, object);
    nox::GameObjectHandle copy = kept;
    EXPECT_TRUE(kept.IsValid());
    EXPECT_EQ(object, kept.operator->());

    manager()->DestroyObject(object);
    EXPECT_FALSE(kept.IsValid());
    EXPECT_FALSE(copy.IsValid());
    EXPECT_FALSE(copy);
    manager()->RecycleDestroyedObjects();

    // The rewind re-creates it in another pooled object: the same handles find it.
    manager()->MakeInstance("Plain.xml"); // takes the next free object
    nox::GameObject* again = manager()->MakeInstanceWithID(HashString("Spinner.xml"), id);
    ASSERT_NE(nullptr, again);
    ASSERT_NE(object, again);
    EXPECT_TRUE(kept.IsValid());
    EXPECT_EQ(again, kept.mObject);
    // Dereferencing never re-resolves: a handle is tested first.
    EXPECT_TRUE(copy.IsValid());
    EXPECT_EQ(again, copy.operator->());
    EXPECT_TRUE(test::Caught().asserts.empty());
}

TEST_F(ObjectTest, NullAndStaleHandlesFailTheDereferenceAssertion)
{
    // ID 0 is never valid, even with a pointer set.
    nox::GameObject* object = manager()->MakeInstance("Plain.xml");
    EXPECT_FALSE(nox::GameObjectHandle(0, object).IsValid());
    EXPECT_FALSE(nox::GameObjectHandle().IsValid());

    const nox::GameObjectHandle null;
    EXPECT_EQ(nullptr, null.operator->());
    const nox::GameObjectHandle stale(object->GetID() + 10, object);
    EXPECT_EQ(object, stale.operator->());
    EXPECT_EQ((std::vector<std::string>{"mObject && mID == mObject->GetID()", "mObject && mID == mObject->GetID()"}),
              test::Caught().asserts);
    // An ID that no live object bears resolves to nothing and keeps the handle as it was.
    EXPECT_FALSE(stale.Resolve());
    EXPECT_EQ(object, stale.mObject);
    EXPECT_EQ(manager()->FindObject(object->GetID()).mObject, object);
    EXPECT_FALSE(manager()->FindObject(12345).IsValid());
}
