/*
 * Tests the object manager's bookkeeping by calling it and then reading its containers, the log
 * and the caught assertions. MakeInstance loads an archetype's master on first use, then takes a
 * pooled object and gives it an ID. DestroyObject and DiscardObject move the object to
 * mDestroyedObjects, where it waits until RecycleDestroyedObjects puts it back among the free
 * ones. ChangeState unloads the masters that were loaded for one state. Error boxes are compared
 * in editor builds alone, so those checks stand under NOX_EDITOR.
 */
#include "core/HashString.h"
#include "core/Logger.h"
#include "core/MemoryPool.h"
#include "nox/Config.h"
#include "objects/DebugManager.h"
#include "support/ObjectTestWorld.h"

#include <algorithm>

using objtest::ObjectTest;

namespace
{
using test::LogFile;

// Counts matches that may overlap, since the search resumes one character after the last hit: "aa"
// occurs twice in "aaa". Callers compare the count before and after an action, because the log can
// already hold the same line.
size_t Occurrences(const std::string& text, const std::string& part)
{
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}
} // namespace

TEST_F(ObjectTest, IdsStartAtOneAndWrapToOne)
{
    EXPECT_EQ(1u, manager()->MakeInstance("Plain.xml")->GetID());
    EXPECT_EQ(2u, manager()->MakeInstance("Plain.xml")->GetID());
    // The master bears ID 0 and takes none from the counter: the instances got 1 and 2 although
    // the master was loaded first.
    EXPECT_EQ(0u, manager()->FindMaster(HashString("Plain.xml"))->GetID());

    const std::string warning = "ObjectManager::GenerateObjectID() | WARNING! WRAPAROUND FOR OBJECT ID OCCURRED!\n";
    const size_t before = Occurrences(LogFile(), warning);
    // The largest u32: one more wraps to 0, an ID that handles never accept, so the generator has
    // to go on to 1.
    manager()->mLastObjectID = 4294967295u;
    EXPECT_EQ(1u, manager()->GenerateObjectID());
    EXPECT_EQ(before + 1, Occurrences(LogFile(), warning));
}

TEST_F(ObjectTest, PoolGrowsByChunksAndReusesFreedObjectsLast)
{
    std::vector<nox::GameObject*> objects;
    for (int i = 0; i < 257; ++i)
        objects.push_back(manager()->MakeInstance("Plain.xml"));
    // A chunk holds 256 objects, so the 257th instance brings a second one: 2 * 256 = 512. The
    // master is not drawn from this pool.
    EXPECT_EQ(512u, manager()->mAllObjects.size());
    EXPECT_EQ(2u, manager()->mObjectMemoryChunks.size());

    // A destroyed object stays in memory with its components until the step ends; its
    // handles turn invalid at once.
    nox::GameObject* first = objects[0];
    const nox::GameObjectHandle handle(first->GetID(), first);
    manager()->DestroyObject(handle);
    EXPECT_FALSE(handle.IsValid());
    // The handle keeps the old ID while the object's own drops to 0; this mismatch makes the
    // handle invalid.
    EXPECT_EQ(0u, first->GetID());
    EXPECT_TRUE(first->mDestroyPending);
    EXPECT_NE(nullptr, first->mAttachmentComponent);

    // Recycled once: components given back, returned behind the objects already free.
    manager()->RecycleDestroyedObjects();
    EXPECT_FALSE(first->mDestroyPending);
    EXPECT_TRUE(first->GetComponents().empty());
    EXPECT_EQ(nullptr, first->mAttachmentComponent);
    EXPECT_EQ(first, manager()->mFreeObjects.back());
    EXPECT_NE(first, manager()->MakeInstance("Plain.xml"));
    // objects[0] was destroyed above and has ID 0, so it is passed over; destroying it again would
    // assert. The instance made just before is not in the vector and stays the one active object.
    for (nox::GameObject* object : objects)
        if (object->GetID())
            manager()->DestroyObject(object);
    nox::DebugManager::Instance()->mText.clear();
    manager()->RecycleDestroyedObjects();
    EXPECT_EQ(2u, manager()->mObjectMemoryChunks.size());
    EXPECT_EQ(1u, manager()->mActiveObjects.size());
    EXPECT_TRUE(manager()->mDestroyedObjects.empty());
#if NOX_EDITOR
    // Recycling also writes the pool's figures to the debug text: 512 objects less the 1 active
    // leaves 511. The second chunk is kept although one would now do.
    EXPECT_NE(std::string::npos,
              nox::DebugManager::Instance()->mText.find("Obj Pages: 2\nAvl Objs: 511\nAct Objs: 1\n"));
#else
    EXPECT_TRUE(nox::DebugManager::Instance()->mText.empty());
#endif
}

TEST_F(ObjectTest, DestroyCallsOnDestroyAndDiscardDoesNot)
{
    nox::GameObject* destroyed = manager()->MakeInstance("Spinner.xml");
    nox::GameObject* discarded = manager()->MakeInstance("Spinner.xml");
    manager()->DestroyObject(nox::GameObjectHandle(destroyed->GetID(), destroyed));
    manager()->DiscardObject(nox::GameObjectHandle(discarded->GetID(), discarded));
    EXPECT_EQ(std::vector<std::string>{"destroy 40"}, objtest::SpinComponent::Calls());
    EXPECT_TRUE(manager()->mActiveObjects.empty());
    EXPECT_TRUE(test::Caught().asserts.empty());

    // Destroying again through a now invalid handle only asserts.
    manager()->DestroyObject(nox::GameObjectHandle(1, destroyed));
    EXPECT_EQ(std::vector<std::string>{"0"}, test::Caught().asserts);
    // Still the two from above: the refused call queues nothing, so the object does not end up on
    // the free list twice.
    EXPECT_EQ(2u, manager()->mDestroyedObjects.size());
}

TEST_F(ObjectTest, UnknownArchetypesAreLoadedOnceAndFailedOnesNotRetried)
{
    const std::string loading = "GameObjectManager::MakeInstance | Making instance of non-existing type: "
                                "Spinner.xml, loading that type now...\n";
    const size_t before = Occurrences(LogFile(), loading);
    manager()->MakeInstance("Spinner.xml");
    manager()->MakeInstance("Spinner.xml");
    EXPECT_EQ(before + 1, Occurrences(LogFile(), loading));

    test::Caught().Clear();
    nox::GameObject* first = manager()->MakeInstance("Missing.xml");
    // The master of the failed load stays registered, so this second call finds it and shows no
    // further box.
    nox::GameObject* second = manager()->MakeInstance("Missing.xml");
#if NOX_EDITOR
    EXPECT_EQ(std::vector<std::string>{"GameObjectManager::LoadObject | Failed to load Missing.xml\n"},
              test::Caught().errorBoxes);
#endif
    // Instances of the failed archetype can be recorded and re-created by ID.
    EXPECT_EQ(HashString("Missing.xml"), second->mArchetypeHash);
    EXPECT_NE(nullptr, second->mAttachmentComponent);
    nox::MemoryPool pool(64);
    first->SaveState(&pool, true);
    const u32 id = first->GetID();
    manager()->DiscardObject(nox::GameObjectHandle(id, first));
    u32 readID = 0;
    u32 hash = 0;
    // The caller reads the ID and the archetype hash itself, since both are needed to create the
    // object; LoadState then goes on from the field mask.
    pool.Read(readID);
    pool.Read(hash);
    nox::GameObject* again = manager()->MakeInstanceWithID(hash, id);
    ASSERT_NE(nullptr, again);
    again->LoadState(&pool);
    EXPECT_EQ(pool.mWritePos, pool.mReadPos);
    EXPECT_TRUE(test::Caught().asserts.empty());
}

TEST_F(ObjectTest, MakeInstanceWithIdRefusesUnknownArchetypesAndLiveIds)
{
    nox::GameObject* live = manager()->MakeInstance("Plain.xml");
    const u32 hash = HashString("Plain.xml");

    // A hash cannot be turned back into a file name, so an archetype that was not loaded before is
    // refused here, where MakeInstance would load it.
    EXPECT_EQ(nullptr, manager()->MakeInstanceWithID(HashString("Never.xml"), 50));
    EXPECT_EQ(std::vector<std::string>{"0"}, test::Caught().asserts);

    test::Caught().Clear();
    const size_t free = manager()->mFreeObjects.size();
    EXPECT_EQ(nullptr, manager()->MakeInstanceWithID(hash, live->GetID()));
    EXPECT_EQ(std::vector<std::string>{"!NOX_GAMEOBJ_MANAGER->FindObject(id)"}, test::Caught().asserts);
#if NOX_EDITOR
    EXPECT_EQ(1, Boxes("GameObjectManager::MakeInstanceWithID | An object with ID 1 is already live"));
#endif
    EXPECT_EQ(live, manager()->FindObject(live->GetID()).mObject);
    EXPECT_EQ(free, manager()->mFreeObjects.size());

    // A free ID is taken as given; the counter is not touched.
    nox::GameObject* made = manager()->MakeInstanceWithID(hash, 900);
    ASSERT_NE(nullptr, made);
    EXPECT_EQ(900u, made->GetID());
    // The first instance took ID 1, so the counter gives 2 next, not 901.
    EXPECT_EQ(2u, manager()->GenerateObjectID());
}

TEST_F(ObjectTest, ChangeStateUnloadsStateMastersAndKeepsKeptOnes)
{
    // The second argument says whether the master outlives ChangeState: false ties it to the
    // current state.
    manager()->LoadObject("Spinner.xml", false);
    // Asking again with keep leaves it a per-state master.
    manager()->LoadObject("Spinner.xml", true);
    manager()->LoadObject("Plain.xml", true);
    nox::GameObject* pending = manager()->MakeInstance("Spinner.xml");
    manager()->DestroyObject(pending);

    manager()->ChangeState();
    EXPECT_EQ(nullptr, manager()->FindMaster(HashString("Spinner.xml")));
    EXPECT_EQ(0u, manager()->mComponentOrders.count(HashString("Spinner.xml")));
    EXPECT_NE(nullptr, manager()->FindMaster(HashString("Plain.xml")));
    EXPECT_TRUE(manager()->mStateMasterObjects.empty());
    // Pending components are released now; the object is recycled at the step's end.
    EXPECT_TRUE(pending->GetComponents().empty());
    // The flag drops together with the components, although the object itself stays queued for
    // recycling.
    EXPECT_FALSE(pending->mDestroyPending);
    EXPECT_EQ(1u, manager()->mDestroyedObjects.size());
    EXPECT_NE(std::string::npos,
              LogFile().find("GameObjectManager::ChangeState | Freeing Resources created for this state\n"));

    // A state master unloaded on its own is not unloaded a second time.
    manager()->LoadObject("Mover.xml", false);
    manager()->UnloadMaster("Mover.xml");
    manager()->ChangeState();
    EXPECT_TRUE(test::Caught().asserts.empty());
}

TEST_F(ObjectTest, NameRegistryKeepsRegistrationOrder)
{
    nox::GameObject* a1 = manager()->MakeInstance("Plain.xml");
    nox::GameObject* b = manager()->MakeInstance("Plain.xml");
    nox::GameObject* a2 = manager()->MakeInstance("Plain.xml");
    a1->SetName("A");
    b->SetName("B");
    a2->SetName("A");
    EXPECT_EQ(a1, manager()->FindObjectByName("A").mObject);
    EXPECT_EQ(b, manager()->FindObjectByNameHash(HashString("B")).mObject);
    const std::vector<std::string> names = manager()->GetObjectNames();
    // Two objects share "A", yet the name is listed once. The order of the list is left open,
    // hence the counts.
    EXPECT_EQ(2u, names.size());
    EXPECT_EQ(1, std::count(names.begin(), names.end(), "A"));
    EXPECT_EQ(1, std::count(names.begin(), names.end(), "B"));

    manager()->DestroyObject(a1);
    EXPECT_EQ(a2, manager()->FindObjectByName("A").mObject);
    EXPECT_FALSE(manager()->FindObjectByName("C").IsValid());
}

TEST_F(ObjectTest, ComponentsWithoutFactoriesAreLoggedAndSkipped)
{
    nox::GameObject* object = manager()->MakeInstance("Plain.xml");
    test::Caught().Clear();
    EXPECT_EQ(nullptr, object->AddComponent(99));
    EXPECT_FALSE(object->HasComponent(99));
#if NOX_EDITOR
    EXPECT_EQ(std::vector<std::string>{"GameObjectManager::MakeComponent | Unable to find component factory for "
                                       "component type: 99\n"},
              test::Caught().errorBoxes);
#endif
    EXPECT_NE(std::string::npos, LogFile().find("component type: 99\nDid you forget to register the component?\n"));

    // Giving back a component whose factory is unknown only asserts.
    objtest::SpinComponent stray;
    // No factory is registered for type 98. The component lives on the stack, so DeleteComponent
    // must not try to free it.
    stray.mType = 98;
    manager()->DeleteComponent(&stray);
    EXPECT_EQ(std::vector<std::string>{"0"}, test::Caught().asserts);
}
